#pragma once

#include <atomic>

// Whether the synthesizer must render the next block of its sound output.
// It renders from the moment a message is sent until a second of output has
// passed with no voice active and nothing loud enough to hear (the
// reverberation has died away); after that every block is silence, which
// takes no rendering, until the next message wakes it. Wake from any
// thread; the rest on the one thread that renders.
class TRenderingGate
{
public:
    // Samples below this are below the last bit of 16-bit sound.
    static constexpr float AUDIBLE_LEVEL = 1.0f / 65536;
    // A second at the synthesizer's rate.
    static constexpr long QUIET_FRAMES = 44100;

    void Wake() { woken.store(true, std::memory_order_release); }
    // Whether the next block needs rendering.
    bool IsOpen()
    {
        if (woken.exchange(false, std::memory_order_acq_rel))
            quietFrames = 0;
        return quietFrames < QUIET_FRAMES;
    }
    // A block of frames was rendered; sounding when a voice was active or a
    // sample audible.
    void Rendered(long frames, bool sounding) { quietFrames = sounding ? 0 : quietFrames + frames; }

    // Whether any of the frames' samples, step floats apart, is audible.
    static bool IsAudible(const float* samples, int step, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            const float sample = samples[i * step];
            if (sample >= AUDIBLE_LEVEL || sample <= -AUDIBLE_LEVEL)
                return true;
        }
        return false;
    }

private:
    // Starts open: the output renders its first second.
    std::atomic<bool> woken{true};
    long quietFrames = 0;
};
