#include "engine/generator.h"

#include <algorithm>
#include <cstdlib>

#include "model/notelist.h"

namespace {

// The light of a measure the light scheme does not reach: the anchor of an
// empty measure.
constexpr int DEFAULT_LIGHT = 20;
constexpr int LOWEST_MELODY_STEP = 13;
constexpr int HIGHEST_MELODY_STEP = 34;

} // namespace

TMGenerator::TMGenerator(TKey key_, TMeasure meter_) : key(key_), meter(meter_)
{
    FillTurnWriters();
}

void TMGenerator::FillTurnWriters()
{
    turnWriters.emplace(TURN_CHORD_MOVE, &TMGenerator::WriteChordMove);
    turnWriters.emplace(TURN_NEIGHBOUR, &TMGenerator::WriteNeighbour);
    turnWriters.emplace(TURN_STEP_RUN, &TMGenerator::WriteStepRun);
    turnWriters.emplace(TURN_TWO_NONCHORD, &TMGenerator::WriteTwoNonChord);
    turnWriters.emplace(TURN_LEAP_NONCHORD, &TMGenerator::WriteLeapNonChord);
    turnWriters.emplace(TURN_STEP_LEAP, &TMGenerator::WriteStepLeap);
    turnWriters.emplace(TURN_NONCHORD_CHORD, &TMGenerator::WriteNonChordChord);
    turnWriters.emplace(TURN_SINGLE, &TMGenerator::WriteSingle);
}

void TMGenerator::Generate(const dur_vector& rhythmScheme, const std::vector<TTurnWithDirVector>& turnScheme,
                           const std::vector<TLight>& lightScheme, TMotive& motive)
{
    const int measureCount = motive.GetMeasureCount();
    const int length = meter.GetLength();
    // A meter without length has no measures to fill.
    if (static_cast<int>(turnScheme.size()) != measureCount || length <= 0)
        return;
    const int start = motive.GetStartTime();
    int position = start;
    const std::list<TNote> oldNotes = std::move(motive.notes);
    motive.notes.clear();
    // One position for the whole call: the scheme runs on across the bar line.
    int rhythmPosition = 0;
    // A measure without chord keeps its notes, which may be held across the
    // bar line: the measure after it is written from where they end.
    int heldUntil = start;
    for (int i = 0; i < measureCount; ++i) {
        const int bar = length * (position / length);
        const int end = std::min(start + length, bar + length);
        TTurnVector notes;
        const auto chord = FindChordAt(motive.chords, bar);
        if (chord == motive.chords.end()) {
            CollectNotesInMeasure(oldNotes, motive.measure, notes, position);
            heldUntil = NotesEnd(notes, heldUntil);
        } else {
            MakeMeasureRhythm(notes, std::max(position, heldUntil), end, rhythmScheme, rhythmPosition);
            if (!notes.empty()) {
                const std::size_t light = static_cast<std::size_t>(i);
                GenerateMeasure(notes, light < lightScheme.size() ? lightScheme[light].pitch : DEFAULT_LIGHT, *chord,
                                turnScheme[light]);
            }
        }
        motive.notes.insert(motive.notes.end(), notes.begin(), notes.end());
        position = bar + length;
    }
    MarkLeadingNoteSharps(motive.notes, key);
    motive.NotifyChanged();
}

// A cut entry is read again at the start of the next measure. Entries of
// length 0 are passed over; a scheme of nothing else gives no notes.
void TMGenerator::MakeMeasureRhythm(TTurnVector& notes, int from, int to, const dur_vector& rhythmScheme,
                                    int& rhythmPosition) const
{
    const int size = static_cast<int>(rhythmScheme.size());
    if (size == 0)
        return;
    if (rhythmPosition < 0 || rhythmPosition >= size)
        rhythmPosition = 0;
    const auto advance = [&] { rhythmPosition = rhythmPosition + 1 == size ? 0 : rhythmPosition + 1; };
    int emptyEntries = 0;
    while (from < to && emptyEntries < size) {
        const int entry = rhythmScheme[rhythmPosition];
        int length = std::abs(entry);
        if (length == 0) {
            advance();
            ++emptyEntries;
            continue;
        }
        emptyEntries = 0;
        if (length > to - from)
            length = to - from;
        else
            advance();
        if (entry > 0)
            notes.emplace_back(from, 0, static_cast<short>(length));
        from += length;
    }
}

// A turn kind without a writer, a measure without turns and a writer that
// places nothing all fall back to repeating the previous pitch.
void TMGenerator::GenerateMeasure(TTurnVector& notes, int lightPitch, const TChord& chord,
                                  const TTurnWithDirVector& turns)
{
    if (notes.empty())
        return;
    notes[0].pitch = FindStartPitch(chord, lightPitch);
    const int count = static_cast<int>(notes.size());
    int index = 1;
    std::size_t turn = 0;
    while (index < count) {
        int written = 0;
        if (!turns.empty()) {
            const TTurnRoundWithDir& current = turns[turn];
            const auto writer = turnWriters.find(current.kind);
            if (writer != turnWriters.end())
                written = (this->*writer->second)(notes, chord, index, current);
            turn = turn + 1 == turns.size() ? 0 : turn + 1;
        }
        if (written == 0)
            written = WriteRepeat(notes, chord, index, TTurnRoundWithDir(TURN_CHORD_MOVE));
        index += written;
    }
}

int TMGenerator::FindStartPitch(const TChord& chord, int target) const
{
    const std::vector<int> tones = chord.GetChordTones(key);
    if (tones.empty())
        return std::clamp(target, LOWEST_MELODY_STEP, HIGHEST_MELODY_STEP);
    const auto tone = std::lower_bound(tones.begin(), tones.end(), target);
    if (tone == tones.end())
        return tones[tones.size() / 2];
    if (*tone > HIGHEST_MELODY_STEP && tone != tones.begin())
        return *std::prev(tone);
    if (*tone < LOWEST_MELODY_STEP && std::next(tone) != tones.end())
        return *std::next(tone);
    return *tone;
}
