/*
 * Keeps one MIDI output and sends it notes, programs and volumes as packed short messages. A
 * device number of -1 goes with a null handle: Close resets both and Take sets both, so sending
 * tests the number alone.
 */
#include "midiport/player.h"

#include <algorithm>

#include "platform/failure.h"

TPlayer::~TPlayer()
{
    Close();
}

void TPlayer::Open(int number)
{
    Close();
    Take(OpenDevice(number), number);
}

std::unique_ptr<TMidiOutDevice> TPlayer::OpenDevice(int number)
{
    // The number is stored in 16 bits, so anything above 32767 is refused before it is narrowed.
    if (number < 0 || number > INT16_MAX)
        return nullptr;
    return GetMidiSystem().OpenOutput(number);
}

void TPlayer::Take(std::unique_ptr<TMidiOutDevice> device, int number)
{
    // Closed before the check, so a refused device leaves the port closed.
    Close();
    if (!device || number < 0 || number > INT16_MAX)
        throw TOperationFailed{};
    handle = std::move(device);
    deviceNumber = static_cast<std::int16_t>(number);
}

void TPlayer::Close()
{
    handle.reset();
    deviceNumber = -1;
}

std::uint32_t TPlayer::PackShortMessage(int command, int channel, int data1, int data2)
{
    // The command's low four bits must be zero to hold the channel. Command 0x90, channel 9, note
    // 60 and velocity 100 give 0x643C99.
    const auto status = static_cast<std::uint32_t>(command | std::clamp(channel, 0, 15));
    return status | static_cast<std::uint32_t>(std::clamp(data1, 0, 127)) << 8
           | static_cast<std::uint32_t>(std::clamp(data2, 0, 127)) << 16;
}

void TPlayer::Send(std::uint32_t message)
{
    if (deviceNumber == -1)
        return;
    handle->SendShortMessage(message);
}

void TPlayer::SendNoteOn(short channel, short note, short velocity)
{
    Send(PackShortMessage(0x90, channel, note, velocity));
}

void TPlayer::SendNoteOff(short channel, short note, short velocity)
{
    Send(PackShortMessage(0x80, channel, note, velocity));
}

void TPlayer::SendProgramChange(short channel, short program)
{
    Send(PackShortMessage(0xC0, channel, program, 0));
}

void TPlayer::SendVolume(short channel, short volume)
{
    // Controller 7 is the channel volume.
    Send(PackShortMessage(0xB0, channel, 7, volume));
}

void TPlayer::SendGMSystemOn()
{
    if (deviceNumber == -1)
        return;
    // A system exclusive message of six bytes, too long for the packed form.
    handle->SendLongMessage({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
}
