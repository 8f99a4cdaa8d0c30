// Writes a small period as a standard MIDI file at the path given, for the
// check with an independent MIDI reader (check_midi_file.py).
//
// G minor (two flats), 2/4, upbeat 60, tempo 100, one sentence of one phrase
// of four cells: a motive, a motive whose first chord continues the chord
// before it, an empty cell, and the first motive again.

#include <cstdio>

#include "model/composition.h"
#include "model/messagebundle.h"
#include "model/utilities.h"
#include "playback/instruments.h"
#include "playback/midifile.h"

namespace {

TChord Chord(const TVoices& voices)
{
    TChord chord = MakeTonicThreeChord();
    chord.SetVoices(voices);
    return chord;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: midi_export_sample file.mid\n");
        return 2;
    }
    const TKey key(-2, true);
    const TMeasure measure(2, 120);
    const short upbeat = 60;
    // G Bb D with G in the bass, and D F# A with D in the bass.
    const TChord tonic = Chord({26, 24, 21, 10});
    const TChord dominant = Chord({25, 23, 21, 7});

    TPeriodData period;
    period.key = key;
    period.measure = measure;
    period.upbeat = upbeat;
    period.tempo = 100;
    TSentenceData sentence;
    sentence.phrases.emplace_back(4, 5, key, measure, upbeat);
    period.sentences.push_back(sentence);
    auto& motives = period.sentences[0].phrases[0].motives;
    motives[0].notes = {TNote(180, 21, 60), TNote(240, 24, 120), TNote(360, 26, 60)};
    motives[0].chords = {tonic, dominant};
    motives[1].notes = {TNote(180, 25, 60), TNote(240, 23, 180)};
    motives[1].chords = {dominant, tonic};
    motives[3] = motives[0];

    std::vector<const TMotive*> cells;
    for (const TSentenceData& s : period.sentences)
        for (const TPhraseData& phrase : s.phrases)
            for (const TMotive& motive : phrase.motives)
                cells.push_back(&motive);
    if (WriteMidiFile(argv[1], period, cells, TInstrumentConf()))
        return 0;
    const TEngMessageBundle bundle;
    ShowSaveError(&bundle, argv[1]);
    return 1;
}
