/*
 * Gives melodic turns their starting values, mirrors them by flipping their directions, and fills
 * in new candidate notes.
 */
#include "engine/schemetypes.h"

namespace {

// Size of the measured move that a turn of the kind starts with.
std::int32_t DefaultTurnCount(TURN_ROUND kind)
{
    switch (kind) {
    case TURN_TWO_NONCHORD:
        return 1;
    case TURN_LEAP_NONCHORD:
    case TURN_STEP_LEAP:
        return 2;
    default:
        return 0;
    }
}

} // namespace

TTurnRoundWithDir::TTurnRoundWithDir(TURN_ROUND kind_) : kind(kind_), count(DefaultTurnCount(kind_)) {}

// Leaves count at 0 even for the kinds whose default is 1 or 2; the one-argument form applies that
// default.
TTurnRoundWithDir::TTurnRoundWithDir(TURN_ROUND kind_, bool dir1_) : kind(kind_), dir1(dir1_) {}

void TTurnRoundWithDir::Invert()
{
    dir1 = !dir1;
    dir2 = !dir2;
    dir3 = !dir3;
}

TScVariant::TScVariant(int pitch_, bool chordTone_, int turnIndex_)
    : pitch(pitch_),
      chordTone(chordTone_),
      turnIndex(turnIndex_)
{}
