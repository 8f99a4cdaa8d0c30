#pragma once

#include <gtest/gtest.h>

#include "midiport/player.h"
#include "platform/midi/recording.h"

// A test whose MIDI goes to a recorder: `port` is open on the recorder's
// device 0 for the whole test.
class RecordingPortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMidiSystemForTests(&recorder);
        port.Open(0);
    }
    void TearDown() override
    {
        port.Close();
        SetMidiSystemForTests(nullptr);
    }

    TRecordingMidiSystem recorder;
    TPlayer port;
};
