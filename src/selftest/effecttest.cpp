/*
 * Stress-tests motive generation and the development panels with random input, using
 * CheckMotiveValid as the judge of each motive. A cycle generates one motive, then repeatedly
 * feeds it to a random panel and takes one of that panel's results as the next input, so effects
 * pile up on one another. The result flag is passed by reference through the whole run and only
 * ever turns from true to false. An invalid motive throws out of its cycle to the loop in
 * RunEffectGenerationTest, which stops there and still saves the text gathered so far.
 */
#include "selftest/effecttest.h"

#include <sstream>
#include <stdexcept>

#include "engine/generator.h"
#include "engine/scheme.h"
#include "model/motives.h"
#include "model/notelist.h"
#include "platform/programdir.h"
#include "platform/random.h"
#include "platform/textfile.h"
#include "selftest/randomschemes.h"
#include "views/developmentarea.h"
#include "views/effectpanel.h"
#include "views/harmpanels.h"

bool CheckMotiveValid(const TMotive& motive)
{
    // Rests are not exempt here: a rest must carry a pitch in range too.
    for (const TNote& note : motive.notes)
        if (!IsPitchInRange(note.pitch))
            return false;
    int previousEnd = 0;
    const int start = motive.GetStartTime();
    const int length = motive.measure.GetLength();
    for (const TNote& note : motive.notes) {
        if (!note.IsRest() && note.isSharp != motive.key.IsRaisedSeventh(note.pitch))
            return false;
        if (note.time < start)
            return false;
        const int end = note.time + note.duration;
        // A note that reaches another measure passes only if it ends on a bar line. With a length
        // of 120, a note at 90 lasting 30 ends at 120 and passes (120 % 120 is 0); lasting 60 it
        // ends at 150 and fails.
        if (note.time / length != end / length && end % length != 0)
            return false;
        // The span is one measure length counted from the start, not from a bar line: with a start
        // of 90 and a length of 120, notes may run to 210.
        if (end > start + length)
            return false;
        // Notes may touch or leave a gap; only an overlap or a step back in time fails.
        if (note.time < previousEnd)
            return false;
        previousEnd = end;
    }
    return true;
}

void FillRandomChords(const std::vector<TChord>& vocabulary, std::list<TChord>& chords, int n, TMeasure meter)
{
    chords.clear();
    for (int i = 0; i < n; ++i) {
        // The vocabulary must not be empty, since its size is the divisor. The chord is a copy, so
        // setting its time leaves the vocabulary as it was.
        TChord chord = vocabulary[Random() % vocabulary.size()];
        chord.time = i * meter.GetLength();
        chords.push_back(chord);
    }
}

void FillMotiveRandomChords(const std::vector<TChord>& vocabulary, TMotive& motive)
{
    FillRandomChords(vocabulary, motive.chords, motive.GetMeasureCount(), motive.measure);
}

namespace {

constexpr int PANEL_COUNT = TDevelopmentArea::PANEL_COUNT;
// Panels from this index on develop under the analysed harmony.
constexpr int FIRST_RELATIVE_PANEL = TDevelopmentArea::REL_SEQUENCE_UP;
constexpr int ACCEPTS_PER_CYCLE = 20;
constexpr int MORE_PER_CYCLE = 5;
constexpr int RHYTHM_SCHEME_LENGTH = 10;

// Indexed by the same number as the panels vector, so both must keep the same order or the report
// names the wrong panel.
const char* const PANEL_NAMES[PANEL_COUNT] = {
    "sequenceUpPanel", "sequenceDownPanel", "variationPanel",      "repeatPanel",           "piecePanel",
    "rythmPanel",      "otherEffectPanel",  "harmSequenceUpPanel", "harmSequenceDownPanel", "harmRepeatPanel",
    "harmPiecePanel",  "harmRhythtPanel",   "harmOtherPanel",
};

// Twenty eighths, seven quarters, seven dotted quarters, the longer notes
// and two rests.
const std::vector<DURATION> GENERATION_RHYTHM_POOL = {
    30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30,  30,  30,  30,  30,  30,  30,  60,
    60, 60, 60, 60, 60, 60, 90, 90, 90, 90, 90, 90, 90, 120, 150, 180, 210, 240, -30, -60,
};

// A motive that breaks the notation rules ends the test.
struct TInvalidMotive
{
};

// Writes the three results of the panel, each checked; the first invalid
// one ends the test.
void ReportResults(std::ostream& report, std::ostream& console, TEffectMotivePanel* panel, int r, int i, bool& result)
{
    for (int j = 0; j < RESULT_COUNT; ++j) {
        const TMotive& motive = panel->GetHolder(j)->motive;
        report << "Result:\n"
               << "r=" << r << " i=" << i << " j=" << j;
        motive.PrintDebug(report);
        const bool valid = CheckMotiveValid(motive);
        result = result && valid;
        report << "result=" << (result ? 1 : 0) << "\n\n";
        // Thrown only after the motive and its verdict are in the report, so the offending motive
        // is the last one written.
        if (!valid) {
            console << "Warning";
            throw TInvalidMotive();
        }
    }
}

// One cycle: a random motive, twenty developments of it and its results,
// then five more of random panels.
void RunEffectCycle(const std::vector<TEffectMotivePanel*>& panels, std::ostream& report, std::ostream& console, int r,
                    bool& result)
{
    static constexpr int BEATS[] = {2, 3};
    static constexpr int BEAT_VALUES[] = {30, 60, 120};
    const int beats = BEATS[Random() % 2];
    const TMeasure meter(beats, BEAT_VALUES[Random() % 3]);
    const dur_vector rhythm = DrawRhythmScheme(RHYTHM_SCHEME_LENGTH, GENERATION_RHYTHM_POOL);
    // A multiple of 30 shorter than one measure: a length of 120 gives 120 / 30 = 4 choices, 0,
    // 30, 60 or 90. A nonzero upbeat needs turns and lights for two measures.
    const int upbeat = Random() % (meter.GetLength() / 30) * 30;
    const int measures = upbeat != 0 ? 2 : 1;
    const std::vector<TTurnWithDirVector> turns = DrawTurnScheme(measures);
    // Gives 1 to 7 or -1 to -7; zero is never drawn.
    int sign = Random() % 7 + 1;
    if (Random() % 2 == 1)
        sign = -sign;
    const bool minor = Random() % 2 == 1;
    const TKey key(sign, minor);
    TMotive motive(key, meter);
    // The upbeat and the chords are put into the motive before Generate receives it.
    motive.SetUpbeat(static_cast<short>(upbeat));
    const std::vector<TLight> lights = DrawLightScheme(measures);
    const TScheme scheme;
    FillMotiveRandomChords(scheme.vocabulary, motive);
    TMGenerator(key, meter).Generate(rhythm, turns, lights, motive);

    report << "Check generation\n";
    motive.PrintDebug(report);
    if (!CheckMotiveValid(motive)) {
        result = false;
        console << "Warning";
        throw TInvalidMotive();
    }
    report << "result=" << (result ? 1 : 0) << "\n\n";

    for (int i = 0; i < ACCEPTS_PER_CYCLE; ++i) {
        const int p = Random() % PANEL_COUNT;
        TEffectMotivePanel* panel = panels[static_cast<std::size_t>(p)];
        report << "Panel: " << PANEL_NAMES[p] << "->acceptMotive()\n";
        motive.PrintDebug(report);
        report << "\n\n";
        panel->ApplyEffect(motive);
        // These panels get a second pass: after the plain effect they receive one random chord per
        // measure and regenerate, and only the results of that pass are checked.
        if (p >= FIRST_RELATIVE_PANEL) {
            std::list<TChord> chords;
            FillRandomChords(scheme.vocabulary, chords, motive.GetMeasureCount(), motive.measure);
            report << "Panel: " << PANEL_NAMES[p] << "->fillPanels()\n";
            motive.PrintDebug(report);
            report << "\n\n";
            if (auto* relative = dynamic_cast<THarmEffectPanel*>(panel)) {
                relative->HandleEditStarting(nullptr);
                relative->SetResultChords(chords);
                relative->RegenerateFromHarmony();
            }
        }
        ReportResults(report, console, panel, r, i, result);
        // One of the three checked results, copied out of the panel, becomes the input of the next
        // step.
        motive = TMotive(panel->GetHolder(Random() % RESULT_COUNT)->motive);
    }
    // No motive is handed over here; the panel works from what it already holds. The index i
    // restarts at 0, so in the report the "moreEffect" heading tells these results from the
    // earlier ones.
    for (int i = 0; i < MORE_PER_CYCLE; ++i) {
        const int p = Random() % PANEL_COUNT;
        TEffectMotivePanel* panel = panels[static_cast<std::size_t>(p)];
        report << "Panel: " << PANEL_NAMES[p] << "->moreEffect()\n";
        panel->Regenerate();
        ReportResults(report, console, panel, r, i, result);
    }
}

} // namespace

std::string GetEffectReportPath()
{
    // No separator is added, so the folder string has to end with one.
    return GetProgramDir() + "effects.txt";
}

bool RunEffectGenerationTest(const std::vector<TEffectMotivePanel*>& panels, int cycles, std::ostream& console)
{
    // Panels are picked by an index from 0 to 12, so a shorter vector would be read past its end.
    if (panels.size() != PANEL_COUNT)
        throw std::invalid_argument("The effect test needs the thirteen development panels.");
    // The report is made whole first and then saved, so a place that cannot
    // take it keeps what it held.
    std::ostringstream report;
    bool result = true;
    for (int r = 0; r < cycles; ++r) {
        try {
            // The handler below catches everything, so an exception from a panel counts as a
            // failed test and does not keep the report from being saved.
            RunEffectCycle(panels, report, console, r, result);
        } catch (...) {
            result = false;
            console << "Warning";
            break;
        }
    }
    // Reached after a failure as well as after a full run. With zero cycles an empty report is
    // saved and the test returns true.
    if (!SaveFileAtomically(GetEffectReportPath(), report.str()))
        throw std::runtime_error("Unable to write the effect report\n" + GetEffectReportPath());
    return result;
}
