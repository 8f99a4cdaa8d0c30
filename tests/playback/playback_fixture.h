#pragma once

#include <gtest/gtest.h>

#include <list>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "midiport/player.h"
#include "model/chords.h"
#include "model/motives.h"
#include "platform/midi/recording.h"
#include "playback/instruments.h"
#include "playback/motiveplayer.h"
#include "support/recordingport.h"

// C major: staff step 21 sounds MIDI 62, step 22 MIDI 64.
inline const TKey C_MAJOR(0, false);
inline const TMeasure TWO_FOUR(2, 120);

// The tonic C E G C of C major and the dominant B G D G, as staff steps.
inline const TVoices TONIC_VOICES{27, 24, 22, 13};
inline const TVoices DOMINANT_VOICES{26, 24, 21, 10};

inline TChord Chord(const TVoices& voices)
{
    TChord chord = MakeTonicThreeChord();
    chord.SetVoices(voices);
    return chord;
}

inline TMotive Motive(short upbeat, std::list<TNote> notes, std::list<TChord> chords, int id = -1)
{
    TMotive motive(C_MAJOR, TWO_FOUR, upbeat);
    motive.notes = std::move(notes);
    motive.chords = std::move(chords);
    motive.id = id;
    return motive;
}

// The worked example: 2/4, no upbeat, one chord, quarter notes at 0 and 120
// on MIDI 62 and 64.
inline TMotive TwoQuarters(int id = -1)
{
    return Motive(0, {TNote(0, 21, 120), TNote(120, 22, 120)}, {Chord(TONIC_VOICES)}, id);
}

// "on 1 72 90": kind, channel, note and velocity of a channel message.
inline std::string MessageText(const std::vector<std::uint8_t>& bytes)
{
    const char* kind = (bytes.at(0) & 0xF0) == 0x90 ? "on" : (bytes.at(0) & 0xF0) == 0x80 ? "off" : "other";
    return std::string(kind) + " " + std::to_string(bytes[0] & 0x0F) + " " + std::to_string(bytes.at(1)) + " "
           + std::to_string(bytes.at(2));
}

// "240 off 1 72 90", with " #i" after a melody note's index.
inline std::string UnitText(const TPlayUnit& unit)
{
    std::string text = std::to_string(unit.time) + (unit.isNoteOn ? " on " : " off ") + std::to_string(unit.channel)
                       + " " + std::to_string(unit.note) + " " + std::to_string(unit.velocity);
    if (unit.noteIndex != -1)
        text += " #" + std::to_string(unit.noteIndex);
    return text;
}

inline std::vector<std::string> ScheduleText(const std::list<TPlayUnit>& schedule)
{
    std::vector<std::string> texts;
    for (const TPlayUnit& unit : schedule)
        texts.push_back(UnitText(unit));
    return texts;
}

// Every call, in order, as text; safe to call from any thread.
class TListenerLog : public TMotivePlayerListener
{
public:
    void NoteStarted(int motiveNumber, int noteIndex) override
    {
        Add("NoteStarted " + std::to_string(motiveNumber) + " " + std::to_string(noteIndex));
    }
    void NoteStopped(int motiveNumber, int noteIndex) override
    {
        Add("NoteStopped " + std::to_string(motiveNumber) + " " + std::to_string(noteIndex));
    }
    void MotiveStarted() override { Add("MotiveStarted"); }
    void MotiveFinished() override { Add("MotiveFinished"); }

    std::vector<std::string> Calls()
    {
        std::lock_guard guard(mutex);
        return calls;
    }
    std::vector<std::string> TakeCalls()
    {
        std::lock_guard guard(mutex);
        return std::exchange(calls, {});
    }

private:
    void Add(std::string call)
    {
        std::lock_guard guard(mutex);
        calls.push_back(std::move(call));
    }

    std::mutex mutex;
    std::vector<std::string> calls;
};
