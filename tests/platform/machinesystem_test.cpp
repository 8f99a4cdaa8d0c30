#include <gtest/gtest.h>

#include "platform/midi/machinesystem.h"
#include "support/fakesequencer.h"

namespace {

const TAlsaPort ALPHA{128, 0, "Alpha: in"};
const TAlsaPort BETA{129, 0, "Beta: in"};
const TAlsaPort GAMMA{130, 0, "Gamma: in"};
const TAlsaPort DELTA{131, 0, "Delta: in"};
// Another program's port under the numbers ALPHA had.
const TAlsaPort OTHER{128, 0, "Other: in"};

} // namespace

// The chooser lists the ports (device 0 is the synthesizer, port n is device
// n); by the time the chosen one opens, programs may have come and gone. The
// port that opens is the one chosen, wherever it is listed now; when it has
// gone, nothing opens, not the port that took its place.
TEST(MachineMidiSystem, AChosenPortOpensWhereverItIsListedNowAndNoOtherInItsPlace)
{
    struct TCase
    {
        const char* name;
        // The ports when the chosen one opens; the chooser listed ALPHA,
        // BETA and GAMMA.
        std::vector<TAlsaPort> now;
        int chosen;
        // None or the port opened.
        std::vector<TAlsaPort> connected;
    };
    const TCase cases[] = {
        {.name = "nothing changed", .now = {ALPHA, BETA, GAMMA}, .chosen = 2, .connected = {BETA}},
        {.name = "the chosen port has gone", .now = {BETA, GAMMA}, .chosen = 1, .connected = {}},
        {.name = "the port after the gone one", .now = {BETA, GAMMA}, .chosen = 2, .connected = {BETA}},
        {.name = "the last port, after the gone one", .now = {BETA, GAMMA}, .chosen = 3, .connected = {GAMMA}},
        {.name = "a port came first", .now = {DELTA, ALPHA, BETA, GAMMA}, .chosen = 1, .connected = {ALPHA}},
        {.name = "its numbers are another's", .now = {OTHER, BETA, GAMMA}, .chosen = 1, .connected = {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeSequencer ports({ALPHA, BETA, GAMMA});
        TMachineMidiSystem system(ports);
        ASSERT_EQ(system.OutputDeviceNames().size(), 4u);
        ports.SetPorts(c.now);
        const std::unique_ptr<TMidiOutDevice> device = system.OpenOutput(c.chosen);
        EXPECT_EQ(device != nullptr, !c.connected.empty());
        EXPECT_EQ(ports.Connected(), c.connected);
    }
}

// A number is a place in the list the chooser showed last; before it showed
// one (the settings' device at start-up) it is the place in the list now.
TEST(MachineMidiSystem, ANumberIsAPlaceInTheLastListShownOrInTheListNow)
{
    TFakeSequencer ports({ALPHA, BETA});
    TMachineMidiSystem system(ports);
    ports.SetPorts({BETA, GAMMA});
    EXPECT_NE(system.OpenOutput(2), nullptr);
    system.OutputDeviceNames();
    ports.SetPorts({ALPHA, BETA, GAMMA});
    EXPECT_NE(system.OpenOutput(2), nullptr);
    EXPECT_EQ(ports.Connected(), (std::vector<TAlsaPort>{GAMMA, GAMMA}));
}

// A device's identity names it wherever a later list places it: a port by
// its client, port and name, the synthesizer always. When the port has gone
// or another has its numbers, the identity names nothing and opens nothing.
TEST(MachineMidiSystem, AnIdentityNamesTheSameDeviceInEveryLaterList)
{
    struct TCase
    {
        const char* name;
        // The device identified in the list ALPHA, BETA, then found in the
        // next list given.
        int identified;
        std::vector<TAlsaPort> next;
        int found;
        // None or the port opened.
        std::vector<TAlsaPort> connected;
    };
    const TCase cases[] = {
        {.name = "nothing changed", .identified = 2, .next = {ALPHA, BETA}, .found = 2, .connected = {BETA}},
        {.name = "a port came first", .identified = 2, .next = {GAMMA, ALPHA, BETA}, .found = 3, .connected = {BETA}},
        {.name = "a port before it went", .identified = 2, .next = {BETA}, .found = 1, .connected = {BETA}},
        {.name = "it went", .identified = 1, .next = {BETA, GAMMA}, .found = -1, .connected = {}},
        {.name = "its numbers are another's", .identified = 1, .next = {OTHER, BETA}, .found = -1, .connected = {}},
        {.name = "the synthesizer", .identified = 0, .next = {GAMMA}, .found = 0, .connected = {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeSequencer ports({ALPHA, BETA});
        TMachineMidiSystem system(ports);
        system.OutputDeviceNames();
        const std::string identity = system.IdentifyOutput(c.identified);
        ASSERT_FALSE(identity.empty());
        ports.SetPorts(c.next);
        system.OutputDeviceNames();
        EXPECT_EQ(system.FindOutput(identity), c.found);
        if (c.identified != 0) {
            EXPECT_EQ(system.OpenIdentified(identity) != nullptr, !c.connected.empty());
            EXPECT_EQ(ports.Connected(), c.connected);
        }
    }
    TFakeSequencer ports({ALPHA});
    TMachineMidiSystem system(ports);
    for (const int none : {-1, 2})
        EXPECT_EQ(system.IdentifyOutput(none), "") << none;
    EXPECT_EQ(system.FindOutput(""), -1);
    EXPECT_EQ(system.OpenIdentified(""), nullptr);
}
