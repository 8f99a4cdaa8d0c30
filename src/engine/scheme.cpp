/*
 * Answers which chords and which notes may come next while a melody is written.
 * CollectNoteVariants drives the note side: it stores the key and meter for the collectors, offers
 * a due rest alone or gathers pitches by the current mode, then gives all candidates the same
 * durations and marks the raised sevenths. The collectors read the stored key and meter, so they
 * rely on that call having set them. Candidates only name the scheme entries they would use;
 * moving on is left to the advance, seek and snap methods.
 */
#include "engine/scheme.h"

#include <algorithm>
#include <cstdlib>

#include "model/notelist.h"

namespace {

// Sixteenth to half note in sixteenth steps.
const dur_vector DEFAULT_RHYTHM_SCHEME{30, 60, 90, 120, 150, 180, 210, 240};

// Used as a set, so CollectTurnVariants serves all of these kinds at once. The order still counts:
// a pitch offered by two kinds keeps the index of the earlier one.
const std::vector<TURN_ROUND> DEFAULT_TURN_SCHEME{TURN_CHORD_REPEAT, TURN_CHORD_LEAP_1,  TURN_CHORD_LEAP_2,
                                                  TURN_CHORD_LEAP_3, TURN_NEIGHBOUR,     TURN_STEP_RUN,
                                                  TURN_TWO_NONCHORD, TURN_LEAP_NONCHORD, TURN_STEP_LEAP};

// The staff step that a rest candidate stands on.
constexpr int REST_PITCH = 24;

// Notes before a position that the collectors look at.
constexpr int NOTES_BEFORE_COUNT = 3;

} // namespace

TScheme::TScheme()
{
    FillTurnCollectors();
    BuildChordVocabulary();
    SetDefaultRhythmScheme();
    SetDefaultTurnScheme();
}

void TScheme::BuildChordVocabulary()
{
    // CollectChordCandidates walks this list from front to back, so its order is also the order of
    // the chords offered.
    vocabulary = {MakeTonicThreeChord(),         MakeTonicSixthChord(),       MakeTonicFourChord(),
                  MakeTopmThreeChord(),          MakeLowmThreeChord(),        MakeTopmFourChord(),
                  MakeSubdominantThreeChord(),   MakeSubdominantSixthChord(), MakeSubdominantFourChord(),
                  MakeLowintroThreeChord(),      MakeLowintroSixthChord(),    MakeLowintroFourChord(),
                  MakeKSixthFourthChord(),       MakeLowmFourChord(),         MakeDominantThreeChord(),
                  MakeLowmSixthChord(),          MakeDominantSixthChord(),    MakeDominantFourChord(),
                  MakeDominantSixthFifthChord(), MakeTopintroSixthChord(),    MakeTopintroFourChord()};
}

void TScheme::ResetSchemes()
{
    storedMotive.Clear();
    SetDefaultRhythmScheme();
    SetDefaultTurnScheme();
}

int TScheme::EntryIndex(int position, int size, bool inOrder, bool useNext)
{
    // Position 7 of 8 gives 7 as the current entry and 0 as the next one. An empty scheme gives 0
    // as well, so callers must rule that out before they index with the result.
    if (useNext)
        return NextPosition(position, size, inOrder);
    return position >= 0 && position < size ? position : 0;
}

int TScheme::NextPosition(int position, int size, bool inOrder)
{
    if (!inOrder)
        return 0;
    const int next = position + 1;
    return next >= 0 && next < size ? next : 0;
}

void TScheme::SetDefaultRhythmScheme()
{
    SetRhythmScheme(DEFAULT_RHYTHM_SCHEME, false);
}

void TScheme::SetRhythmScheme(const dur_vector& durations, bool inOrder, bool)
{
    rhythmScheme = durations;
    // Only a set of allowed values may be sorted; in a sequence the order is the rhythm itself.
    if (!inOrder)
        std::sort(rhythmScheme.begin(), rhythmScheme.end());
    rhythmInOrder = inOrder;
    // A position that still fits the new scheme is kept, so replacing a scheme does not rewind it.
    // An empty scheme puts it at 0.
    if (rhythmPosition >= static_cast<int>(rhythmScheme.size()))
        rhythmPosition = 0;
}

int TScheme::PeekNextRhythmPosition() const
{
    return NextPosition(rhythmPosition, static_cast<int>(rhythmScheme.size()), rhythmInOrder);
}

void TScheme::AdvanceRhythmPosition()
{
    rhythmPosition = PeekNextRhythmPosition();
}

void TScheme::SeekRhythmPosition(int time, int start)
{
    if (!rhythmInOrder)
        return;
    // Rests count with their absolute length. With entries 60, -30, 90 from 0, time 90 selects
    // entry 2, while 75 lies inside the rest and selects 0. Time 180, the end of the scheme, also
    // gives 0, just as wrapping would.
    int begin = start;
    for (std::size_t i = 0; i < rhythmScheme.size(); ++i) {
        if (begin == time) {
            rhythmPosition = static_cast<int>(i);
            return;
        }
        begin += std::abs(rhythmScheme[i]);
    }
    rhythmPosition = 0;
}

int TScheme::SnapToRhythmSlot(int time, int start)
{
    if (!rhythmInOrder)
        return time;
    int begin = start;
    for (std::size_t i = 0; i < rhythmScheme.size(); ++i) {
        const int end = begin + std::abs(rhythmScheme[i]);
        // Spans include their begin but not their end, so a time on a boundary belongs to the
        // later entry. With 60, -30, 90 from 0, time 75 makes entry 1 current and returns 60; time
        // 200 makes entry 0 current and returns 200.
        if (time >= begin && time < end) {
            rhythmPosition = static_cast<int>(i);
            return begin;
        }
        begin = end;
    }
    rhythmPosition = 0;
    return time;
}

void TScheme::TakeRhythmSchemeFromMotive(const TMotive& motive, int time, int start)
{
    if (!rhythmInOrder)
        return;
    dur_vector rhythm;
    GetMotiveRhythm(motive, rhythm);
    // The scheme must be replaced before the seek, which measures the time against the new
    // entries.
    SetRhythmScheme(rhythm, true);
    SeekRhythmPosition(time, start);
}

void TScheme::SetDefaultTurnScheme()
{
    SetTurnScheme(DEFAULT_TURN_SCHEME, false);
}

void TScheme::SetTurnScheme(const std::vector<TURN_ROUND>& kinds, bool inOrder, bool)
{
    // Unlike the rhythm scheme, a set of turns is not sorted, because its order decides which kind
    // claims a shared pitch.
    turnScheme = kinds;
    turnInOrder = inOrder;
    if (turnPosition >= static_cast<int>(turnScheme.size()))
        turnPosition = 0;
}

int TScheme::PeekNextTurnPosition() const
{
    return NextPosition(turnPosition, static_cast<int>(turnScheme.size()), turnInOrder);
}

void TScheme::AdvanceTurnPosition()
{
    turnPosition = PeekNextTurnPosition();
}

void TScheme::ResetPositions()
{
    turnPosition = 0;
    rhythmPosition = 0;
}

void TScheme::StoreEditedMotive(const TMotive& motive)
{
    storedMotive = motive;
}

void TScheme::CollectChordCandidates(std::vector<TChord>& mainList, std::vector<TChord>& extraList, int threshold,
                                     const TKey& key_)
{
    mainList.clear();
    for (const TChord& chord : vocabulary) {
        if (!chord.IsUsableIn(key_))
            continue;
        // A chord lands in one list at most: reaching the threshold is enough for the main list
        // whatever followsAny says. With threshold 3, a chord of level 2 is kept only if
        // followsAny is set.
        if (chord.level >= threshold)
            mainList.push_back(chord);
        else if (chord.followsAny)
            extraList.push_back(chord);
    }
}

void TScheme::CollectNoteVariants(const std::list<TNote>& notes, const TChord& chord, bool useNextTurn,
                                  bool useNextRhythm, bool onBarLine, variant_set& candidates, const TMeasure& meter_,
                                  const TKey& key_, int position, int limit)
{
    // Only the addresses are kept, and they stay set after the return, so a collector called later
    // still reads the key and meter of this call.
    key = &key_;
    meter = &meter_;
    candidates.clear();
    const int room = limit - position;
    // A position without room takes no note.
    if (room <= 0)
        return;

    // A rest due in an in-order rhythm scheme is the only offer.
    if (rhythmInOrder && !rhythmScheme.empty()) {
        const int i = EntryIndex(rhythmPosition, static_cast<int>(rhythmScheme.size()), true, useNextRhythm);
        const int due = rhythmScheme[i];
        if (due < 0) {
            TScVariant rest;
            rest.pitch = REST_PITCH;
            // A rest longer than the room is cut to it and uses no entry.
            rest.durations.push_back(static_cast<DURATION>(std::max(due, -room)));
            // With 60 ticks of room, a due rest of -90 is offered as -60 with index -1, so the
            // entry is not used up; a due -30 is offered whole with its own index.
            rest.rhythmIndex = -due > room ? -1 : i;
            candidates.insert(rest);
            return;
        }
    }

    // Without a voiced chord there are no chord tones to choose by, so the mode is ignored and the
    // whole range is offered.
    if (!chord.IsVoiced()) {
        AddAllPitchesNoChord(candidates);
    } else if (mode == MODE_ALL) {
        AddAllPitches(chord, candidates);
    } else if (mode == MODE_TURNS) {
        // The first note of a measure must be a chord tone in this mode. The turn kinds apply only
        // inside the measure.
        if (onBarLine)
            AddChordTones(chord, candidates);
        else
            CollectTurnVariants(notes, chord, useNextTurn, candidates, position);
        // When no turn kind fits the notes before, chord tones keep the melody from getting stuck;
        // their index of -1 names no turn entry.
        if (candidates.empty())
            AddChordTones(chord, candidates);
    } else if (mode == MODE_WINDOW) {
        if (onBarLine) {
            AddAllPitches(chord, candidates);
        } else {
            TTurnVector before;
            CollectNotesBefore(before, notes, NOTES_BEFORE_COUNT, meter_, position);
            CollectWindowVariants(before, chord, candidates);
        }
        if (candidates.empty())
            AddAllPitches(chord, candidates);
    }

    // This has to follow the pitch collection, since it writes into the candidates already in the
    // set. The rest above has returned by then and keeps its own duration.
    AssignDurations(candidates, useNextRhythm, room);
    MarkRaisedLeadingNotes(candidates, key_);
}

void TScheme::CollectTurnVariants(const std::list<TNote>& notes, const TChord& chord, bool useNextTurn,
                                  variant_set& candidates, int position)
{
    TTurnVector before;
    CollectNotesBefore(before, notes, NOTES_BEFORE_COUNT, *meter, position);
    const int size = static_cast<int>(turnScheme.size());
    const auto serve = [&](int index) {
        const auto collector = turnCollectors.find(turnScheme[index]);
        if (collector != turnCollectors.end())
            (this->*collector->second)(before, chord, candidates, index);
    };
    // A sequence serves just the entry that is due, while a set serves every entry and merges the
    // results. Kinds without a collector add nothing.
    if (turnInOrder) {
        if (size > 0)
            serve(EntryIndex(turnPosition, size, true, useNextTurn));
    } else {
        for (int index = 0; index < size; ++index)
            serve(index);
    }
}

// One duration list and one rhythm entry, shared by every candidate.
void TScheme::AssignDurations(variant_set& candidates, bool useNextRhythm, int room) const
{
    dur_vector durations;
    int rhythmIndex = -1;
    if (rhythmScheme.empty()) {
        for (int duration = SIXTEENTH; duration <= room; duration += SIXTEENTH)
            durations.push_back(static_cast<DURATION>(duration));
    } else {
        rhythmIndex = EntryIndex(rhythmPosition, static_cast<int>(rhythmScheme.size()), rhythmInOrder, useNextRhythm);
        if (rhythmInOrder) {
            // An in-order entry is taken whole or not at all. With 60 ticks of room and 90 due,
            // the list stays empty and the fallback below offers 60.
            if (rhythmScheme[rhythmIndex] <= room)
                durations.push_back(rhythmScheme[rhythmIndex]);
        } else {
            for (DURATION duration : rhythmScheme)
                if (duration <= room)
                    durations.push_back(duration);
        }
    }
    // Room smaller than every allowed value is filled exactly: 20 ticks under the default scheme
    // give a duration of 20. The index goes back to -1 because no entry supplied that length.
    if (durations.empty()) {
        durations.push_back(static_cast<DURATION>(room));
        rhythmIndex = -1;
    }
    for (auto& [pitch, candidate] : candidates.byPitch) {
        candidate.durations = durations;
        candidate.rhythmIndex = rhythmIndex;
    }
}

void TScheme::Add(variant_set& candidates, int pitch, bool chordTone, int index) const
{
    candidates.insert(TScVariant(pitch, chordTone, index));
}

void TScheme::AddPitchRange(const TChord& chord, variant_set& candidates, int low, int high)
{
    // The upper bound is exclusive, and both ends are cut to the melody range of 13 to 34: a
    // request for 28 to 43 adds 28 to 34.
    for (int pitch = std::max(low, 13); pitch < std::min(high, 35); ++pitch)
        Add(candidates, pitch, IsChordTone(chord, pitch), -1);
}

void TScheme::AddAllPitches(const TChord& chord, variant_set& candidates)
{
    AddPitchRange(chord, candidates, 13, 35);
}

void TScheme::AddAllPitchesNoChord(variant_set& candidates)
{
    for (int pitch = 13; pitch <= 34; ++pitch)
        Add(candidates, pitch, true, -1);
}

void TScheme::AddChordTones(const TChord& chord, variant_set& candidates)
{
    for (int pitch : chord.GetChordTones(*key))
        if (IsPitchInRange(pitch))
            Add(candidates, pitch, true, -1);
}

void TScheme::CollectWindowVariants(const TTurnVector& before, const TChord& chord, variant_set& candidates)
{
    const TNote& p0 = NoteBefore(before, 0);
    const TNote& p1 = NoteBefore(before, 1);
    const bool p1Detached = !IsReal(p1) || !p1.isChordNote || std::abs(p1.pitch - p0.pitch) > 1;
    // A non-chord tone needs a chord tone a step away on one side. If the note before did not
    // provide it, the next one must: after chord tone 17 and non-chord 21, only chord tones at 20
    // or 22 qualify. After chord tone 20 and non-chord 21 the need is met, and the window of seven
    // steps either way, 14 to 28, is open.
    if (!p0.isChordNote && p1Detached)
        AddStepChordTones(chord, p0, candidates, 0, true, true, 1);
    else
        AddPitchRange(chord, candidates, p0.pitch - 7, p0.pitch + 8);
}

void TScheme::MarkRaisedLeadingNotes(variant_set& candidates, const TKey& key_)
{
    // The flag is written for every candidate, true or false, and depends on the pitch and key
    // alone, not on the chord.
    for (auto& [pitch, candidate] : candidates.byPitch)
        candidate.raised = key_.IsRaisedSeventh(pitch);
}
