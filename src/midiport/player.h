#pragma once

#include <cstdint>
#include <memory>

#include "platform/midi/output.h"

// MIDI channels (counted from 0, as in the status byte).
inline constexpr int CHANNEL_MELODY = 0;
inline constexpr int CHANNEL_CHORD = 1;
inline constexpr int CHANNEL_BASS = 2;
inline constexpr int CHANNEL_EDIT_MELODY = 3;
inline constexpr int CHANNEL_EDIT_CHORD = 4;
inline constexpr int CHANNEL_METRONOME = 9;

// Velocities.
inline constexpr int VELOCITY_MELODY = 105;
inline constexpr int VELOCITY_MELODY_BAR_START = 110;
inline constexpr int VELOCITY_CHORD = 90;
inline constexpr int VELOCITY_BASS = 110;
inline constexpr int VELOCITY_EDIT_NOTE = 80;
inline constexpr int VELOCITY_EDIT_CHORD_FIRST = 100;
inline constexpr int VELOCITY_EDIT_CHORD_INNER = 80;
inline constexpr int VELOCITY_EDIT_CHORD_BASS = 120;
inline constexpr int VELOCITY_METRONOME = 80;
inline constexpr int VELOCITY_METRONOME_BAR_START = 100;

// The timer period in milliseconds for 15 ticks is TEMPO_DELAY_BASE minus the
// tempo; the MIDI file's tempo comes from the same difference.
inline constexpr int TEMPO_DELAY_BASE = 200;

// The program's one MIDI output port. Every send does nothing while no device
// is open, so the program works silently without one. Data bytes are clamped
// to 0..127 and channels to 0..15 before they are packed.
class TPlayer
{
public:
    TPlayer() = default;
    ~TPlayer();
    TPlayer(const TPlayer&) = delete;
    TPlayer& operator=(const TPlayer&) = delete;

    // Closes the open device first; throws TOperationFailed when the device
    // does not open, leaving the port closed.
    void Open(int deviceNumber);
    // The slow half of Open, callable on any thread: the device opened, or
    // null when it does not open.
    static std::unique_ptr<TMidiOutDevice> OpenDevice(int deviceNumber);
    // The other half, on the port's own thread: closes the open device first
    // and takes the given one under its number; a null device leaves the
    // port closed and throws TOperationFailed.
    void Take(std::unique_ptr<TMidiOutDevice> device, int deviceNumber);
    void Close();
    int GetDeviceNumber() const { return deviceNumber; }

    void SendNoteOn(short channel, short note, short velocity);
    void SendNoteOff(short channel, short note, short velocity);
    void SendProgramChange(short channel, short program);
    void SendVolume(short channel, short volume);
    void SendGMSystemOn();

    // status | data1 << 8 | data2 << 16, with the data clamped.
    static std::uint32_t PackShortMessage(int command, int channel, int data1, int data2);

private:
    void Send(std::uint32_t message);

    std::unique_ptr<TMidiOutDevice> handle;
    std::int16_t deviceNumber = -1;
};
