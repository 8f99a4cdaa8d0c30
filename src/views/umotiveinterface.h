#pragma once

#include <cstdint>

#include "services/services.h"
#include "variantmodels/chordmodels.h"

class TUMotiveCanvas;
class TVariantModel;

// What one zone of an editable motive canvas does with the mouse: the canvas
// hands every press, move and release in the zone to the object that serves
// it, and asks it for the zone's cursor, for the painting of the canvas and
// for the variant model when the chooser opens. x and y are pixels of the
// canvas.
class TUMotiveInterface
{
public:
    explicit TUMotiveInterface(TUMotiveCanvas* canvas) : canvas(canvas) {}
    virtual ~TUMotiveInterface() = default;
    TUMotiveInterface(const TUMotiveInterface&) = delete;
    TUMotiveInterface& operator=(const TUMotiveInterface&) = delete;

    virtual void HandleMouseUp() = 0;
    virtual void HandleMouseDown(TShiftState shift, int x, int y) = 0;
    virtual void HandleMouseMove(TShiftState shift, int x, int y) = 0;
    virtual void Paint() = 0;
    virtual std::int16_t GetCursorId() = 0;
    // A new model; null when the object opens no chooser.
    virtual std::unique_ptr<TVariantModel> CreateVariantModel() = 0;

    // The start tick of the 23-pixel cell under x.
    static int GetTickForPixel(int x);
    // The tick of the cell under the point, kept inside the motive, and the
    // melody step of the staff row there (13 to 34; -1 below the staff).
    void GetNotePosition(int x, int y, int& tick, int& pitch) const;
    // Where the chooser opens, in screen pixels: beside the canvas, on the
    // side that hides less of it, at the lower edge of the motive box.
    void GetPopupPosition(int& x, int& y) const;

    bool IsPressed() const { return pressed; }

protected:
    // The steps of a press that opens the chooser: playback stops, the state
    // before the edit goes into the history, the listeners hear of the edit,
    // and the chooser opens with a new model beside the canvas.
    void OpenChooser();
    // Hands a move of the held button to the chooser in screen pixels.
    void ForwardMove(TShiftState shift, int x, int y);
    void StopPlayer();

    TUMotiveCanvas* canvas;
    bool pressed = false;
};

// The chord zone's objects: a press opens the chooser on the measure's chord.
class TSGIBaseUMInterface : public TUMotiveInterface
{
public:
    using TUMotiveInterface::TUMotiveInterface;

    void HandleMouseUp() override;
    void HandleMouseDown(TShiftState shift, int x, int y) override;
    void HandleMouseMove(TShiftState shift, int x, int y) override;
    void Paint() override;
    std::unique_ptr<TVariantModel> CreateVariantModel() override;

protected:
    // A new chord model of the object's kind for the motive in its context.
    virtual std::unique_ptr<TChordMotiveVariantModel> MakeModel(const TMotiveAndListenerPair& context) = 0;
    // A chord model of the type for the canvas's motive from its start in
    // the context; the arguments the type takes before those come first.
    template <typename TModel, typename... TFirst>
    std::unique_ptr<TChordMotiveVariantModel> MakeModelOf(const TMotiveAndListenerPair& context, TFirst... first);
};

// Chord mode 0: a new chord regenerates the melody under it.
class TChordWithTransferUMInterface : public TSGIBaseUMInterface
{
public:
    using TSGIBaseUMInterface::TSGIBaseUMInterface;
    std::int16_t GetCursorId() override;

protected:
    std::unique_ptr<TChordMotiveVariantModel> MakeModel(const TMotiveAndListenerPair& context) override;
};

// Chord mode 1: only chords that fit the melody.
class TChordUMInterface : public TSGIBaseUMInterface
{
public:
    using TSGIBaseUMInterface::TSGIBaseUMInterface;
    std::int16_t GetCursorId() override;

protected:
    std::unique_ptr<TChordMotiveVariantModel> MakeModel(const TMotiveAndListenerPair& context) override;
};

// Chord mode 3, the result canvases of the development panels: chords that
// fit the melody.
class TChordForEffectUMInterface : public TSGIBaseUMInterface
{
public:
    using TSGIBaseUMInterface::TSGIBaseUMInterface;
    std::int16_t GetCursorId() override;

protected:
    std::unique_ptr<TChordMotiveVariantModel> MakeModel(const TMotiveAndListenerPair& context) override;
};

// Chord mode 2, the results of the relative panels: the motive is emptied and
// its chords chosen anew one by one; the canvas's listeners hear of each.
class TNewChordUMInterface : public TSGIBaseUMInterface, public TForHarmEffectVariantModelListener
{
public:
    using TSGIBaseUMInterface::TSGIBaseUMInterface;
    std::int16_t GetCursorId() override;
    void HandleChordChosen() override;

protected:
    std::unique_ptr<TChordMotiveVariantModel> MakeModel(const TMotiveAndListenerPair& context) override;
};

// The note zone in the writing note modes: hovering moves the insert
// position, a press opens the chooser on the notes there.
class TEditUMInterface : public TUMotiveInterface
{
public:
    using TUMotiveInterface::TUMotiveInterface;

    void HandleMouseUp() override;
    void HandleMouseDown(TShiftState shift, int x, int y) override;
    void HandleMouseMove(TShiftState shift, int x, int y) override;
    void Paint() override;
    std::int16_t GetCursorId() override;
    std::unique_ptr<TVariantModel> CreateVariantModel() override;

    // The middle of the tick's cell on the canvas; 0 for a tick outside the
    // motive's measures.
    int GetPixelForTick(int tick) const;
    // In the rhythm mode that keeps the motive's own rhythm, the start of the
    // rhythm element that holds the tick; otherwise the tick.
    int SnapToRhythm(int tick) const;
    void DrawInsertLine();
    // Set the scheme up for the canvas's rhythm and note modes.
    void PrepareRhythmScheme(TScheme& scheme);
    void PrepareNoteScheme(TScheme& scheme);
};

// Note mode 5: dragging over the notes removes each one whose start cell the
// pointer enters.
class TDeleteUMInterface : public TUMotiveInterface
{
public:
    using TUMotiveInterface::TUMotiveInterface;

    void HandleMouseUp() override;
    void HandleMouseDown(TShiftState shift, int x, int y) override;
    void HandleMouseMove(TShiftState shift, int x, int y) override;
    void Paint() override;
    std::int16_t GetCursorId() override;
    std::unique_ptr<TVariantModel> CreateVariantModel() override;
};
