#pragma once

#include <memory>

#include "chooser/variantstrategy.h"
#include "chooser/variantviewparts.h"

// The parts of a variant view that make nothing: no column in either editing
// and no piano roll. Stand-ins derive from it and make what their tests need.
class TEmptyViewParts : public TVariantViewParts
{
public:
    std::unique_ptr<TVariantStrategy> CreateChordStrategy(TVariantView*) override { return nullptr; }
    std::unique_ptr<TVariantStrategy> CreateNoteStrategy(TVariantView*) override { return nullptr; }
    std::unique_ptr<TPianoRollPart> CreatePianoRoll(TVariantView*) override { return nullptr; }
};
