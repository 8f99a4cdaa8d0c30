/*
 * Sends one chord, one note and one metronome click to the service's player and remembers each, so
 * that the matching note-off can follow later. The three are independent: sounding one does not
 * silence the others. A chord without voices, NO_PITCH and a click key of -1 mean that nothing
 * sounds, so silencing twice sends nothing more. Methods that start from the model's position work
 * out a time or a note and hand it to the sounding methods.
 */
#include "chooser/audition.h"

#include "midiport/player.h"
#include "model/commonconsts.h"
#include "model/notelist.h"
#include "playback/instruments.h"
#include "services/services.h"
#include "variantmodels/variantmodel.h"

TAudition::TAudition(TBaseService* service, const std::unique_ptr<TVariantModel>& model)
    : service(service),
      model(model)
{}

void TAudition::SoundChord(const TChord& chord)
{
    // Checked before the silencing: a chord whose voices already sound rings on without a new
    // attack, and with no model the old chord stays.
    if (model == nullptr || soundingChord.HasVoices(chord.voices))
        return;
    SilenceChord();
    soundingChord = chord;
    soundingKey = model->GetKey();
    soundingChord.SendNoteOn(service->GetPlayer(), soundingKey);
}

void TAudition::SilenceChord()
{
    if (!soundingChord.IsVoiced())
        return;
    // Uses the stored chord and key, not the model's, so it also works once the model is gone.
    soundingChord.SendNoteOff(service->GetPlayer(), soundingKey);
    soundingChord.ClearVoices();
}

void TAudition::SoundNote(const TNote& note)
{
    // Done before the checks, so that the old note also ends when there is no model.
    SilenceNote();
    if (model == nullptr || note.IsRest())
        return;
    soundingNote = note;
    soundingNoteKey = model->GetKey();
    soundingNote.SendNoteOn(service->GetPlayer(), soundingNoteKey);
}

void TAudition::SilenceNote()
{
    if (soundingNote.pitch == NO_PITCH)
        return;
    soundingNote.SendNoteOff(service->GetPlayer(), soundingNoteKey);
    soundingNote.pitch = NO_PITCH;
}

void TAudition::SoundClick(bool barStart)
{
    SilenceClick();
    TInstrumentConf* instruments = service->GetInstrumentConf();
    TPlayer* player = service->GetPlayer();
    if (instruments == nullptr || player == nullptr)
        return;
    clickKey = barStart ? instruments->upBeatDrumKey : instruments->drumKey;
    clickVelocity = barStart ? VELOCITY_METRONOME_BAR_START : VELOCITY_METRONOME;
    player->SendNoteOn(CHANNEL_METRONOME, static_cast<short>(clickKey), static_cast<short>(clickVelocity));
}

void TAudition::SilenceClick()
{
    if (clickKey == -1)
        return;
    if (TPlayer* player = service->GetPlayer())
        player->SendNoteOff(CHANNEL_METRONOME, static_cast<short>(clickKey), static_cast<short>(clickVelocity));
    clickKey = -1;
}

void TAudition::SoundChordAt(int time)
{
    // The callers have already checked the model for null.
    const std::list<TChord>& chords = model->GetChords();
    const auto chord = FindChordAt(chords, time);
    if (chord == chords.end())
        SilenceChord();
    else
        SoundChord(*chord);
}

void TAudition::SoundChordBeforePosition()
{
    if (model == nullptr)
        return;
    const TMeasure& measure = model->GetMeasure();
    const int position = model->GetPosition();
    const int length = measure.GetLength();
    const bool onBarLine = measure.IsWholeMeasures(position);
    int time;
    // With a length of 64, position 128 on a bar line gives 64 in both modes. Position 160 rounds
    // down to 128, which gives 64 in chord mode and 128 in note mode.
    if (model->IsChordMode())
        time = onBarLine ? position - length : measure.RoundDownToMeasure(position) - length;
    else
        time = onBarLine ? position - length : measure.RoundDownToMeasure(position);
    SoundChordAt(time);
}

void TAudition::SoundNoteBeforePosition()
{
    if (model == nullptr || model->IsChordMode())
        return;
    const TNote note = GetNoteBeforePosition();
    if (note.pitch != NO_PITCH)
        SoundNote(note);
}

void TAudition::SoundChordAtMeasureStart()
{
    if (model == nullptr)
        return;
    const int position = model->GetPosition();
    if (model->GetMeasure().IsWholeMeasures(position))
        SoundChordAt(position);
}

void TAudition::SoundChordOfMeasure()
{
    if (model == nullptr)
        return;
    SoundChordAt(model->GetMeasure().RoundDownToMeasure(model->GetPosition()));
}

void TAudition::ForgetNoteAndClick()
{
    soundingNote.pitch = NO_PITCH;
    clickKey = -1;
}

TNote TAudition::GetNoteBeforePosition() const
{
    if (model == nullptr)
        return TNote();
    const int position = model->GetPosition();
    if (position == model->GetStartPosition()) {
        const TNote preceding = model->GetPrecedingNote();
        if (preceding.pitch != NO_PITCH)
            return preceding;
    }
    for (const TNote& note : model->GetNotes()) {
        // A note at 32 with duration 16 matches position 48 but not 40; the first match is
        // returned.
        if (note.time + note.duration == position)
            return note;
    }
    return TNote();
}
