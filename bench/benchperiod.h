#pragma once

#include "model/composition.h"

// A period for the benchmarks: by default 3/4 with a quarter upbeat and three
// flats. Every motive has two chords and its span full of notes: five in
// 3/4, eighths in other meters.
inline TPeriodData BenchPeriod(int sentences, int phrases, int motives, const TKey& key = TKey(-3, false),
                               const TMeasure& measure = TMeasure(3, 120), short upbeat = 120)
{
    TPeriodData period;
    period.key = key;
    period.measure = measure;
    period.upbeat = upbeat;
    for (int s = 0; s < sentences; ++s) {
        TSentenceData sentence;
        for (int p = 0; p < phrases; ++p) {
            TPhraseData phrase(motives, 5, key, measure, upbeat);
            for (TMotive& motive : phrase.motives) {
                const int start = motive.GetStartTime();
                if (measure.beats == 3 && measure.beatValue == 120 && upbeat == 120) {
                    motive.notes = {TNote(240, 24, 60), TNote(300, 25, 60), TNote(360, 27, 150), TNote(510, 26, 30),
                                    TNote(540, 25, 60)};
                } else {
                    for (int time = start; time + 60 <= motive.GetEndTime(); time += 60)
                        motive.notes.emplace_back(time, 24 + (time - start) / 60 % 4, 60);
                }
                TChord tonic = MakeTonicThreeChord();
                tonic.time = motive.GetMeasureCount() > 1 ? measure.GetLength() : 0;
                motive.chords = {MakeDominantThreeChord(), tonic};
            }
            sentence.phrases.push_back(phrase);
        }
        period.sentences.push_back(sentence);
    }
    return period;
}
