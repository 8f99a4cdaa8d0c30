// The user-interface thread while a whole instrument set is applied to the
// built-in synthesizer: its longest stall, seen as the longest gap between
// the ticks of a 1 ms timer of its event loop, from the moment the set is
// sent until the synthesizer has read the samples of its instruments. The
// program's path (the synthesizer opened as the program opens it, whose
// instrument changes go out on a thread of their own) beside the same set
// sent straight to the synthesizer on the user-interface thread (the peer:
// what the user would wait for without that thread). Each round opens a
// fresh synthesizer and sends a set of five programs drawn anew (the same
// sets for both), then plays a note on each of its channels as a playback
// start would. Also the processor time of the whole process per round, and,
// as the floor of the machine, the longest gap of the same loop over the
// same time while the open synthesizer is sent nothing.
//
//   instrument_bench [--runs N] [--busy CPU]
//
// --busy pins the process and a busy loop to that processor. The synthesizer
// plays into SDL2's dummy output unless the environment names another.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "benchsupport.h"
#include "midiport/player.h"
#include "platform/midi/fluidsynth.h"
#include "platform/midi/output.h"
#include "platform/random.h"
#include "playback/instruments.h"

namespace {

// A frame at 60 Hz: the window answers within it.
constexpr double GOAL_MS = 1000.0 / 60;
// How long a round watches the event loop after the set was sent: long
// enough for the synthesizer to read five instruments' samples.
constexpr int WATCH_MS = 1500;
constexpr int BEFORE_MS = 100;
constexpr short CHANNELS[] = {CHANNEL_MELODY, CHANNEL_CHORD, CHANNEL_BASS, CHANNEL_EDIT_MELODY, CHANNEL_EDIT_CHORD};

struct TRound
{
    // The longest gap between two ticks of the event loop after the set was
    // sent, and the time the sending itself took.
    double stallMs = 0;
    double callMs = 0;
    double cpuMs = 0;
};

// Runs the event loop with a 1 ms timer; after BEFORE_MS sends the set (when
// there is one) and a note on each of its channels, and watches for WATCH_MS
// more.
TRound ApplyWhileWatching(TPlayer& port, const TInstrumentConf* set)
{
    TRound round;
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = -1;
    qint64 sentAt = -1;
    const double cpuBefore = ProcessCpuMs();
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (sentAt >= 0 && lastTick >= 0)
            round.stallMs = std::max(round.stallMs, (now - lastTick) / 1e6);
        lastTick = now;
        if (sentAt < 0 && now >= BEFORE_MS * 1000000LL) {
            sentAt = clock.nsecsElapsed();
            if (set != nullptr) {
                set->ApplyToPlayer(&port);
                for (short channel : CHANNELS)
                    port.SendNoteOn(channel, 60, VELOCITY_CHORD);
            }
            const qint64 sent = clock.nsecsElapsed();
            round.callMs = (sent - sentAt) / 1e6;
            // The call's own time is a stall of the loop too.
            lastTick = sentAt;
        }
        if (sentAt >= 0 && now - sentAt >= WATCH_MS * 1000000LL) {
            for (short channel : CHANNELS)
                port.SendNoteOff(channel, 60, 0);
            QCoreApplication::quit();
        }
    });
    ticks.start();
    QCoreApplication::exec();
    round.cpuMs = ProcessCpuMs() - cpuBefore;
    return round;
}

void PrintLine(const char* name, const std::vector<TRound>& rounds)
{
    std::vector<double> stall, call, cpu;
    for (const TRound& round : rounds) {
        stall.push_back(round.stallMs);
        call.push_back(round.callMs);
        cpu.push_back(round.cpuMs);
    }
    const TSummary s = Summarise(stall);
    const TSummary c = Summarise(call);
    const TSummary p = Summarise(cpu);
    std::printf("  %-34s longest stall: median %6.1f ms (%5.1f .. %5.1f)   sending: median %6.2f ms (%5.2f .. "
                "%5.2f)   process CPU per round: median %5.0f ms (%4.0f .. %4.0f)\n",
                name, s.median, s.low, s.high, c.median, c.low, c.high, p.median, p.low, p.high);
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int runs = 7;
    int busyCpu = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--busy") == 0)
            busyCpu = std::atoi(argv[i + 1]);
    }
    // The sound output of the x11 tests and the start-up benchmark: SDL2's
    // dummy output, which takes samples at a sound card's pace.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("PULSE_SERVER", "unix:/nonexistent/pulse/native", 0);
    QCoreApplication application(argc, argv);
    Pin(busyCpu);
    TBusyLoop busy(busyCpu);
    const std::string loadBefore = LoadAverage();
    std::vector<TRound> idle, program, peer;
    // One round of each first, not counted: the SoundFont in the page cache.
    for (int i = -1; i < runs; ++i) {
        TInstrumentConf set;
        SeedRandom(static_cast<unsigned>(i + 2));
        set.Randomize();
        {
            TPlayer port;
            port.Open(0);
            const TRound floor = ApplyWhileWatching(port, nullptr);
            const TRound round = ApplyWhileWatching(port, &set);
            if (i >= 0) {
                idle.push_back(floor);
                program.push_back(round);
            }
        }
        {
            auto synth = std::make_unique<TFluidSynthDevice>(true);
            if (!synth->IsOpen()) {
                std::fprintf(stderr, "the synthesizer did not open: %s\n", synth->GetProblem().c_str());
                return 1;
            }
            TPlayer port;
            port.Take(std::move(synth), 0);
            const TRound round = ApplyWhileWatching(port, &set);
            if (i >= 0)
                peer.push_back(round);
        }
    }
    std::printf("a whole instrument set applied to the built-in synthesizer, the user-interface thread's longest "
                "stall, %d runs each in turns, %s\n",
                runs,
                busyCpu >= 0 ? ("busy loop and the process on processor " + std::to_string(busyCpu)).c_str()
                             : "machine as it is");
    std::printf("  load average before %s, after %s\n", loadBefore.c_str(), LoadAverage().c_str());
    PrintLine("nothing sent (floor)", idle);
    PrintLine("program (instrument thread)", program);
    PrintLine("sent on the UI thread (peer)", peer);
    std::vector<double> stalls, floors;
    for (const TRound& round : program)
        stalls.push_back(round.stallMs);
    for (const TRound& round : idle)
        floors.push_back(round.stallMs);
    const TSummary stall = Summarise(stalls);
    std::printf("  goal: the window answers within a frame (%.1f ms) while a set is applied: median %.1f ms, worst "
                "%.1f ms (the machine's own floor: median %.1f ms), %s\n",
                GOAL_MS, stall.median, stall.high, Summarise(floors).median,
                stall.median <= GOAL_MS ? "met" : "NOT MET");
    return 0;
}
