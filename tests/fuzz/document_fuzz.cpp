// Fuzz target of the ".ptt" reader: any bytes either fail to load, are
// refused with a conversion or document error that leaves the period as it
// was, or give a period that keeps the model's limits, writes out and reads
// back to the same document, and that the note-list helpers and the chord
// choice handle.

#include <cstdint>
#include <sstream>
#include <string>

#include "model/composition.h"
#include "model/notelist.h"
#include "platform/conversion.h"
#include "platform/xmldocument.h"

namespace {

bool ReadDocument(const std::string& text, TPeriodData& period)
{
    TXmlDocument document;
    try {
        document.LoadFromText(text);
        period.ReadXml(document.DocumentElement());
    } catch (const TXmlError&) {
        return false;
    } catch (const TConversionError&) {
        return false;
    } catch (const TDocumentError&) {
        return false;
    }
    return true;
}

std::string WriteDocument(const TPeriodData& period)
{
    std::ostringstream out;
    period.WriteXml(out, 0);
    return out.str();
}

void Exercise(TMotive& motive)
{
    dur_vector rhythm;
    GetMotiveRhythm(motive, rhythm);
    for (int position = motive.GetStartTime() - 30; position <= motive.GetEndTime(); position += 30) {
        int moved = position;
        FindRhythmIndexAt(motive, moved);
        std::vector<TNote> notes;
        CollectMeasureNotes(motive, notes, position);
        CollectNotesBefore(notes, motive.notes, 3, motive.measure, position);
        FindNoteFrom(motive.notes, position);
        FindChordFrom(motive.chords, position);
    }
    UpdateChordingFlags(motive);
    MarkLeadingNoteSharps(motive.notes, motive.key);

    TVoices previous{-1, -1, -1, -1};
    for (TChord& chord : motive.chords) {
        chord.BuildArrangements(motive.key, 13, 34);
        chord.FilterArrangements(previous, motive.key, 13, 34);
        chord.SetBassReference(previous[3], false);
        chord.ChooseArrangementNear(previous[0] == -1 ? 25 : previous[0]);
        previous = chord.voices;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TPeriodData period;
    const std::string empty = WriteDocument(period);
    if (!ReadDocument(std::string(reinterpret_cast<const char*>(data), size), period)) {
        // A refused document leaves the period as it was.
        if (WriteDocument(period) != empty)
            __builtin_trap();
        return 0;
    }

    const std::string written = WriteDocument(period);
    TPeriodData back;
    if (!ReadDocument(written, back) || WriteDocument(back) != written)
        __builtin_trap();

    for (TSentenceData& sentence : period.sentences)
        for (TPhraseData& phrase : sentence.phrases)
            for (TMotive& motive : phrase.motives)
                Exercise(motive);
    return 0;
}
