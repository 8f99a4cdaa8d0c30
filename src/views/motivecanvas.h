#pragma once

#include "model/motives.h"
#include "playback/playunit.h"
#include "views/bufferedpanel.h"
#include "views/notepainter.h"

class TChord;
class TMotivePlayer;

// The common base of the motive canvas and the key box.
class TBaseMotiveCanvas : public TCommonBufferedPanel
{
public:
    explicit TBaseMotiveCanvas(QWidget* owner);
};

// The picture of one motive, 180 pixels high: its melody on the two staves
// and one chord box per measure in the strip along the bottom. It listens to
// its motive and to the motive player; the player's calls come on the timer
// thread, so what they reach may only post messages.
class TMotiveCanvas : public TBaseMotiveCanvas, public TMotivePlayerListener, public TMotiveListener
{
public:
    static constexpr int CANVAS_HEIGHT = 180;
    // The white notation area; the chord strip lies below it.
    static constexpr int NOTATION_AREA_HEIGHT = 153;
    static constexpr int NOTATION_HEIGHT = 151;
    static constexpr int CHORD_BOX_TOP = 156;

    // Becomes the motive's listener. With a player, a press of any mouse
    // button plays the motive.
    TMotiveCanvas(QWidget* owner, TMotivePlayer* player, TMotive* motive);
    ~TMotiveCanvas() override;

    virtual void ShowNoteStarted(int motiveNumber, int noteIndex);
    virtual void ShowNoteStopped(int motiveNumber, int noteIndex);
    virtual void TakeInsertPosition(int ticks);
    virtual void PrepareForChange();

    void NoteStarted(int motiveNumber, int noteIndex) override;
    void NoteStopped(int motiveNumber, int noteIndex) override;
    void MotiveStarted() override;
    void MotiveFinished() override;

    void MotiveChanged() override;
    void InsertPositionChanged(int ticks) override;
    void MotiveAboutToChange() override;

    void DrawPicture() override;
    // Draws a motive into the scratch bitmap with this canvas's geometry:
    // the bar-line split and start time are the canvas motive's, the notes,
    // chords and meter the given motive's.
    void PaintMotive(const TMotive& shown);
    void PaintNotes(const TMotive& shown);
    void PaintChords(const TMotive& shown);
    void DrawChordBox(const TChord& chord, int x, int y);
    // Copies notation columns [first, end) to the scratch bitmap at x, one
    // row down.
    void CopyNotationColumns(int first, int end, int x);

    void BindPainter();
    // Takes the width of the motive's meter after it changed.
    void UpdateWidth();
    // Gives the canvas motive the content of another and notifies.
    void SetMotive(const TMotive& other);
    // Bar-line column of the notation and the width after it, for a motive
    // with an upbeat.
    void GetMeasureSplit(int& splitX, int& widthAfter) const;
    int GetCanvasWidth() const { return measureWidth + 21; }
    static int GetCanvasHeight() { return CANVAS_HEIGHT; }
    // Sets the playback mark of the note with that index; an index beyond
    // the notes changes nothing. The caller repaints.
    void MarkNoteSounding(bool flag, int noteIndex);

    // The notation bitmap all canvases share, one measure of the meter wide
    // and 151 pixels high.
    static void CreateSharedBuffer(const TMeasure& measure);
    static void FreeSharedBuffer();
    static TCustomBitmap* SharedNotation();

    TNotePainter painter;
    TMotivePlayer* motivePlayer;
    // Told when this canvas's motive starts and finishes playing; not owned.
    TMotivePlayerListener* chainedListener = nullptr;
    int measureWidth;
    TMotive* motive;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
