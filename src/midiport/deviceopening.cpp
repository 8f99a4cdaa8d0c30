/*
 * Opens MIDI output devices on other threads, so that a slow sound system does not hold up the
 * caller. One opening runs as an asynchronous task whose future carries the device and its
 * identity to whoever takes them. The thread list instead runs given bodies, each marking its
 * entry under the mutex when it ends; joins happen outside that mutex, since an ending body still
 * needs it.
 */
#include "midiport/deviceopening.h"

#include <algorithm>

#include "platform/heap.h"

namespace {

// About what opening the built-in synthesizer takes: its libraries' own, the
// synthesizer's voices and the SoundFont's instruments.
constexpr std::size_t OPENING_HEAP_BYTES = 10 * 1024 * 1024;

} // namespace

TOpenedDevice OpenListedDevice(int number)
{
    TOpenedDevice opened{.device = nullptr, .identity = GetMidiSystem().IdentifyOutput(number)};
    if (!opened.identity.empty())
        opened.device = GetMidiSystem().OpenIdentified(opened.identity);
    return opened;
}

TDeviceOpening::TDeviceOpening(int deviceNumber)
    : deviceNumber(deviceNumber),
      device(std::async(std::launch::async, [deviceNumber]() -> TOpenedDevice {
          try {
              PrepareThreadHeap(OPENING_HEAP_BYTES);
              return OpenListedDevice(deviceNumber);
          } catch (...) {
              // A failure becomes an empty result, so Take returns null instead of rethrowing it.
              return {};
          }
      }))
{}

std::unique_ptr<TMidiOutDevice> TDeviceOpening::Take()
{
    // The get below leaves the future invalid, which is how a second call ends here.
    if (!device.valid())
        return nullptr;
    TOpenedDevice opened = device.get();
    identity = std::move(opened.identity);
    return std::move(opened.device);
}

bool TDeviceOpening::WaitUntilEnded(std::chrono::steady_clock::time_point deadline) const
{
    return !device.valid() || device.wait_until(deadline) == std::future_status::ready;
}

TOpeningThreads::~TOpeningThreads()
{
    Join();
}

void TOpeningThreads::Start(std::function<void()> body)
{
    // Before the lock, because JoinEnded locks the same mutex, which is not recursive.
    JoinEnded();
    std::lock_guard lock(mutex);
    TOpeningThread& entry = threads.emplace_back();
    // The mutex is held until the thread is stored, so no entry is marked ended while its thread
    // member is still empty. The reference stays good because list nodes never move, even when
    // spliced.
    entry.thread = std::thread([this, &entry, body = std::move(body)] {
        // What the body throws ends nothing but the body.
        try {
            body();
        } catch (...) {
        }
        {
            std::lock_guard ended(mutex);
            entry.ended = true;
        }
        endedSignal.notify_all();
    });
}

void TOpeningThreads::JoinEnded()
{
    std::list<TOpeningThread> ended;
    {
        std::lock_guard lock(mutex);
        for (auto entry = threads.begin(); entry != threads.end();) {
            // Taken before the splice, after which entry belongs to the other list.
            const auto next = std::next(entry);
            if (entry->ended)
                ended.splice(ended.end(), threads, entry);
            entry = next;
        }
    }
    for (TOpeningThread& entry : ended)
        entry.thread.join();
}

bool TOpeningThreads::WaitUntilEnded(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(mutex);
    // With no threads listed this is true at once.
    return endedSignal.wait_until(lock, deadline, [this] {
        return std::all_of(threads.begin(), threads.end(), [](const TOpeningThread& entry) { return entry.ended; });
    });
}

void TOpeningThreads::Join()
{
    std::list<TOpeningThread> all;
    {
        std::lock_guard lock(mutex);
        all.splice(all.end(), threads);
    }
    for (TOpeningThread& entry : all)
        entry.thread.join();
}
