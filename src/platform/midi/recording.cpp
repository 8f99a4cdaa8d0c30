/*
 * Stands in for a sound system and keeps what is sent to it. OpenOutput hands out devices that
 * pass their bytes to Record, which appends them to one list shared by all devices, and that
 * report their own end through DeviceClosed. The per-device vectors run parallel to names, so
 * IsDevice must pass before one is indexed. Devices hold a plain reference to the system, which
 * must outlive them.
 */
#include "platform/midi/recording.h"

namespace {

class TRecordingDevice : public TMidiOutDevice
{
public:
    TRecordingDevice(TRecordingMidiSystem& owner, int number) : system(owner), device(number) {}
    ~TRecordingDevice() override { system.DeviceClosed(); }
    // A copy would run the destructor a second time for one open and take the count of open
    // devices too low.
    TRecordingDevice(const TRecordingDevice&) = delete;
    TRecordingDevice& operator=(const TRecordingDevice&) = delete;

    void SendShortMessage(std::uint32_t message) override
    {
        std::uint8_t status = message & 0xFF;
        std::vector<std::uint8_t> bytes{status, static_cast<std::uint8_t>((message >> 8) & 0xFF)};
        // 0x7F3C90 is recorded as 90 3C 7F, but 0x05C0 as C0 05, without a third byte.
        if (MidiDataByteCount(status) == 2)
            bytes.push_back(static_cast<std::uint8_t>((message >> 16) & 0xFF));
        system.Record(device, std::move(bytes));
    }

    void SendLongMessage(const std::vector<std::uint8_t>& bytes) override { system.Record(device, bytes); }

private:
    TRecordingMidiSystem& system;
    int device;
};

} // namespace

// The name list is declared before the vectors, so it is filled before they take their size from
// it; the parameter is empty by then.
TRecordingMidiSystem::TRecordingMidiSystem(std::vector<std::string> deviceNames)
    : names(std::move(deviceNames)),
      openFails(names.size(), false),
      failReasons(names.size()),
      lastFailures(names.size()),
      openCounts(names.size(), 0),
      held(names.size(), false)
{}

std::vector<std::string> TRecordingMidiSystem::OutputDeviceNames()
{
    std::lock_guard lock(mutex);
    if (listFails)
        throw TMidiListError("recording system told to fail");
    return names;
}

std::unique_ptr<TMidiOutDevice> TRecordingMidiSystem::OpenOutput(int number)
{
    std::unique_lock lock(mutex);
    // Counted under the lock, which is released just while waiting, so other threads see only the
    // opens that are really held.
    ++waitingOpens;
    // The condition is tested again after every wake, so a stray one lets nothing through. An
    // unknown number does not wait, and after the time limit the open goes on as if let go.
    opensLetGo.wait_for(lock, HOLD_LIMIT, [this, number] { return !IsDevice(number) || !held[number]; });
    --waitingOpens;
    if (!IsDevice(number))
        return nullptr;
    if (openFails[number]) {
        // Copied at the try, so a later SetOpenFails does not change what this one reported.
        lastFailures[number] = failReasons[number];
        return nullptr;
    }
    lastFailures[number].clear();
    ++openCounts[number];
    ++openDevices;
    return std::make_unique<TRecordingDevice>(*this, number);
}

std::string TRecordingMidiSystem::DescribeOpenFailure(int number)
{
    std::lock_guard lock(mutex);
    if (!IsDevice(number))
        return {};
    return lastFailures[number];
}

void TRecordingMidiSystem::SetListFails(bool fails)
{
    std::lock_guard lock(mutex);
    listFails = fails;
}

void TRecordingMidiSystem::SetOpenFails(int number, bool fails, std::string reason)
{
    std::lock_guard lock(mutex);
    if (IsDevice(number)) {
        openFails[number] = fails;
        failReasons[number] = std::move(reason);
    }
}

void TRecordingMidiSystem::HoldOpens(int number)
{
    std::lock_guard lock(mutex);
    if (IsDevice(number))
        held[number] = true;
}

void TRecordingMidiSystem::LetOpensGo()
{
    {
        std::lock_guard lock(mutex);
        held.assign(names.size(), false);
    }
    // All are woken, since opens of several devices may wait; the lock is already free for them to
    // take.
    opensLetGo.notify_all();
}

int TRecordingMidiSystem::WaitingOpenCount() const
{
    std::lock_guard lock(mutex);
    return waitingOpens;
}

int TRecordingMidiSystem::OpenCount(int number) const
{
    std::lock_guard lock(mutex);
    if (!IsDevice(number))
        return 0;
    return openCounts[number];
}

int TRecordingMidiSystem::OpenDeviceCount() const
{
    std::lock_guard lock(mutex);
    return openDevices;
}

void TRecordingMidiSystem::DeviceClosed()
{
    std::lock_guard lock(mutex);
    --openDevices;
}

std::vector<TRecordedMidiMessage> TRecordingMidiSystem::Messages() const
{
    std::lock_guard lock(mutex);
    return messages;
}

std::vector<std::uint8_t> TRecordingMidiSystem::Bytes() const
{
    std::lock_guard lock(mutex);
    std::vector<std::uint8_t> all;
    for (const TRecordedMidiMessage& message : messages)
        all.insert(all.end(), message.bytes.begin(), message.bytes.end());
    return all;
}

void TRecordingMidiSystem::Clear()
{
    std::lock_guard lock(mutex);
    messages.clear();
}

bool TRecordingMidiSystem::IsDevice(int number) const
{
    // The test for negatives comes first, as the cast would turn -1 into a huge value.
    return number >= 0 && static_cast<std::size_t>(number) < names.size();
}

void TRecordingMidiSystem::Record(int device, std::vector<std::uint8_t> bytes)
{
    // Taken before the lock, so that waiting for it does not make the time later; the list's order
    // is that in which threads got the lock.
    auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex);
    messages.push_back({now, device, std::move(bytes)});
}
