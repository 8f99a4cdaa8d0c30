#pragma once

#include <atomic>

#include "playback/playunit.h"

// A motive player listener that counts every notification it gets, from
// whichever thread.
class TCountingListener : public TMotivePlayerListener
{
public:
    void NoteStarted(int, int) override { ++calls; }
    void NoteStopped(int, int) override { ++calls; }
    void MotiveStarted() override { ++calls; }
    void MotiveFinished() override { ++calls; }

    std::atomic<int> calls{0};
};
