#pragma once

#include "model/notes.h"
#include "platform/gui/canvas.h"

class TBaseService;
class TClipMaker;
class TScheme;
class TVariantModel;
class TVariantStrategy;

// The variant view as its note columns see it: the model and scheme it was
// opened with, the state the two columns share, the images they draw into and
// the sounds they make. Columns are 0 (left) and 1 (right); view coordinates
// run over 480 x 450 pixels. Every operation runs on the user-interface
// thread.
class TNoteColumnView
{
public:
    // The note columns' flag word: the next candidates use the next
    // turn-scheme or rhythm-scheme position.
    static constexpr int USE_NEXT_TURN = 1;
    static constexpr int USE_NEXT_RHYTHM = 2;

    virtual TVariantModel* GetModel() = 0;
    virtual TScheme* GetScheme() = 0;
    virtual TBaseService* GetBaseService() = 0;
    virtual TClipMaker& GetClipMaker() = 0;

    virtual int GetActiveColumn() = 0;
    virtual int GetInactiveColumn() = 0;
    // The strategy of column 0 or 1; null while the chooser is closed.
    virtual TVariantStrategy* GetStrategy(int column) = 0;
    virtual bool IsColumnEmpty(int column) = 0;
    // The inactive column's candidate row at y; -1 for none.
    virtual int GetOtherColumnItemAtY(int y) = 0;
    // The active column is left, the other one entered and made active.
    virtual void SwitchColumn() = 0;
    // Counts a column switch made by a push.
    virtual void CountColumnChange() = 0;
    // True while a demonstration or the self-test drives the view.
    virtual bool IsDemoMode() = 0;
    // True while the mouse button is held.
    virtual bool IsPressed() = 0;
    virtual int GetNoteFlags() = 0;
    virtual void SetNoteFlags(int flags) = 0;

    // The note that sounds up to the model's position; pitch -1 when none.
    virtual TNote GetNoteBeforePosition() = 0;
    // The screen position of the view's top-left corner.
    virtual TPoint GetScreenOrigin() = 0;
    // Sets the pointer where it is, where the system needs that for a fresh
    // move.
    virtual void RepeatCursorPosition() = 0;

    // A column draws its 240 x 450 image into the left of the back buffer;
    // DrawColumn has it drawn and copies it onto the view.
    virtual TCanvas& GetBackCanvas() = 0;
    // The view's own picture, for small direct changes, and showing them.
    virtual TCanvas& GetViewCanvas() = 0;
    virtual void ShowViewCanvas() = 0;
    // The two 30-pixel strip images the inactive note column prepares.
    virtual TCanvas& GetPianoStripCanvas() = 0;
    virtual TCanvas& GetFirstLineCanvas() = 0;
    // The height of the column area above the footer.
    virtual int GetColumnBitmapHeight() = 0;
    virtual void DrawColumn(int column) = 0;
    virtual void DrawColumns() = 0;
    // Draws the whole view afresh.
    virtual void Paint() = 0;

    // The edited note sounds (a rest only silences the one sounding).
    virtual void SoundNote(const TNote& note) = 0;
    virtual void SilenceNote() = 0;
    // The metronome click of a bar start or of an inner beat.
    virtual void SoundClick(bool barStart) = 0;

protected:
    ~TNoteColumnView() = default;
};
