#pragma once

#include <cstdint>

// What the variant models ask of the main window: the motive context of
// the period and the moves that keep the strip and the scheme in step.
// Plain C++, so the models stay free of the widget toolkit.

class TMotive;
class TMotivePlayerListener;

// How a motive relates to the motive before it in the period; one byte.
enum TMotiveContextKind : std::uint8_t {
    // The first motive of the period, with an upbeat.
    CONTEXT_FIRST_WITH_UPBEAT = 0,
    // The first motive of the period, without one.
    CONTEXT_FIRST_WITHOUT_UPBEAT = 1,
    // The previous motive belongs to another sentence: it lends its last
    // chord to the upbeat, but the main measure is chosen freely.
    CONTEXT_OTHER_SENTENCE = 2,
    // No usable previous motive.
    CONTEXT_NO_PREVIOUS = 3,
    // The previous motive of the same sentence, with complete chords.
    CONTEXT_SAME_SENTENCE = 4,
};

// How a motive relates to the motive before it in the period. Owns nothing;
// passed by value.
struct TMotiveAndListenerPair
{
    // The neighbouring motive that playback and chord choice connect to.
    TMotive* motive = nullptr;
    // The canvas that shows that motive.
    TMotivePlayerListener* listener = nullptr;
    // The motive before the given one, when there is one.
    TMotive* previousMotive = nullptr;
    TMotiveContextKind kind = CONTEXT_FIRST_WITH_UPBEAT;
};

// The main window as the variant models see it.
class TVariantModelAsistent
{
public:
    virtual ~TVariantModelAsistent() = default;

    virtual TMotiveAndListenerPair GetMotiveContext(TMotive* motive) = 0;
    virtual TMotive* GetNextMotive(TMotive* motive) = 0;
    virtual TMotive* GetPreviousMotive(TMotive* motive) = 0;
    virtual void MoveInsertPositionToMotiveStart(TMotive* motive) = 0;
    virtual void SetInsertPosition(TMotive* motive, int ticks) = 0;
    virtual void ScrollMotiveBesideFloatingForm(TMotive* motive, TMotive* other) = 0;
    // These three hand their arguments on to the scheme.
    virtual void StoreEditedMotive(TMotive* motive) = 0;
    virtual void TakeRhythmSchemeFromMotive(TMotive* motive, int time, int start) = 0;
    virtual void SeekRhythmPosition(int time, int start) = 0;
};
