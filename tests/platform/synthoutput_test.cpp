#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/midi/fluidsynth.h"
#include "support/soundoutputs.h"

// The synthesizer playing into a sound output that takes samples at a sound
// card's pace (SDL2's dummy output) while two threads send it notes: its
// output thread renders them, falls quiet after them, wakes for the next
// ones, and stops with the device.
TEST(SynthesizerOutput, PlaysNotesOfTwoThreadsWhileItsOutputRuns)
{
    const TOnlySdlAudio paced("dummy");
    {
        TFluidSynthDevice synth(true);
        ASSERT_TRUE(synth.IsOpen()) << synth.GetProblem();
        const auto play = [&synth](int channel) {
            for (int note = 60; note < 72; ++note) {
                synth.SendShortMessage(0x90 | channel | note << 8 | 100 << 16);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                synth.SendShortMessage(0x80 | channel | note << 8);
            }
        };
        for (int round = 0; round < 2; ++round) {
            std::vector<std::thread> players;
            for (int channel : {0, 1})
                players.emplace_back(play, channel);
            for (std::thread& player : players)
                player.join();
            // Long enough for the output to fall quiet before the next round.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        }
    }
}
