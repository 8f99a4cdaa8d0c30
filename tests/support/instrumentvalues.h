#pragma once

#include "playback/instruments.h"

// Every value of a set of instruments away from its default: programs 10-14,
// drum keys 40 and 41, volumes 1-6, and each mute flag turned over.
inline void ChangeEveryValue(TInstrumentConf& conf)
{
    conf.melodyProgram = 10;
    conf.chordProgram = 11;
    conf.bassProgram = 12;
    conf.editMelodyProgram = 13;
    conf.editChordProgram = 14;
    conf.drumKey = 40;
    conf.upBeatDrumKey = 41;
    conf.melodyVolume = 1;
    conf.chordVolume = 2;
    conf.bassVolume = 3;
    conf.editMelodyVolume = 4;
    conf.editChordVolume = 5;
    conf.drumVolume = 6;
    conf.muteMelody = true;
    conf.muteChord = true;
    conf.muteBass = true;
    conf.muteDrum = false;
}
