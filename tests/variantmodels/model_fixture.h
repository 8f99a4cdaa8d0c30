#pragma once

#include <deque>
#include <list>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "model/chords.h"
#include "model/key.h"
#include "model/measure.h"
#include "model/motives.h"
#include "model/notes.h"
#include "services/services.h"

// A row of motives as the period strip would hand them to a variant model:
// each motive follows the one before it, is shown by a canvas that records
// what the motive tells it, and the main window's side of the models is a
// recording assistant. Canvases and assistant write into one log, so a test
// sees the order of snapshots, changes and scrolling.
namespace chooser_test {

// In A minor the tonic triad's melody steps are 13, 15, 18, 20, 22, 25, ...;
// the dominant (E, G sharp, B) has 15, 17, 19, 22, 24, 26, ...
inline const TKey A_MINOR(0, true);
inline const TMeasure TWO_FOUR(2, 120);
inline constexpr int L = 240;

inline TChord Tonic(int time, TVoices voices = {25, 20, 15, 4})
{
    TChord chord = MakeTonicThreeChord();
    chord.time = time;
    chord.SetVoices(voices);
    return chord;
}

inline TChord Dominant(int time, TVoices voices = {24, 19, 15, 1})
{
    TChord chord = MakeDominantThreeChord();
    chord.time = time;
    chord.SetVoices(voices);
    return chord;
}

inline TChord Subdominant(int time, TVoices voices = {25, 21, 16, 0})
{
    TChord chord = MakeSubdominantThreeChord();
    chord.time = time;
    chord.SetVoices(voices);
    return chord;
}

// A note as (start, duration), at a pitch that does not matter.
struct Span
{
    int time;
    int duration;
    bool operator==(const Span&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Span& span)
{
    return out << "(" << span.time << "," << span.duration << ")";
}

inline std::list<TNote> Notes(const std::vector<Span>& spans, int pitch = 20)
{
    std::list<TNote> notes;
    for (const Span& span : spans)
        notes.emplace_back(span.time, pitch, static_cast<short>(span.duration));
    return notes;
}

inline std::vector<Span> Spans(const std::list<TNote>& notes)
{
    std::vector<Span> spans;
    for (const TNote& note : notes)
        spans.push_back({note.time, note.duration});
    return spans;
}

// Chord times, type names and sopranos, as the tests compare chord lists.
struct ChordShape
{
    int time;
    std::string type;
    int soprano;
    bool operator==(const ChordShape&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ChordShape& shape)
{
    return out << "{" << shape.time << ", " << shape.type << ", " << shape.soprano << "}";
}

inline std::vector<ChordShape> Shapes(const std::list<TChord>& chords)
{
    std::vector<ChordShape> shapes;
    for (const TChord& chord : chords)
        shapes.push_back({chord.time, chord.typeName, chord.voices[0]});
    return shapes;
}

inline ChordShape Shape(const TChord& chord)
{
    return {chord.time, chord.typeName, chord.voices[0]};
}

class TPeriodDouble;

// The canvas of one motive: logs every notification and keeps the state the
// undo history would store at each snapshot.
class TCanvasDouble final : public TMotiveListener
{
public:
    TCanvasDouble(TPeriodDouble& period, TMotive& motive, std::string name)
        : period(period),
          motive(motive),
          name(std::move(name))
    {
        motive.listener = this;
    }

    void MotiveChanged() override;
    void InsertPositionChanged(int ticks) override;
    void MotiveAboutToChange() override;

    TPeriodDouble& period;
    TMotive& motive;
    std::string name;
    std::vector<TMotive> snapshots;
};

class TPeriodDouble : public TVariantModelAsistent
{
public:
    // count motives of the meter and upbeat, in A minor; motive i's context
    // is motive i - 1 (kind 4), the first's kind 0 with an upbeat, else 1.
    explicit TPeriodDouble(int count, short upbeat = 0)
    {
        for (int i = 0; i < count; ++i) {
            motives.emplace_back(A_MINOR, TWO_FOUR, upbeat);
            canvases.emplace_back(*this, motives.back(), "M" + std::to_string(i));
            TMotiveAndListenerPair pair;
            pair.motive = i > 0 ? &motives[i - 1] : nullptr;
            pair.previousMotive = pair.motive;
            if (i > 0)
                pair.kind = CONTEXT_SAME_SENTENCE;
            else
                pair.kind = upbeat != 0 ? CONTEXT_FIRST_WITH_UPBEAT : CONTEXT_FIRST_WITHOUT_UPBEAT;
            contexts[&motives.back()] = pair;
        }
    }

    TMotive& operator[](int i) { return motives[i]; }

    std::string Name(const TMotive* motive) const
    {
        for (const TCanvasDouble& canvas : canvases)
            if (&canvas.motive == motive)
                return canvas.name;
        return motive == nullptr ? "null" : "?";
    }

    TMotiveAndListenerPair GetMotiveContext(TMotive* motive) override { return contexts.at(motive); }
    TMotive* GetNextMotive(TMotive* motive) override { return Neighbour(motive, 1); }
    TMotive* GetPreviousMotive(TMotive* motive) override { return Neighbour(motive, -1); }
    void MoveInsertPositionToMotiveStart(TMotive* motive) override
    {
        log.push_back("insert position to start of " + Name(motive));
    }
    void SetInsertPosition(TMotive* motive, int ticks) override
    {
        log.push_back("insert position " + Name(motive) + " " + std::to_string(ticks));
    }
    void ScrollMotiveBesideFloatingForm(TMotive* motive, TMotive* other) override
    {
        log.push_back("scroll " + Name(motive) + " from " + Name(other));
    }
    void StoreEditedMotive(TMotive* motive) override { log.push_back("store " + Name(motive)); }
    void TakeRhythmSchemeFromMotive(TMotive* motive, int time, int start) override
    {
        log.push_back("rhythm of " + Name(motive) + " " + std::to_string(time) + " " + std::to_string(start));
    }
    void SeekRhythmPosition(int time, int start) override
    {
        log.push_back("seek " + std::to_string(time) + " " + std::to_string(start));
    }

    std::deque<TMotive> motives;
    std::deque<TCanvasDouble> canvases;
    std::map<TMotive*, TMotiveAndListenerPair> contexts;
    std::vector<std::string> log;

private:
    TMotive* Neighbour(TMotive* motive, int step)
    {
        for (std::size_t i = 0; i < motives.size(); ++i)
            if (&motives[i] == motive) {
                const long long j = static_cast<long long>(i) + step;
                return j >= 0 && j < static_cast<long long>(motives.size()) ? &motives[j] : nullptr;
            }
        return nullptr;
    }
};

inline void TCanvasDouble::MotiveChanged()
{
    period.log.push_back(name + " changed");
}

inline void TCanvasDouble::InsertPositionChanged(int ticks)
{
    period.log.push_back(name + " position " + std::to_string(ticks));
}

inline void TCanvasDouble::MotiveAboutToChange()
{
    period.log.push_back(name + " snapshot");
    snapshots.push_back(motive);
}

} // namespace chooser_test
