#pragma once

#include "model/composition.h"

// A period for the benchmarks: 3/4 with a quarter upbeat, three flats,
// every motive with five notes and two chords.
inline TPeriodData BenchPeriod(int sentences, int phrases, int motives)
{
    const TKey key(-3, false);
    const TMeasure measure(3, 120);
    const short upbeat = 120;
    TPeriodData period;
    period.key = key;
    period.measure = measure;
    period.upbeat = upbeat;
    for (int s = 0; s < sentences; ++s) {
        TSentenceData sentence;
        for (int p = 0; p < phrases; ++p) {
            TPhraseData phrase(motives, 5, key, measure, upbeat);
            for (TMotive& motive : phrase.motives) {
                motive.notes = {TNote(240, 24, 60), TNote(300, 25, 60), TNote(360, 27, 150), TNote(510, 26, 30),
                                TNote(540, 25, 60)};
                TChord tonic = MakeTonicThreeChord();
                tonic.time = 360;
                motive.chords = {MakeDominantThreeChord(), tonic};
            }
            sentence.phrases.push_back(phrase);
        }
        period.sentences.push_back(sentence);
    }
    return period;
}
