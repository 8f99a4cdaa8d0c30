#pragma once

#include <memory>

#include "model/chords.h"
#include "model/key.h"
#include "model/notes.h"

class TBaseService;
class TVariantModel;

// What the chooser sounds while the pointer passes over candidates: one
// chord, one note and one metronome click at a time on the editing channels
// of the port, each silenced before the next one sounds. The chord and the
// note are sent in the model's key and silenced in the key they were sent
// in. Runs on the user-interface thread.
class TAudition
{
public:
    // The model is the chooser's, looked at anew each time; null while the
    // chooser is closed, when nothing new sounds.
    TAudition(TBaseService* service, const std::unique_ptr<TVariantModel>& model);

    void SoundChord(const TChord& chord);
    void SilenceChord();
    // A rest only silences.
    void SoundNote(const TNote& note);
    void SilenceNote();
    // The upbeat drum key on a bar line, the drum key elsewhere.
    void SoundClick(bool barStart);
    void SilenceClick();
    // The chord that leads to the model's position: that of the measure
    // before on a bar line; otherwise, in chord editing, the measure before
    // the position's measure, in note editing the position's measure.
    void SoundChordBeforePosition();
    // The note that ends at the model's position, while notes are edited.
    void SoundNoteBeforePosition();
    // The chord of the measure when the position is on a bar line.
    void SoundChordAtMeasureStart();
    // The chord of the position's measure.
    void SoundChordOfMeasure();
    // Forgets the sounding note and click without silencing them, as a new
    // opening of the chooser does.
    void ForgetNoteAndClick();

    // The note that ends at the model's position (or sounds before the
    // motive's start); pitch -1 when none.
    TNote GetNoteBeforePosition() const;
    // What sounds now.
    const TChord& GetSoundingChord() const { return soundingChord; }
    const TNote& GetSoundingNote() const { return soundingNote; }

private:
    void SoundChordAt(int time);

    TBaseService* service;
    const std::unique_ptr<TVariantModel>& model;
    TChord soundingChord;
    TNote soundingNote;
    // The keys the sounding chord and note were sent in, for their note-offs.
    TKey soundingKey{0, false};
    TKey soundingNoteKey{0, false};
    int clickVelocity = 0;
    int clickKey = -1;
};
