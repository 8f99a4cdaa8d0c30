#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

#include "platform/midi/alsa.h"

// Sequencer ports for tests: a list the test changes at any moment, as
// programs come and go, and the ports the system connected, in order. A
// connected port takes every message and keeps none.
class TFakeSequencer : public TSequencerPorts
{
public:
    explicit TFakeSequencer(std::vector<TAlsaPort> ports) : ports(std::move(ports)) {}

    std::vector<TAlsaPort> List() override
    {
        std::lock_guard lock(mutex);
        return ports;
    }

    std::unique_ptr<TMidiOutDevice> Open(const TAlsaPort& port) override
    {
        std::lock_guard lock(mutex);
        const auto there = std::find_if(ports.begin(), ports.end(), [&port](const TAlsaPort& listed) {
            return listed.client == port.client && listed.port == port.port;
        });
        if (there == ports.end())
            return nullptr;
        connected.push_back(*there);
        return std::make_unique<TSilentPort>();
    }

    void SetPorts(std::vector<TAlsaPort> now)
    {
        std::lock_guard lock(mutex);
        ports = std::move(now);
    }

    std::vector<TAlsaPort> Connected() const
    {
        std::lock_guard lock(mutex);
        return connected;
    }

private:
    class TSilentPort : public TMidiOutDevice
    {
    public:
        void SendShortMessage(std::uint32_t) override {}
        void SendLongMessage(const std::vector<std::uint8_t>&) override {}
    };

    mutable std::mutex mutex;
    std::vector<TAlsaPort> ports;
    std::vector<TAlsaPort> connected;
};

// How a test's failure shows a port.
inline void PrintTo(const TAlsaPort& port, std::ostream* out)
{
    *out << port.client << ':' << port.port << ' ' << port.name;
}
