/*
 * Draws random rhythms, figure turns and lights, one list entry per note or per measure. Each draw
 * is a statement of its own, so the generator is asked in a fixed order and the same seed gives
 * the same schemes.
 */
#include "selftest/randomschemes.h"

#include <array>

#include "platform/random.h"

// Of the 17 entries 9 are rests, so a rest is drawn slightly more often than a note.
const std::vector<DURATION> EDIT_RHYTHM_POOL = {30,  60,  90,  120,  150,  180,  210,  240, -30,
                                                -60, -60, -90, -120, -150, -180, -210, -240};

namespace {

constexpr std::array<TURN_ROUND, 6> FIGURE_KINDS = {TURN_CHORD_MOVE,   TURN_NEIGHBOUR,     TURN_STEP_RUN,
                                                    TURN_TWO_NONCHORD, TURN_LEAP_NONCHORD, TURN_STEP_LEAP};

} // namespace

// The pool must not be empty, as its size is the divisor. A count of zero or less gives an empty
// rhythm.
dur_vector DrawRhythmScheme(int count, const std::vector<DURATION>& pool)
{
    dur_vector rhythm;
    for (int i = 0; i < count; ++i)
        rhythm.push_back(pool[Random() % pool.size()]);
    return rhythm;
}

std::vector<TTurnWithDirVector> DrawTurnScheme(int measures)
{
    std::vector<TTurnWithDirVector> scheme;
    for (int m = 0; m < measures; ++m) {
        TTurnWithDirVector turns;
        if (Random() % 7 == 0) {
            TTurnRoundWithDir leading(TURN_NONCHORD_CHORD);
            leading.dir1 = Random() % 2 == 0;
            turns.push_back(leading);
        }
        // At least one figure is drawn, so no measure's list is empty; with the leading turn it
        // can hold up to eight.
        const int count = Random() % 7 + 1;
        for (int i = 0; i < count; ++i) {
            TTurnRoundWithDir turn;
            turn.kind = FIGURE_KINDS[Random() % FIGURE_KINDS.size()];
            turn.dir1 = Random() % 2 == 1;
            turn.dir2 = Random() % 2 == 1;
            turn.dir3 = Random() % 2 == 1;
            turn.count = Random() % 5;
            turns.push_back(turn);
        }
        scheme.push_back(turns);
    }
    return scheme;
}

std::vector<TLight> DrawLightScheme(int measures)
{
    std::vector<TLight> lights;
    for (int m = 0; m < measures; ++m)
        lights.emplace_back(13 + Random() % 22);
    return lights;
}
