#include <chrono>
#include <cstdlib>
#include <ctime>

#include "helpparts.h"

#include "midiport/deviceopening.h"
#include "model/messagebundle.h"
#include "platform/gui/application.h"
#include "platform/heap.h"
#include "platform/midi/fluidsynth.h"
#include "platform/random.h"
#include "selftest/selftests.h"
#include "shell/config.h"
#include "shell/mainwindow.h"
#include "shell/viewparts.h"
#include "views/glyphdrawing.h"

namespace {

// How long the program, once closed, waits for a MIDI device still opening.
constexpr auto DEVICE_OPENING_WAIT_AT_EXIT = std::chrono::seconds(2);

} // namespace

int main(int argc, char** argv)
{
    PrepareHeap(PROGRAM_START_HEAP_BYTES);
    // The environment is set here, before the first thread starts, and
    // nowhere later: a variable added while another thread reads the
    // environment may free the array that thread is reading.
    UseQtEventLoop();
    ChooseX11UnderWayland();
    NameSynthesizerStreamRole();
    // Sound first: the configured device (the built-in synthesizer unless
    // another was chosen) opens on a thread of its own while the window is
    // built, and the window takes it.
    const TEngMessageBundle texts;
    TDeviceOpening sound(TConfig::ReadMidiDevice(&texts));
    TApplication application(argc, argv);
    InstallQtMessageBoxes();
    try {
        // Every control draws from the glyph sheet.
        if (!LoadGlyphSheet())
            return 1;
        TAppHelpParts help;
        TViewParts parts;
        // Made before the window, which outlives nothing it was given: its
        // destructor stops and joins the self-tests' threads first.
        TSelfTests selfTests;
        TMainWindow mainWindow(parts, &sound);
        mainWindow.SetHelpParts(&help);
        mainWindow.SetSelfTestParts(&selfTests);
        mainWindow.show();
        // Seeded only now, so the draws while the window was built are the
        // same at every start.
        SeedRandom(static_cast<unsigned>(std::time(nullptr)));
        application.exec();
        // Closed: the question about unsaved changes has been answered and
        // the settings were written whenever they changed, so nothing of the
        // user's waits to be saved. The teardown would wait for every device
        // still opening, though, for ever when the sound system does not
        // answer: then playback stops, the device is reset as the teardown
        // resets it, and the program ends at once. The early opening is asked
        // only once the window's openings, which may take its device, have
        // ended.
        const auto deadline = std::chrono::steady_clock::now() + DEVICE_OPENING_WAIT_AT_EXIT;
        if (!mainWindow.WaitForDeviceOpening(deadline) || !sound.WaitUntilEnded(deadline)) {
            mainWindow.GetMotivePlayer()->DetachListenersAndStop();
            mainWindow.GetPlayer()->SendGMSystemOn();
            std::_Exit(0);
        }
    } catch (...) {
        TApplication::ShowCurrentException();
    }
    return 0;
}
