/*
 * Reduces a motive's melody to schemes: the melodic figures of its measures, its rhythm and one
 * light pitch per measure. For the figures, notes in time order are cut into groups that overlap
 * on chord notes, and ClassifyNoteGroups turns each group into one figure, or into plain pair
 * moves when no recogniser accepts it. A chord lets some figures count chord or non-chord steps;
 * without one, distance classes stand in. The last function separately tests whether a measure's
 * non-chord notes are properly led to or from chord notes.
 */
#include "engine/analysis.h"

#include <cstdlib>

#include "model/notelist.h"

namespace {

// Cuts a time-ordered melody into groups: a group runs from its first note
// up to and including the next chord note, which also opens the next group.
// A group of one note is kept only as the first group of its list.
class TNoteGrouper
{
public:
    explicit TNoteGrouper(std::vector<TTurnVector>& list) : groups(&list) {}

    void Add(const TNote& note)
    {
        // A chord note is stored twice, as the end of one group and the start of the next: chord
        // 10, non-chord 11, chord 12 gives the group 10 11 12 and opens another with 12. The
        // starting flag keeps a group's first note from closing it.
        if (!starting && note.isChordNote) {
            group.push_back(note);
            Close();
        }
        group.push_back(note);
        starting = false;
    }

    // Stores the open group by the rule above and starts a new one.
    void Close()
    {
        // The lone chord note left open after the last full group is dropped here, since it
        // already ended that group; a measure with a single note still yields a group.
        if (group.size() > 1 || (group.size() == 1 && stored == 0)) {
            groups->push_back(group);
            ++stored;
        }
        group.clear();
        starting = true;
    }

    // A bar line closes the open group; later groups go to the list.
    void StartMeasure(std::vector<TTurnVector>& list)
    {
        // The open group must be closed before the list is switched, or it would land in the next
        // measure's list. Resetting the count lets the new measure keep a one-note first group.
        Close();
        stored = 0;
        groups = &list;
    }

private:
    std::vector<TTurnVector>* groups;
    TTurnVector group;
    bool starting = true;
    int stored = 0;
};

// Interval classes of a distance in staff steps: the class of no distance,
// 1 up to the largest small distance, 2 up to 5 steps, 3 beyond. The chord
// move and the two-non-chord figure use class A, the figures with a leap
// class B, the pairs of an unrecognised group class F.
struct TIntervalClasses
{
    int unison;
    int smallUpTo;
};

// Without a chord, a distance of 3 is class 1 under A but class 2 under B and F. No distance gives
// 0 under A and F, but 3 under B.
constexpr TIntervalClasses CLASS_A{0, 3};
constexpr TIntervalClasses CLASS_B{3, 2};
constexpr TIntervalClasses CLASS_F{0, 2};

int ClassOf(const TIntervalClasses& classes, int distance)
{
    if (distance == 0)
        return classes.unison;
    if (distance <= classes.smallUpTo)
        return 1;
    return distance <= 5 ? 2 : 3;
}

// What the recognisers look at in a group.
struct TGroupView
{
    TGroupView(const TTurnVector& group, const TChord* chord_, const TKey& key_) : chord(chord_), key(key_)
    {
        n = static_cast<int>(group.size());
        // At most four notes are copied while n keeps the full size, so a recogniser must test n
        // before it relies on p and f; longer runs are read from the group itself.
        for (int i = 0; i < n && i < 4; ++i) {
            p[i] = group[i].pitch;
            f[i] = group[i].isChordNote;
        }
    }

    int Distance(int i, int j) const { return std::abs(p[i] - p[j]); }
    bool Up(int i, int j) const { return p[j] > p[i]; }
    int ChordTonesBetween(int i, int j) const { return chord->CountChordTonesBetween(p[i], p[j], key); }
    int NonChordStepsBetween(int i, int j) const { return chord->CountNonChordStepsBetween(p[i], p[j], key); }

    // May be null; the two counting methods above dereference it, so callers test it first.
    const TChord* chord;
    const TKey& key;
    int n = 0;
    int p[4] = {};
    bool f[4] = {};
};

bool RecogniseSingle(const TGroupView& g, const TTurnVector&, TTurnRoundWithDir& turn)
{
    if (g.n != 1)
        return false;
    turn.kind = TURN_SINGLE;
    return true;
}

// Can match only a measure's first group, because the later ones open with a chord note.
bool RecogniseNonChordChord(const TGroupView& g, const TTurnVector&, TTurnRoundWithDir& turn)
{
    if (g.n != 2 || g.f[0] || !g.f[1] || g.Distance(0, 1) != 1)
        return false;
    turn.kind = TURN_NONCHORD_CHORD;
    turn.dir1 = g.Up(0, 1);
    return true;
}

bool RecogniseChordMove(const TGroupView& g, const TTurnVector&, TTurnRoundWithDir& turn)
{
    if (g.n != 2 || !g.f[0] || !g.f[1])
        return false;
    turn.kind = TURN_CHORD_MOVE;
    // A repeated pitch counts as upward here, unlike in Up, which is strict.
    turn.dir1 = g.p[1] >= g.p[0];
    turn.count = g.chord ? g.ChordTonesBetween(0, 1) : ClassOf(CLASS_A, g.Distance(0, 1));
    return true;
}

bool RecogniseStepRun(const TGroupView& g, const TTurnVector& group, TTurnRoundWithDir& turn)
{
    if (g.n < 2 || !g.f[0])
        return false;
    const int step = group[1].pitch - group[0].pitch;
    if (step != 1 && step != -1)
        return false;
    // The whole group must keep the first step's direction, but its last note need not be a chord
    // note: a group cut off by the bar line still counts as a run.
    for (std::size_t i = 2; i < group.size(); ++i)
        if (group[i].pitch - group[i - 1].pitch != step)
            return false;
    turn.kind = TURN_STEP_RUN;
    turn.dir1 = step > 0;
    return true;
}

bool RecogniseNeighbour(const TGroupView& g, const TTurnVector&, TTurnRoundWithDir& turn)
{
    if (g.n != 3 || !g.f[0] || g.f[1] || !g.f[2] || g.p[2] != g.p[0] || g.Distance(0, 1) != 1)
        return false;
    turn.kind = TURN_NEIGHBOUR;
    turn.dir1 = g.Up(0, 1);
    return true;
}

// Chord 10, non-chords 11 and 9, chord 10 gives up, down, up; without a chord the middle distance
// of 2 counts as class 1. The closing chord note may be absent.
bool RecogniseTwoNonChord(const TGroupView& g, const TTurnVector&, TTurnRoundWithDir& turn)
{
    if ((g.n != 3 && g.n != 4) || !g.f[0] || g.f[1] || g.f[2] || g.Distance(0, 1) != 1)
        return false;
    if (g.n == 4 && (!g.f[3] || g.Distance(2, 3) != 1))
        return false;
    turn.kind = TURN_TWO_NONCHORD;
    turn.dir1 = g.Up(0, 1);
    turn.dir2 = g.Up(1, 2);
    // With no fourth note there is no last direction to measure, so a fixed value is stored.
    turn.dir3 = g.n == 4 ? g.Up(2, 3) : true;
    turn.count = g.chord ? g.NonChordStepsBetween(1, 2) : ClassOf(CLASS_A, g.Distance(1, 2));
    return true;
}

bool RecogniseLeapNonChord(const TGroupView& g, const TTurnVector&, TTurnRoundWithDir& turn)
{
    if ((g.n != 2 && g.n != 3) || !g.f[0] || g.f[1] || g.Distance(0, 1) < 2)
        return false;
    if (g.n == 3 && (!g.f[2] || g.Distance(1, 2) != 1))
        return false;
    turn.kind = TURN_LEAP_NONCHORD;
    turn.dir1 = g.Up(0, 1);
    // Without its resolving note the figure counts as turning against the leap.
    turn.dir2 = g.n == 3 ? g.Up(1, 2) : !turn.dir1;
    // For pitches 10, 13, 12 without a chord, the leap of 3 is class 2, with directions up and
    // down.
    turn.count = g.chord ? g.NonChordStepsBetween(0, 1) : ClassOf(CLASS_B, g.Distance(0, 1));
    return true;
}

bool RecogniseStepLeap(const TGroupView& g, const TTurnVector&, TTurnRoundWithDir& turn)
{
    // The step away must be followed by a leap of at least 2 to a chord note: 10, 11, 8 gives up,
    // down and, without a chord, class 2 for the distance of 3.
    if (g.n != 3 || !g.f[0] || g.f[1] || !g.f[2] || g.Distance(0, 1) != 1 || g.Distance(1, 2) < 2)
        return false;
    turn.kind = TURN_STEP_LEAP;
    turn.dir1 = g.Up(0, 1);
    turn.dir2 = g.Up(1, 2);
    turn.count = g.chord ? g.ChordTonesBetween(1, 2) : ClassOf(CLASS_B, g.Distance(1, 2));
    return true;
}

using TRecogniser = bool (*)(const TGroupView&, const TTurnVector&, TTurnRoundWithDir&);

// In the order they are asked: a chord move is tried before a run, so a step
// between two chord tones is a chord move.
constexpr TRecogniser RECOGNISERS[] = {RecogniseSingle,       RecogniseNonChordChord, RecogniseChordMove,
                                       RecogniseStepRun,      RecogniseNeighbour,     RecogniseTwoNonChord,
                                       RecogniseLeapNonChord, RecogniseStepLeap};

// The fallback describes a group of n notes by n - 1 chord moves, whether or not the notes are
// chord notes. The counts come from distance classes even when a chord is known.
void AppendPairMoves(const TTurnVector& group, TTurnWithDirVector& turns)
{
    for (std::size_t i = 1; i < group.size(); ++i) {
        TTurnRoundWithDir turn(TURN_CHORD_MOVE);
        turn.dir1 = group[i].pitch >= group[i - 1].pitch;
        turn.count = ClassOf(CLASS_F, std::abs(group[i].pitch - group[i - 1].pitch));
        turns.push_back(turn);
    }
}

// The light of a measure's notes (time order).
int AnchorPitch(const TTurnVector& notes)
{
    constexpr int EMPTY_MEASURE_LIGHT = 20;
    if (notes.empty())
        return EMPTY_MEASURE_LIGHT;
    const TNote& first = notes[0];
    if (first.isChordNote || notes.size() == 1)
        return first.pitch;
    const TNote& second = notes[1];
    // A non-chord first note that resolves by step gives way to its resolution: 11 then chord note
    // 12 yields 12, while 11 then 14 yields 11.
    if (second.isChordNote && std::abs(second.pitch - first.pitch) == 1)
        return second.pitch;
    return first.pitch;
}

} // namespace

// Relies on the chord-note flags already stored in the motive's notes and does not recompute them.
// The result has one entry, or two for a motive of exactly two measures.
std::vector<TTurnWithDirVector> AnalyseTurnScheme(const TMotive& motive)
{
    const TKey key = motive.key;
    const int length = motive.measure.GetLength();
    std::vector<TTurnVector> firstGroups;
    std::vector<TTurnVector> laterGroups;
    TNoteGrouper grouper(firstGroups);
    int current = 0;
    for (const TNote& note : motive.notes) {
        // Measures are counted from time 0; a length of zero or less puts all notes into the first
        // measure instead of dividing by it.
        const int measure = length > 0 ? note.time / length : 0;
        if (measure != current) {
            grouper.StartMeasure(laterGroups);
            current = measure;
        }
        grouper.Add(note);
    }
    grouper.Close();

    std::vector<TTurnWithDirVector> turnScheme;
    const auto chord = motive.chords.begin();
    turnScheme.push_back(ClassifyNoteGroups(firstGroups, chord != motive.chords.end() ? &*chord : nullptr, key));
    if (motive.GetMeasureCount() == 2) {
        // The second measure uses the second chord; if the motive has fewer than two, its figures
        // fall back to distance classes.
        const TChord* second = motive.chords.size() >= 2 ? &*std::next(chord) : nullptr;
        turnScheme.push_back(ClassifyNoteGroups(laterGroups, second, key));
    }
    return turnScheme;
}

void AnalyseTurnScheme(std::vector<TTurnWithDirVector>& turnScheme, const TMotive& motive)
{
    turnScheme = AnalyseTurnScheme(motive);
}

// Replaces turns but appends to groups, so a caller can gather the groups of several measures in
// one list.
void AnalyseMeasureTurns(TTurnVector& notes, const TChord& chord, const TKey& key, std::vector<TTurnVector>& groups,
                         TTurnWithDirVector& turns)
{
    std::vector<TTurnVector> found;
    TNoteGrouper grouper(found);
    for (TNote& note : notes) {
        // The flag is written into the caller's note, and before Add, because the grouper copies
        // the note and cuts by this flag.
        note.isChordNote = chord.IsChordTone(note.pitch, key);
        grouper.Add(note);
    }
    grouper.Close();
    turns = ClassifyNoteGroups(found, &chord, key);
    groups.insert(groups.end(), found.begin(), found.end());
}

TTurnWithDirVector ClassifyNoteGroups(const std::vector<TTurnVector>& groups, const TChord* chord, const TKey& key)
{
    TTurnWithDirVector turns;
    for (const TTurnVector& group : groups) {
        const TGroupView view(group, chord, key);
        TTurnRoundWithDir turn;
        bool recognised = false;
        for (TRecogniser recognise : RECOGNISERS) {
            // The first match wins, so the order of the table matters. A recogniser writes to the
            // turn only once it has accepted the group, so a refusal leaves nothing behind for the
            // next one.
            if (recognise(view, group, turn)) {
                recognised = true;
                break;
            }
        }
        if (recognised)
            turns.push_back(turn);
        else
            AppendPairMoves(group, turns);
    }
    return turns;
}

void MakeRhythmScheme(const TMotive& motive, dur_vector& rhythmScheme)
{
    rhythmScheme.clear();
    GetMotiveRhythm(motive, rhythmScheme);
}

void MakeLightScheme(const TMotive& motive, std::vector<TLight>& lightScheme)
{
    lightScheme.clear();
    const int length = motive.measure.GetLength();
    // The first pass may start inside a bar; rounding down before adding the length makes later
    // passes start on bar lines. With a length of 16 and a start at 20, the next time is 32.
    int time = motive.GetStartTime();
    for (int i = 0; i < motive.GetMeasureCount(); ++i) {
        const int bar = motive.measure.RoundDownToMeasure(time);
        TTurnVector notes;
        CollectMeasureNotes(motive, notes, time);
        lightScheme.emplace_back(AnchorPitch(notes));
        time = bar + length;
    }
}

// Takes the notes by value, so the recomputed flags do not reach the caller. An empty list passes.
bool ValidateNotesAgainstChord(TTurnVector notes, const TChord& chord, const TKey& key)
{
    const std::size_t count = notes.size();
    for (std::size_t i = 0; i < count; ++i) {
        TNote& note = notes[i];
        note.isChordNote = chord.IsChordTone(note.pitch, key);
        // The last note passes even as a non-chord note, since nothing follows to resolve it.
        if (note.isChordNote || i + 1 == count)
            continue;
        const TNote& next = notes[i + 1];
        // The next note is tested against the chord directly because its own flag has not been
        // recomputed yet; the previous note's flag has. Between chord notes, two non-chord notes
        // can pass, one by each rule, but the middle one of three fails.
        if (chord.IsChordTone(next.pitch, key) && std::abs(next.pitch - note.pitch) == 1)
            continue;
        const TNote* previous = i > 0 ? &notes[i - 1] : nullptr;
        if (previous && previous->isChordNote && std::abs(previous->pitch - note.pitch) == 1)
            continue;
        return false;
    }
    return true;
}
