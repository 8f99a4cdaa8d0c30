#pragma once

#include <initializer_list>
#include <list>
#include <ostream>
#include <vector>

#include "engine/schemetypes.h"
#include "model/chords.h"
#include "model/key.h"
#include "model/measure.h"
#include "model/motives.h"
#include "platform/random.h"

// Shared fixtures of the engine tests. In A minor the tonic triad has its
// root on step 18 and its tones in the melody range on 13, 15, 18, 20, 22,
// 25, 27, 29, 32 and 34; the dominant triad (E, G sharp, B) has 15, 17, 19,
// 22, 24, 26, 29, 31 and 33; the raised seventh G sharp lies on 17, 24, 31.
namespace engine_test {

inline const TKey A_MINOR(0, true);
inline const TMeasure TWO_FOUR(2, 120);

// A note as (time, pitch, duration, chord-note flag).
struct N
{
    int time;
    int pitch;
    int duration;
    bool chord = true;
};

inline TNote MakeNote(const N& n)
{
    TNote note(n.time, n.pitch, static_cast<short>(n.duration));
    note.isChordNote = n.chord;
    return note;
}

inline TTurnVector Notes(std::initializer_list<N> notes)
{
    TTurnVector result;
    for (const N& n : notes)
        result.push_back(MakeNote(n));
    return result;
}

inline std::list<TNote> NoteList(std::initializer_list<N> notes)
{
    const TTurnVector vector = Notes(notes);
    return {vector.begin(), vector.end()};
}

inline TChord ChordAt(TChord chord, int time)
{
    chord.time = time;
    return chord;
}

// Time, pitch, duration and chord-note flag of a note, as the tests compare them.
struct Shape
{
    int time;
    int pitch;
    int duration;
    bool chord;
    bool operator==(const Shape&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Shape& s)
{
    return out << "{" << s.time << ", " << s.pitch << ", " << s.duration << ", " << (s.chord ? "chord" : "non-chord")
               << "}";
}

template <typename Notes>
std::vector<Shape> Shapes(const Notes& notes)
{
    std::vector<Shape> shapes;
    for (const TNote& note : notes)
        shapes.push_back({note.time, note.pitch, note.duration, note.isChordNote});
    return shapes;
}

template <typename Notes>
std::vector<int> Pitches(const Notes& notes)
{
    std::vector<int> pitches;
    for (const TNote& note : notes)
        pitches.push_back(note.pitch);
    return pitches;
}

// How many draws were made since the generator was seeded: the next values
// are looked up in the seeded sequence. Gives -1 beyond the limit.
inline int DrawsMadeSince(unsigned seed, int limit = 200)
{
    const int next[3] = {Random(), Random(), Random()};
    SeedRandom(seed);
    std::vector<int> sequence;
    for (int i = 0; i < limit + 3; ++i)
        sequence.push_back(Random());
    for (int draws = 0; draws < limit; ++draws)
        if (sequence[draws] == next[0] && sequence[draws + 1] == next[1] && sequence[draws + 2] == next[2])
            return draws;
    return -1;
}

struct ChangeCounter : TMotiveListener
{
    void MotiveChanged() override { ++changed; }
    void InsertPositionChanged(int) override {}
    void MotiveAboutToChange() override {}

    int changed = 0;
};

} // namespace engine_test

inline std::ostream& operator<<(std::ostream& out, const TTurnRoundWithDir& turn)
{
    return out << "{kind " << static_cast<int>(turn.kind) << ", " << turn.dir1 << turn.dir2 << turn.dir3 << ", count "
               << turn.count << "}";
}
