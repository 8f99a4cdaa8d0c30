/*
 * Tests the functions that work on lists of notes and chords: building a rhythm, searching by
 * time, collecting notes of a measure, setting note flags and storing chords. Times are absolute
 * ticks with bar lines at multiples of the measure length, and in a rhythm a positive number is a
 * note and a negative one a rest. Each test builds its own lists, mostly through Notes and
 * ChordAt, and long results are reduced to plain integers before they are compared, so the tests
 * do not depend on each other's order.
 */
#include <gtest/gtest.h>

#include <climits>

#include "model/motives.h"
#include "model/notelist.h"

namespace {

// Counts MotiveChanged alone, so a test can tell one notification per call from none or one per
// note.
struct ChangeCounter : TMotiveListener
{
    void MotiveChanged() override { ++changed; }
    void InsertPositionChanged(int) override {}
    void MotiveAboutToChange() override {}

    int changed = 0;
};

// Keeps the given order without sorting, which lets a test pass notes out of order. The duration
// is narrowed to short, so 32767 is the largest that keeps its value.
std::list<TNote> Notes(std::initializer_list<std::array<int, 3>> timePitchDuration)
{
    std::list<TNote> notes;
    for (const auto& [time, pitch, duration] : timePitchDuration)
        notes.emplace_back(time, pitch, static_cast<short>(duration));
    return notes;
}

// Takes the chord by value: the caller's chord keeps its time, and one tonic or dominant can be
// reused at several times.
TChord ChordAt(TChord chord, int time)
{
    chord.time = time;
    return chord;
}

// Keeps the list order, so a comparison checks where a chord was inserted as well as that it is
// there.
std::vector<int> Times(const std::list<TChord>& chords)
{
    std::vector<int> times;
    for (const TChord& chord : chords)
        times.push_back(chord.time);
    return times;
}

// Padding shows up here as -1, the pitch of a default note.
std::vector<int> Pitches(const std::vector<TNote>& notes)
{
    std::vector<int> pitches;
    for (const TNote& note : notes)
        pitches.push_back(note.pitch);
    return pitches;
}

} // namespace

TEST(Rhythm, CasesWithUpbeatsBarLinesAndRests)
{
    // start and end are absolute: an upbeat of 60 in a measure of 240 starts at 240 - 60 = 180,
    // and one measure length later the motive ends at 420. The first bar line inside it is then
    // 240, not 180 + 240.
    struct Case
    {
        const char* what;
        std::list<TNote> notes;
        int start;
        int length;
        int end;
        dur_vector rhythm;
    };
    // A gap from 120 to 600, across the bar lines at 240 and 480.
    const std::list<TNote> farApart = Notes({{0, 20, 120}, {600, 21, 120}});
    // Example for the note across the bar line: the walk starts at 180, the note sounds from 210
    // to 270, so a rest of 30 comes first, then the whole 60, then 420 - 270 = 150 as the closing
    // rest. Only rests are split at bar lines.
    const Case cases[] = {
        {"no notes, 4/4", {}, 0, 480, 480, {-480}},
        {"no notes, 3/4", {}, 0, 360, 360, {-240, -120}},
        {"no notes, 2/4 with an upbeat of 60", {}, 180, 240, 420, {-60, -180}},
        {"gaps split at the bar line", Notes({{180, 20, 60}, {300, 21, 60}}), 180, 240, 420, {60, -60, 60, -60}},
        {"a gap across two bar lines splits at the later one", farApart, 0, 240, 720, {120, -240, -120, -120, 120}},
        {"a note at the start comes first", Notes({{0, 20, 240}}), 0, 240, 240, {240}},
        {"a note across the bar line stays whole", Notes({{210, 20, 60}}), 180, 240, 420, {-30, 60, -150}},
        {"a gap ending on the bar line", Notes({{240, 20, 180}}), 180, 240, 420, {-60, 180}},
        {"greedy rests", Notes({{450, 20, 30}}), 0, 480, 480, {-240, -210, 30}},
        {"rests of 330", Notes({{330, 20, 30}}), 0, 360, 360, {-240, -90, 30}},
        {"a note of no length is passed over", Notes({{0, 20, 0}, {0, 21, 120}}), 0, 240, 240, {120, -120}},
        {"notes at or after the end are not walked", Notes({{0, 20, 240}, {240, 21, 60}}), 0, 240, 240, {240}},
        {"a note running past the end ends the walk", Notes({{120, 20, 240}, {300, 21, 60}}), 0, 240, 240, {-120, 240}},
    };
    for (const Case& c : cases) {
        // The leftover 99 must vanish: the rhythm is replaced, not appended to. The second call
        // below starts from the first one's result for the same reason.
        dur_vector rhythm = {99};
        BuildRhythm(c.notes, rhythm, c.start, c.length, c.end);
        EXPECT_EQ(rhythm, c.rhythm) << c.what;
        std::vector<TNote> asVector(c.notes.begin(), c.notes.end());
        BuildRhythmFromNotes(asVector, rhythm, c.start, c.length, c.end);
        EXPECT_EQ(rhythm, c.rhythm) << c.what;
    }
}

TEST(Rhythm, RestsAndGaps)
{
    struct Case
    {
        int length;
        dur_vector rests;
    };
    // The largest rest that fits is taken first: 450 gives 240 and leaves 210, which is a single
    // value. A remainder under 30 is dropped, so 45 gives only 30 and 29 gives nothing. A negative
    // length counts by its size.
    for (const Case& c : {Case{450, {-240, -210}}, Case{330, {-240, -90}}, Case{510, {-480, -30}}, Case{45, {-30}},
                          Case{0, {}}, Case{-90, {-90}}, Case{1440, {-480, -480, -480}}, Case{29, {}}}) {
        dur_vector rhythm;
        AppendRests(rhythm, c.length);
        EXPECT_EQ(rhythm, c.rests) << c.length;
    }
    dur_vector rhythm;
    // The gap is passed as a negative length. Of its 480 ticks, 360 lie before the dividing bar
    // line and are written as 240 and 120; the other 120 follow as their own rest.
    AppendRestGap(-480, 120, 240, rhythm);
    EXPECT_EQ(rhythm, (dur_vector{-240, -120, -120}));
    rhythm.clear();
    // Here the gap is no longer than the 120 ticks on one side of the bar line, so nothing is left
    // to split off.
    AppendRestGap(-120, 120, 240, rhythm);
    EXPECT_EQ(rhythm, (dur_vector{-120}));
    rhythm.clear();
    AppendRestGap(-60, 30, 0, rhythm); // a meter without length splits nothing
    EXPECT_EQ(rhythm, (dur_vector{-60}));
}

TEST(Rhythm, ListsOutsideTheRulesStillEnd)
{
    dur_vector rhythm;
    // Unsorted and overlapping notes with times at the limits of int: only the return of this call
    // and the next one is checked, not the rhythm.
    BuildRhythm(Notes({{INT_MIN, 23, 30}, {-40000, 22, 30000}, {300, 20, 60}, {100, 21, 60}, {INT_MAX, 24, 30}}),
                rhythm, 180, 240, 420);
    BuildRhythm(Notes({{300, 20, 60}, {100, 21, 60}, {200, 22, 60}}), rhythm, 180, 240, 420);
    // The note of negative length is passed over, and the next one is taken whole although it runs
    // far past the end at 240.
    BuildRhythm(Notes({{0, 20, -60}, {0, 21, 32767}}), rhythm, 0, 240, 240);
    EXPECT_EQ(rhythm, (dur_vector{32767}));
    BuildRhythm({}, rhythm, 0, 0, 60);
    EXPECT_EQ(rhythm, (dur_vector{-60}));
}

TEST(Rhythm, OfAMotiveAndTheElementAtAPosition)
{
    // With two beats of 120 and an upbeat of 60 the motive runs from 180 to 420, the same range as
    // in the table of cases above.
    TMotive motive(TKey(0, false), TMeasure(2, 120), 60);
    motive.notes = Notes({{180, 20, 60}, {300, 21, 60}});
    dur_vector rhythm;
    GetMotiveRhythm(motive, rhythm);
    EXPECT_EQ(rhythm, (dur_vector{60, -60, 60, -60}));

    struct Case
    {
        int position;
        int index;
        int start;
    };
    for (const Case& c : {Case{180, 0, 180}, Case{239, 0, 180}, Case{250, 1, 240}, Case{300, 2, 300}, Case{419, 3, 360},
                          Case{420, -1, 420}, Case{100, -1, 100}}) {
        // The call writes the start of the found element back into its argument, so it needs a
        // copy. The elements start at 180, 240, 300 and 360: position 250 becomes 240 with index
        // 1. Outside [180, 420) the index is -1 and the position stays as it was.
        int position = c.position;
        EXPECT_EQ(FindRhythmIndexAt(motive, position), c.index) << c.position;
        EXPECT_EQ(position, c.start) << c.position;
    }
}

TEST(NoteList, LowerBoundSearchesFindOneTickEarly)
{
    // The search returns the first note at or after the position minus one: 120 accepts 119 but
    // not 118, and 202 finds nothing because 200 is below 201.
    std::list<TNote> notes = Notes({{100, 1, 30}, {118, 2, 30}, {119, 3, 30}, {200, 4, 30}});
    EXPECT_EQ(FindNoteFrom(notes, 120)->pitch, 3);
    EXPECT_EQ(FindNoteFrom(notes, 119)->pitch, 2);
    EXPECT_EQ(FindNoteFrom(notes, 202), notes.end());
    const std::list<TNote> later = Notes({{118, 2, 30}, {130, 5, 30}});
    EXPECT_EQ(FindNoteFrom(later, 120)->pitch, 5);
    std::list<TNote> none;
    EXPECT_EQ(FindNoteFrom(none, 0), none.end());
    // One less than INT_MIN does not fit in an int, yet the search must still arrive at the first
    // note.
    EXPECT_EQ(FindNoteFrom(notes, INT_MIN)->pitch, 1);

    std::list<TChord> chords = {ChordAt(MakeTonicThreeChord(), 118), ChordAt(MakeDominantThreeChord(), 119)};
    EXPECT_EQ(FindChordFrom(chords, 120)->time, 119);
    EXPECT_EQ(FindChordFrom(chords, 121), chords.end());
    EXPECT_EQ(FindChordAt(chords, 119)->typeName, "DOMINANT_THREE_CHORD");
    // Unlike FindChordFrom, this search wants the exact time, so the chord at 119 does not answer
    // for 120.
    EXPECT_EQ(FindChordAt(chords, 120), chords.end());
    const std::list<TChord>& constChords = chords;
    EXPECT_EQ(FindChordFrom(constChords, 119)->time, 118);
}

TEST(NoteList, CollectingNotesOfAMeasureAndBeforeAPosition)
{
    const std::list<TNote> notes = Notes({{200, 1, 30}, {240, 2, 30}, {300, 3, 30}, {479, 4, 30}, {480, 5, 30}});
    const TMeasure twoFour(2, 120);
    // The note already in the vector stays in front, because collected notes are appended.
    // Position 250 selects the measure [240, 480): 240 belongs to it, 480 does not.
    std::vector<TNote> collected = {TNote(0, 9, 30)};
    CollectNotesInMeasure(notes, twoFour, collected, 250);
    EXPECT_EQ(Pitches(collected), (std::vector<int>{9, 2, 3, 4}));

    TMotive motive(TKey(0, false), twoFour, 60);
    motive.notes = notes;
    std::vector<TNote> measureNotes;
    CollectMeasureNotes(motive, measureNotes, 0);
    EXPECT_EQ(Pitches(measureNotes), std::vector<int>{1});

    std::vector<TNote> before = {TNote(0, 9, 30)};
    // The result replaces the old contents and has exactly the requested size, nearest note first.
    // Before 300 the measure holds only the note at 240, so two default notes fill the rest; the
    // note at 300 itself does not count.
    CollectNotesBefore(before, notes, 3, twoFour, 300);
    EXPECT_EQ(Pitches(before), (std::vector<int>{2, -1, -1}));
    CollectNotesBefore(before, notes, 2, twoFour, 470);
    EXPECT_EQ(Pitches(before), (std::vector<int>{3, 2}));
    CollectNotesBefore(before, notes, 1, twoFour, 480);
    EXPECT_EQ(Pitches(before), std::vector<int>{-1}) << "a new measure starts at 480";
    CollectNotesBefore(before, notes, 3, twoFour, 100);
    EXPECT_EQ(Pitches(before), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(before[0].duration, 30);
    EXPECT_TRUE(before[0].isChordNote);
    CollectNotesBefore(before, notes, 0, twoFour, 300);
    EXPECT_TRUE(before.empty());
}

TEST(NoteList, ChordToneFlagsFromTheChordOfEachMeasure)
{
    // C major, upbeat 60 in 2/4: measures [0, 240) and [240, 480).
    const TKey cMajor(0, false);
    // Declared before the motive so that it outlives the motive, which keeps a pointer to it.
    ChangeCounter view;
    TMotive motive(cMajor, TMeasure(2, 120), 60);
    motive.listener = &view;
    // The tonic triad of C major holds the steps with remainders 6, 1 and 3.
    motive.notes = Notes({{180, 13, 60}, {240, 14, 60}, {300, 15, 60}});
    // Cleared first, since notes start out as chord notes and a flag that was never touched would
    // look like a result.
    for (TNote& note : motive.notes)
        note.isChordNote = false;

    UpdateChordingFlags(motive);
    EXPECT_EQ(view.changed, 0) << "no chords: nothing to do";

    // Pitch 13 leaves 6 and is a chord tone. Pitch 15 leaves 1 and would fit the tonic too, but
    // its measure has no chord, so its flag stays false.
    motive.chords = {ChordAt(MakeTonicThreeChord(), 0)};
    UpdateChordingFlags(motive);
    EXPECT_EQ(view.changed, 1);
    std::vector<bool> flags;
    for (const TNote& note : motive.notes)
        flags.push_back(note.isChordNote);
    EXPECT_EQ(flags, (std::vector<bool>{true, false, false})) << "stops at the second measure";

    // The remainders of 13, 14 and 15 are 6, 0 and 1, so only the middle note fits. The first note
    // loses the flag it got from the previous call.
    motive.chords = {ChordAt(MakeDominantThreeChord(), 240)}; // G B D: remainders 3, 5, 0
    UpdateChordingFlags(motive);
    EXPECT_EQ(view.changed, 2);
    flags.clear();
    for (const TNote& note : motive.notes)
        flags.push_back(note.isChordNote);
    EXPECT_EQ(flags, (std::vector<bool>{false, true, false}));
}

TEST(NoteList, SharpsAndHighlights)
{
    std::list<TNote> notes = Notes({{0, 17, 30}, {30, 18, 30}, {60, 10, 30}});
    notes.back().isHighlighted = true;
    notes.front().isHighlighted = true;
    MarkLeadingNoteSharps(notes, TKey(0, true)); // A minor: G sharp on steps 3, 10, 17
    EXPECT_TRUE(notes.front().isSharp);
    EXPECT_FALSE(std::next(notes.begin())->isSharp);
    EXPECT_TRUE(notes.back().isSharp);
    // A major key has no raised seventh, so the same call also takes back sharps set earlier.
    MarkLeadingNoteSharps(notes, TKey(0, false));
    for (const TNote& note : notes)
        EXPECT_FALSE(note.isSharp);
    ClearNoteHighlights(notes);
    for (const TNote& note : notes)
        EXPECT_FALSE(note.isHighlighted);
}

TEST(NoteList, StoringAChordByItsTime)
{
    const TChord tonic = MakeTonicThreeChord();
    const TChord dominant = MakeDominantThreeChord();

    std::list<TChord> chords;
    // An empty list takes the chord, and a chord at a time already present replaces the old one.
    // With one chord in the list, a new time goes before or after it so that times stay ascending.
    StoreChordByTime(chords, ChordAt(tonic, 240));
    EXPECT_EQ(Times(chords), std::vector<int>{240});
    StoreChordByTime(chords, ChordAt(dominant, 240));
    EXPECT_EQ(chords.front().typeName, "DOMINANT_THREE_CHORD");
    EXPECT_EQ(chords.size(), 1u);

    std::list<TChord> before = {ChordAt(tonic, 240)};
    StoreChordByTime(before, ChordAt(dominant, 0));
    EXPECT_EQ(Times(before), (std::vector<int>{0, 240}));
    std::list<TChord> after = {ChordAt(tonic, 0)};
    StoreChordByTime(after, ChordAt(dominant, 240));
    EXPECT_EQ(Times(after), (std::vector<int>{0, 240}));

    StoreChordByTime(after, ChordAt(dominant, 480));
    EXPECT_EQ(Times(after), (std::vector<int>{0, 240})) << "a longer list only takes a chord of a time it has";
    StoreChordByTime(after, ChordAt(dominant, 0));
    EXPECT_EQ(after.front().typeName, "DOMINANT_THREE_CHORD");
    EXPECT_EQ(after.size(), 2u);
}

TEST(NoteList, SmallValues)
{
    // Both limits, 13 and 34, belong to the range.
    EXPECT_FALSE(IsPitchInRange(12));
    EXPECT_TRUE(IsPitchInRange(13));
    EXPECT_TRUE(IsPitchInRange(34));
    EXPECT_FALSE(IsPitchInRange(35));

    EXPECT_EQ(Gcd(0, 0), 0);
    EXPECT_EQ(Gcd(0, 90), 90);
    EXPECT_EQ(Gcd(120, 90), 30);
    // INT_MIN % -1 is undefined in C++, so the function must get its answer without evaluating it.
    EXPECT_EQ(Gcd(-1, INT_MIN), -1);
    const int durations[] = {120, 60, 90};
    EXPECT_EQ(GcdOfArray(durations, 3), 30);
    EXPECT_EQ(GcdOfArray(durations, 1), 120);

    // The first value fills the lowest byte, the second the next one and the third starts at bit
    // 16: 3 + 0xFF00 + 0x20000. A negative third value sets the bits above as well.
    EXPECT_EQ(PackNoteMessage(3, 255, 2), 0x0002FF03);
    EXPECT_EQ(static_cast<std::uint32_t>(PackNoteMessage(3, 255, -1)), 0xFFFFFF03u);
    EXPECT_EQ(static_cast<std::uint32_t>(PackNoteMessage(-1, 0, 0)), 0xFFFFFFFFu) << "widened with the sign";
}
