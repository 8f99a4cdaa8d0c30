#include "selftest/effecttest.h"

#include "model/motives.h"
#include "model/notelist.h"
#include "platform/random.h"

bool CheckMotiveValid(const TMotive& motive)
{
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
        if (note.time / length != end / length && end % length != 0)
            return false;
        if (end > start + length)
            return false;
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
        TChord chord = vocabulary[Random() % vocabulary.size()];
        chord.time = i * meter.GetLength();
        chords.push_back(chord);
    }
}

void FillMotiveRandomChords(const std::vector<TChord>& vocabulary, TMotive& motive)
{
    FillRandomChords(vocabulary, motive.chords, motive.GetMeasureCount(), motive.measure);
}
