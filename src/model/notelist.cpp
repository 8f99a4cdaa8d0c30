/*
 * Works on the time-ordered note and chord lists of a motive: it turns them into rhythms, finds
 * entries by time, gathers the notes of a measure and sets flags on notes. For a rhythm,
 * BuildRhythm walks the notes and passes each gap to AppendRestGap, which cuts it at a bar line
 * and lets AppendRests choose the rest lengths; FindRhythmIndexAt then maps a position onto the
 * result. The functions share no state and do not sort, so callers must keep the lists in time
 * order. Only UpdateChordingFlags notifies a motive's listener.
 */
#include "model/notelist.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>

#include "model/key.h"
#include "model/motives.h"

namespace {

// Rest lengths in the order they are tried.
constexpr int REST_LENGTHS[] = {480, 240, 210, 180, 150, 120, 90, 60, 30};

// The probe time of the lower-bound searches, which find a note or chord one
// tick early as well.
int ProbeTime(int position)
{
    // INT_MIN has no predecessor, and subtracting from it would overflow.
    return position > INT_MIN ? position - 1 : position;
}

// List is deduced as const or not, so one body serves both FindNoteFrom overloads with the
// matching iterator type.
template <typename List>
auto LowerBoundNote(List& notes, int position)
{
    TNote probe;
    probe.time = ProbeTime(position);
    return std::lower_bound(notes.begin(), notes.end(), probe, CompareNotesByTime);
}

template <typename List>
auto LowerBoundChord(List& chords, int position)
{
    TChord probe(1, 3, 0);
    probe.time = ProbeTime(position);
    return std::lower_bound(chords.begin(), chords.end(), probe, CompareChordsByTime);
}

template <typename List>
auto FindChordWithTime(List& chords, int time)
{
    // A linear search for the exact time, without the one-tick tolerance of the lower-bound
    // searches.
    return std::find_if(chords.begin(), chords.end(), [time](const TChord& chord) { return chord.time == time; });
}

} // namespace

void GetMotiveRhythm(const TMotive& motive, dur_vector& rhythm)
{
    const int start = motive.GetStartTime();
    const int length = motive.measure.GetLength();
    BuildRhythm(motive.notes, rhythm, start, length, start + length);
}

void BuildRhythm(const std::list<TNote>& notes, dur_vector& rhythm, int start, int measureLength, int end)
{
    rhythm.clear();
    // Wider than int, so that adding lengths near the top of the range cannot overflow.
    long long position = start;
    auto note = notes.begin();
    while (note != notes.end() && position < end && note->time < end) {
        // Negative values mean rests in a rhythm, so a length of zero or less must not get in as a
        // note.
        if (note->duration <= 0) {
            ++note;
            continue;
        }
        // A gap before the note comes out negative; the difference is kept
        // in 16 bits like every duration.
        const auto value = position == note->time ? note->duration : static_cast<DURATION>(position - note->time);
        // A gap does not advance the note; the next pass finds the position at the note's time and
        // enters it. One note at 240 of length 240 between 0 and 960 gives -240, then 240, and the
        // rest after the loop adds -480.
        if (value < 0) {
            AppendRestGap(value, static_cast<int>(position), measureLength, rhythm);
            position -= value;
        } else {
            if (value > 0)
                rhythm.push_back(value);
            position += value;
            ++note;
        }
    }
    // Fills up to the end, which is the whole span when there are no notes.
    if (position < end)
        AppendRestGap(static_cast<int>(position - end), static_cast<int>(position), measureLength, rhythm);
}

void BuildRhythmFromNotes(const std::vector<TNote>& notes, dur_vector& rhythm, int start, int measureLength, int end)
{
    BuildRhythm(std::list<TNote>(notes.begin(), notes.end()), rhythm, start, measureLength, end);
}

void AppendRestGap(int gap, int position, int measureLength, dur_vector& rhythm)
{
    // Widened before the sign is dropped, because the absolute value of INT_MIN does not fit an
    // int.
    const long long length = std::llabs(static_cast<long long>(gap));
    // Without a measure length there is no bar line to split at, and the divisions below would
    // divide by zero.
    if (measureLength <= 0) {
        AppendRests(rhythm, static_cast<int>(length));
        return;
    }
    const long long gapEnd = position + length;
    const long long firstBar = measureLength * (position / measureLength);
    const long long lastBar = measureLength * (gapEnd / measureLength);
    if (firstBar == lastBar) {
        AppendRests(rhythm, static_cast<int>(length));
        return;
    }
    // With L = 960 a gap from 720 to 1680 becomes rests for 240 up to the bar line at 960 and
    // rests for 720 after it. A gap that ends exactly on a bar line has no second part.
    AppendRests(rhythm, static_cast<int>(lastBar - position));
    if (gapEnd != lastBar)
        AppendRests(rhythm, static_cast<int>(gapEnd - lastBar));
}

void AppendRests(dur_vector& rhythm, int length)
{
    long long left = std::llabs(static_cast<long long>(length));
    for (int rest : REST_LENGTHS) {
        if (left == 0)
            break;
        // A length of 390 gives -240 and -150; a length of 1000 gives -480, -480 and -30, and the
        // last 10 ticks are dropped.
        rhythm.insert(rhythm.end(), static_cast<std::size_t>(left / rest), static_cast<DURATION>(-rest));
        left %= rest;
    }
}

int FindRhythmIndexAt(const TMotive& motive, int& position)
{
    dur_vector rhythm;
    GetMotiveRhythm(motive, rhythm);
    long long start = motive.GetStartTime();
    for (std::size_t i = 0; i < rhythm.size(); ++i) {
        // Rests are negative, so their size is taken for the span. In the rhythm -240, 240, -480
        // from 0, position 300 lies in [240, 480): the index is 1 and the position becomes 240.
        const long long end = start + std::abs(rhythm[i]);
        if (position >= start && position < end) {
            position = static_cast<int>(start);
            return static_cast<int>(i);
        }
        start = end;
    }
    return -1;
}

std::list<TNote>::iterator FindNoteFrom(std::list<TNote>& notes, int position)
{
    return LowerBoundNote(notes, position);
}

std::list<TNote>::const_iterator FindNoteFrom(const std::list<TNote>& notes, int position)
{
    return LowerBoundNote(notes, position);
}

std::list<TChord>::iterator FindChordFrom(std::list<TChord>& chords, int position)
{
    return LowerBoundChord(chords, position);
}

std::list<TChord>::const_iterator FindChordFrom(const std::list<TChord>& chords, int position)
{
    return LowerBoundChord(chords, position);
}

std::list<TChord>::iterator FindChordAt(std::list<TChord>& chords, int time)
{
    return FindChordWithTime(chords, time);
}

std::list<TChord>::const_iterator FindChordAt(const std::list<TChord>& chords, int time)
{
    return FindChordWithTime(chords, time);
}

void CollectMeasureNotes(const TMotive& motive, std::vector<TNote>& out, int position)
{
    CollectNotesInMeasure(motive.notes, motive.measure, out, position);
}

void CollectNotesInMeasure(const std::list<TNote>& notes, TMeasure measure, std::vector<TNote>& out, int position)
{
    // The span is half-open, so a note on the next bar line belongs to the next measure. The whole
    // list is scanned, and out keeps what it already held.
    const long long bar = measure.RoundDownToMeasure(position);
    const long long nextBar = bar + measure.GetLength();
    for (const TNote& note : notes)
        if (note.time >= bar && note.time < nextBar)
            out.push_back(note);
}

int NotesEnd(const std::vector<TNote>& notes, int from)
{
    int end = from;
    for (const TNote& note : notes)
        end = std::max(end, note.time + note.duration);
    return end;
}

void CollectNotesBefore(std::vector<TNote>& out, std::list<TNote> notes, int count, TMeasure measure, int position)
{
    auto place = notes.end();
    // Leaves place at the first note at or after the position, so the loop below starts with the
    // note just before it.
    while (place != notes.begin() && std::prev(place)->time >= position)
        --place;
    const int bar = measure.RoundDownToMeasure(position);
    std::vector<TNote> result;
    for (int i = 0; i < count; ++i) {
        if (place == notes.begin()) {
            result.emplace_back();
            continue;
        }
        --place;
        // A note of an earlier measure uses up a slot as a default note. With L = 960, position
        // 1440 and count 3, notes at 480, 960 and 1200 give 1200, 960 and a default note.
        if (measure.RoundDownToMeasure(place->time) == bar)
            result.push_back(*place);
        else
            result.emplace_back();
    }
    out = std::move(result);
}

void UpdateChordingFlags(TMotive& motive)
{
    if (motive.chords.empty())
        return;
    for (TNote& note : motive.notes) {
        const auto chord = FindChordFrom(motive.chords, motive.measure.RoundDownToMeasure(note.time));
        // The notes are in time order, so when no chord is left for this one, none is left for
        // those after it; their flags stay as they were.
        if (chord == motive.chords.end())
            break;
        note.isChordNote = chord->IsChordTone(note.pitch, motive.key);
    }
    motive.NotifyChanged();
}

void MarkLeadingNoteSharps(std::list<TNote>& notes, const TKey& key)
{
    // Assigned for each note, so a sharp left from another key is cleared as well.
    for (TNote& note : notes)
        note.isSharp = key.IsRaisedSeventh(note.pitch);
}

void ClearNoteHighlights(std::list<TNote>& notes)
{
    for (TNote& note : notes)
        note.isHighlighted = false;
}

void StoreChordByTime(std::list<TChord>& chords, const TChord& chord)
{
    if (chords.empty()) {
        chords.push_back(chord);
    } else if (chords.size() == 1) {
        // A list grows only while it holds at most one chord, which fits the one or two measures a
        // motive touches. A chord at 0 goes in front of an only chord at 960.
        TChord& only = chords.front();
        if (only.time == chord.time)
            only = chord;
        else if (only.time < chord.time)
            chords.push_back(chord);
        else
            chords.push_front(chord);
    } else {
        const auto same = FindChordAt(chords, chord.time);
        if (same != chords.end())
            *same = chord;
    }
}

bool IsPitchInRange(int step)
{
    return step >= 13 && step <= 34;
}

int Gcd(int a, int b)
{
    // Euclid's algorithm: 12 and 18 become 6 and 12, then 0 and 6, giving 6. A zero argument
    // yields the other one. The sign is not normalised: Gcd(-4, 8) is -4.
    while (a != 0) {
        // b % -1 is 0, but for INT_MIN the machine traps on it.
        const int remainder = a == -1 ? 0 : b % a;
        b = a;
        a = remainder;
    }
    return b;
}

int GcdOfArray(const int* values, int count)
{
    if (count <= 0)
        return 0;
    // Folding the first value in again leaves it unchanged, so a single value comes back as it is.
    int divisor = values[0];
    for (int i = 0; i < count; ++i)
        divisor = Gcd(divisor, values[i]);
    return divisor;
}

std::int32_t PackNoteMessage(std::int16_t noteIndex, std::int16_t canvasId, std::int16_t motiveNumber)
{
    // Shifting happens on unsigned values, where bits pushed out at the top are simply dropped.
    // Note 5, canvas 2 and motive 3 give 5 + 512 + 196608 = 197125.
    const auto widen = [](std::int16_t value) { return static_cast<std::uint32_t>(std::int32_t{value}); };
    return static_cast<std::int32_t>(widen(noteIndex) | widen(canvasId) << 8 | widen(motiveNumber) << 16);
}
