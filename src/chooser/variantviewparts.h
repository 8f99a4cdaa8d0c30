#pragma once

#include <memory>

#include "chooser/clipmaker.h"
#include "services/services.h"

class TVariantStrategy;
class TVariantView;

// The piano roll of simple note editing as the variant view drives it. It
// lives as long as the view and gets the view's mouse events, ticks and
// painting while the view shows it.
class TPianoRollPart : public TClipMakerListener
{
public:
    virtual ~TPianoRollPart() = default;

    // The canvas of the view's back buffer, which the roll draws into.
    virtual void SetCanvas(TCanvas* canvas) = 0;
    // Forgets hit areas, drag and history (opening, closing, mode switch).
    virtual void ClearHitAreas() = 0;
    // Lays the roll out for the model's motive.
    virtual void Reset() = 0;
    virtual void Redraw() = 0;
    virtual void Tick() = 0;
    // As TVariantStrategy::WasLastTickIdle.
    virtual bool WasLastTickIdle() { return false; }
    virtual void HandleMouseDown(TShiftState shift, int x, int y) = 0;
    virtual void HandleMouseMove(TShiftState shift, int x, int y) = 0;
    virtual void HandleMouseUp(int x, int y) = 0;
};

// Makes the column strategies and the piano roll of a variant view: chord
// columns in chord editing, the note columns of the Windows family in note
// editing.
class TVariantViewParts
{
public:
    virtual ~TVariantViewParts() = default;

    virtual std::unique_ptr<TVariantStrategy> CreateChordStrategy(TVariantView* view) = 0;
    virtual std::unique_ptr<TVariantStrategy> CreateNoteStrategy(TVariantView* view) = 0;
    // Null when the view goes without a piano roll; it then always shows its
    // two columns.
    virtual std::unique_ptr<TPianoRollPart> CreatePianoRoll(TVariantView* view) = 0;
};
