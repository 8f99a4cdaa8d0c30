#pragma once

// The round trip of documents under the program's own edits: a document the
// reader takes, in any element order and over whatever period was open
// before, gets the automatic chord choice, a development and the drop of a
// result onto a cell; every result must be a motive a document may hold
// (FindMotiveFault), with no draw on the way that broke that rule, and what
// is then saved must open again as the same period, every motive with the
// key, meter and upbeat it had. Documents are drawn from bytes, so the unit
// tests (from a pseudo-random stream) and the fuzz target (from libFuzzer's
// inputs) walk the same space.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scheme.h"
#include "model/composition.h"
#include "model/utilities.h"
#include "platform/conversion.h"
#include "platform/random.h"
#include "platform/xmldocument.h"
#include "views/chordchoice.h"
#include "views/developmentmethods.h"

// Choices drawn from bytes in order; once the bytes run out every choice is 0.
// A choice of fewer than 257 values takes one byte (the byte modulo the
// count), a larger one two or more (most significant first), a single value
// none. The drawing code makes each draw a statement of its own, never two
// in the arguments of one call, whose order is the compiler's: an input must
// give the same document (and a seed of the fuzz target the document it was
// written for) whatever the compiler.
class TByteDraws
{
public:
    TByteDraws(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    // 0 to count - 1.
    int Pick(int count)
    {
        unsigned value = 0;
        for (int range = 1; range < count; range *= 256)
            value = value * 256 + (at < size ? data[at++] : 0);
        return count > 0 ? static_cast<int>(value % static_cast<unsigned>(count)) : 0;
    }
    bool OneIn(int count) { return Pick(count) == 0; }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

namespace round_trip {

// Beat values a document may name, as numbers or duration names; the longer
// ones give measures beyond the model's limit now and then.
const std::vector<std::string> BEAT_VALUES = {"SIXTEENTH", "EIGHTH", "QUARTER", "30", "60", "120", "90", "HALF"};
const std::vector<std::string> DURATIONS = {"SIXTEENTH", "EIGHTH", "QUARTER", "HALF", "90", "180", "150", "30", "45"};

struct TDrawnMeter
{
    int beats = 2;
    int beatValue = 120;
    int upbeat = 0;
    int Length() const { return beats * beatValue; }
};

inline int BeatValueTicks(const std::string& text)
{
    return TextToDuration(text);
}

inline std::string Attribute(const std::string& name, const std::string& value)
{
    return " " + name + "=\"" + value + "\"";
}

// A time on the grid inside the motive's measures, now and then past them.
inline int DrawTime(TByteDraws& draws, const TDrawnMeter& meter, int grid)
{
    const int span = (meter.upbeat != 0 ? 2 : 1) * meter.Length();
    const int places = draws.OneIn(16) ? span / grid + 4 : span / grid;
    return draws.Pick(std::max(places, 1)) * grid;
}

inline std::string DrawMotive(TByteDraws& draws, const TDrawnMeter& meter, const std::vector<TChord>& vocabulary)
{
    std::string text = "<MOTIVE>";
    if (!draws.OneIn(3)) {
        text += "<CHORDS>";
        for (int i = draws.Pick(3); i > 0; --i) {
            const TChord& chord = vocabulary[static_cast<std::size_t>(draws.Pick(static_cast<int>(vocabulary.size())))];
            text += "<CHORD" + Attribute("CHORD_TYPE", chord.typeName)
                    + Attribute("TIME", std::to_string(DrawTime(draws, meter, meter.Length())));
            for (const char* voice : {"BASS", "TENOR", "ALT", "SOPRANO"})
                text += Attribute(voice, std::to_string(draws.OneIn(4) ? -1 : draws.Pick(42)));
            text += "/>";
        }
        text += "</CHORDS>";
    }
    text += "<NOTES>";
    for (int i = draws.Pick(7); i > 0; --i) {
        const int time = DrawTime(draws, meter, draws.OneIn(16) ? 10 : 30);
        const int pitch = draws.Pick(43) - 1;
        const std::string& duration =
            DURATIONS[static_cast<std::size_t>(draws.Pick(static_cast<int>(DURATIONS.size())))];
        const bool sharp = draws.OneIn(4);
        const bool outsideChord = draws.OneIn(3);
        text += "<NOTE" + Attribute("TIME", std::to_string(time)) + Attribute("PITCH", std::to_string(pitch))
                + Attribute("DURATION", duration) + Attribute("SIGN", sharp ? "SHARP" : "NONE")
                + Attribute("CHORDING_NOTE", outsideChord ? "NO" : "YES") + "/>";
    }
    return text + "</NOTES></MOTIVE>";
}

inline std::string DrawSentence(TByteDraws& draws, const TDrawnMeter& meter, const std::vector<TChord>& vocabulary)
{
    static const char* const SUFFIXES[] = {"A", "B", "C", "A1", "B1", "A2"};
    std::string text = "<SENTENCE>";
    for (int p = draws.Pick(2) + 1; p > 0; --p) {
        text += "<PHRASE" + Attribute("SUFFIX", SUFFIXES[draws.Pick(6)]) + ">";
        for (int m = draws.Pick(3) + 1; m > 0; --m)
            text += DrawMotive(draws, meter, vocabulary);
        text += "</PHRASE>";
    }
    return text + "</SENTENCE>\n";
}

} // namespace round_trip

// A document whose MEASURE, KEY, MOTIVE_TYPE, TEMP and SENTENCE elements come
// in any order, each element kind any number of times. Notes and chords are
// placed for the meter and upbeat the document ends up with (the last ones it
// names), now and then past them.
inline std::string DrawDocument(TByteDraws& draws, const std::vector<TChord>& vocabulary)
{
    using namespace round_trip;
    enum Element { MEASURE, KEY, MOTIVE_TYPE, TEMP, SENTENCE, ELEMENT_KINDS };
    std::vector<int> order;
    for (int i = draws.Pick(9) + 1; i > 0; --i)
        order.push_back(draws.Pick(ELEMENT_KINDS));

    // The meter the document ends with: drawn first, written by the last
    // MEASURE and MOTIVE_TYPE elements; earlier ones name others.
    TDrawnMeter last;
    const std::string finalBeatValue =
        BEAT_VALUES[static_cast<std::size_t>(draws.Pick(static_cast<int>(BEAT_VALUES.size())))];
    last.beats = draws.Pick(draws.OneIn(16) ? 5 : 3) + 1;
    last.beatValue = BeatValueTicks(finalBeatValue);
    last.upbeat = draws.OneIn(2) ? 0 : draws.Pick(std::max(last.Length() / 30, 1)) * 30;
    std::size_t lastMeasure = order.size();
    std::size_t lastUpbeat = order.size();
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] == MEASURE)
            lastMeasure = i;
        if (order[i] == MOTIVE_TYPE)
            lastUpbeat = i;
    }

    std::string text = "<PERIOD>\n";
    for (std::size_t i = 0; i < order.size(); ++i) {
        switch (order[i]) {
        case MEASURE:
            if (i == lastMeasure)
                text += "<MEASURE" + Attribute("BEATS_PER_MEASURE", std::to_string(last.beats))
                        + Attribute("BEAT_VALUE", finalBeatValue) + "/>\n";
            else {
                const int beats = draws.Pick(4) + 1;
                const std::string& beatValue =
                    BEAT_VALUES[static_cast<std::size_t>(draws.Pick(static_cast<int>(BEAT_VALUES.size())))];
                text += "<MEASURE" + Attribute("BEATS_PER_MEASURE", std::to_string(beats))
                        + Attribute("BEAT_VALUE", beatValue) + "/>\n";
            }
            break;
        case KEY: {
            const bool minor = draws.OneIn(2);
            const int sign = draws.Pick(15) - 7;
            text +=
                "<KEY" + Attribute("LAD", minor ? "MINOR" : "MAJOR") + Attribute("SIGN", std::to_string(sign)) + "/>\n";
            break;
        }
        case MOTIVE_TYPE:
            text += "<MOTIVE_TYPE"
                    + Attribute("VALUE", std::to_string(i == lastUpbeat ? last.upbeat : draws.Pick(12) * 30)) + "/>\n";
            break;
        case TEMP:
            text += "<TEMP" + Attribute("VALUE", std::to_string(draws.Pick(101) + 50)) + "/>\n";
            break;
        default:
            text += DrawSentence(draws, last, vocabulary);
        }
    }
    return text + "</PERIOD>";
}

// A period as the program may hold one before a document is opened: a key,
// meter, upbeat and tempo of an earlier document.
inline void DrawOpenPeriod(TByteDraws& draws, TPeriodData& period)
{
    static constexpr int BEAT_TICKS[] = {30, 60, 120};
    const int sign = draws.Pick(15) - 7;
    period.key = TKey(sign, draws.OneIn(2));
    const int beats = draws.Pick(3) + 1;
    period.measure = TMeasure(beats, BEAT_TICKS[draws.Pick(3)]);
    period.upbeat = static_cast<std::int16_t>(draws.Pick(period.measure.GetLength() / 30) * 30);
    period.tempo = draws.Pick(101) + 50;
}

// The document read into the period; false, with the period as it was and
// the reader's reason, when the reader refuses it.
inline bool ReadDocumentText(const std::string& text, TPeriodData& period, std::string* reason = nullptr)
{
    TXmlDocument document;
    try {
        document.LoadFromText(text);
        period.ReadXml(document.DocumentElement());
        return true;
    } catch (const TXmlError& error) {
        if (reason)
            *reason = error.what();
    } catch (const TConversionError& error) {
        if (reason)
            *reason = error.what();
    } catch (const TDocumentError& error) {
        if (reason)
            *reason = error.what();
    }
    return false;
}

inline std::string WriteDocumentText(const TPeriodData& period)
{
    std::ostringstream out;
    period.WriteXml(out, 0);
    return out.str();
}

// The motives of the period in strip order, with the sentence each is in.
struct TCell
{
    TMotive* motive;
    std::size_t sentence;
};

inline std::vector<TCell> CollectCells(TPeriodData& period)
{
    std::vector<TCell> cells;
    for (std::size_t s = 0; s < period.sentences.size(); ++s)
        for (TPhraseData& phrase : period.sentences[s].phrases)
            for (TMotive& motive : phrase.motives)
                cells.push_back({&motive, s});
    return cells;
}

// What the period strip tells the chord choice about a cell's neighbour.
inline TMotiveAndListenerPair NeighbourContext(const std::vector<TCell>& cells, std::size_t index)
{
    TMotiveAndListenerPair context;
    const TMotive& own = *cells[index].motive;
    if (index == 0) {
        context.kind = own.GetMeasureCount() == 1 ? CONTEXT_FIRST_WITHOUT_UPBEAT : CONTEXT_FIRST_WITH_UPBEAT;
        return context;
    }
    TMotive* previous = cells[index - 1].motive;
    context.previousMotive = previous;
    context.kind = CONTEXT_NO_PREVIOUS;
    const bool complete = previous->HasAllChords();
    if (cells[index - 1].sentence == cells[index].sentence) {
        if (complete) {
            context.motive = previous;
            context.kind = CONTEXT_SAME_SENTENCE;
        }
    } else if (complete && own.GetMeasureCount() != 1) {
        context.motive = previous;
        context.kind = CONTEXT_OTHER_SENTENCE;
    }
    return context;
}

// The edits of a user who opens the document: chords chosen automatically
// for some cells, one development of a cell by a method of
// DEVELOPMENT_METHODS and a drop of one of its results onto a cell, which
// takes it as the cell does (a motive the cell may not hold is refused).
// Answers what was done; sets fault when the development drew a result that
// breaks the rule of what a motive may hold, even one drawn again
// (RejectedResultCount), or offers one.
inline std::string EditAsTheProgramDoes(TByteDraws& draws, TPeriodData& period, TScheme& scheme, std::string& fault)
{
    const std::vector<TCell> cells = CollectCells(period);
    if (cells.empty())
        return "no edits";
    std::string done = "chords chosen for cells";
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (!draws.OneIn(3)) {
            ChooseChordsForMotive(*cells[i].motive, scheme, NeighbourContext(cells, i));
            done += " " + std::to_string(i);
        }
    const int count = static_cast<int>(cells.size());
    const int source = draws.Pick(count);
    const int method = draws.Pick(DEVELOPMENT_METHOD_COUNT);
    const int rejectedBefore = RejectedResultCount();
    const std::vector<TMotive> results =
        DevelopResults(DEVELOPMENT_METHODS[static_cast<std::size_t>(method)],
                       *cells[static_cast<std::size_t>(source)].motive, scheme.vocabulary);
    done += "; method " + std::to_string(method) + " on cell " + std::to_string(source);
    if (const int rejected = RejectedResultCount() - rejectedBefore; rejected != 0)
        fault = "net drew " + std::to_string(rejected) + " results again that break the rule";
    for (std::size_t i = 0; i < results.size() && fault.empty(); ++i)
        if (const char* reason = FindMotiveFault(results[i]))
            fault = "result " + std::to_string(i) + " is no motive a document may hold (" + reason + ")";
    if (!results.empty()) {
        const int target = draws.Pick(count);
        const int result = draws.Pick(static_cast<int>(results.size()));
        TMotive& cell = *cells[static_cast<std::size_t>(target)].motive;
        const TMotive& dropped = results[static_cast<std::size_t>(result)];
        const bool taken = MayHoldContent(cell, dropped);
        if (taken)
            cell.CopyContent(dropped);
        done += ", result " + std::to_string(result) + (taken ? " dropped" : " refused") + " on cell "
                + std::to_string(target);
    }
    return done;
}

inline std::string DescribeMotiveSettings(const TMotive& motive)
{
    return std::to_string(motive.measure.beats) + "/" + std::to_string(motive.measure.beatValue) + " upbeat "
           + std::to_string(motive.upbeat) + " key " + std::to_string(motive.key.GetSign())
           + (motive.key.IsMinor() ? " minor" : " major");
}

// Opens a drawn document over a drawn period, edits it, saves it and opens
// the saved text over another drawn period. Empty when the document was
// refused or came back as it was saved; otherwise what went wrong, with the
// documents. Sets accepted when the reader took the document.
inline std::string FindRoundTripFault(TByteDraws& draws, TScheme& scheme, bool& accepted)
{
    TPeriodData period;
    DrawOpenPeriod(draws, period);
    const std::string opened = DrawDocument(draws, scheme.vocabulary);
    accepted = ReadDocumentText(opened, period);
    if (!accepted)
        return {};
    SeedRandom(static_cast<unsigned>(draws.Pick(65536)));
    std::string fault;
    const std::string edits = EditAsTheProgramDoes(draws, period, scheme, fault);

    const std::string saved = WriteDocumentText(period);
    const std::string documents = "\nedits: " + edits + "\nopened:\n" + opened + "\nsaved:\n" + saved;
    if (!fault.empty())
        return "the development's " + fault + documents;
    TPeriodData back;
    DrawOpenPeriod(draws, back);
    std::string reason;
    if (!ReadDocumentText(saved, back, &reason))
        return "the saved document does not open (" + reason + ")" + documents;
    if (WriteDocumentText(back) != saved)
        return "the saved document opens as another" + documents;
    const std::vector<TCell> before = CollectCells(period);
    const std::vector<TCell> after = CollectCells(back);
    for (std::size_t i = 0; i < before.size(); ++i) {
        const TMotive& edited = *before[i].motive;
        const TMotive& reopened = *after[i].motive;
        if (!(edited.key == reopened.key) || edited.measure.beats != reopened.measure.beats
            || edited.measure.beatValue != reopened.measure.beatValue || edited.upbeat != reopened.upbeat)
            return "motive " + std::to_string(i) + " was " + DescribeMotiveSettings(edited) + " and opens as "
                   + DescribeMotiveSettings(reopened) + documents;
    }
    return {};
}
