// The peer of the start-up benchmark: a bare Qt 6 main window of the
// program's size with a menu bar of four menus, and nothing else.
//
//   bare_window [--with-synthesizer]
//
// With --with-synthesizer it first starts the built-in synthesizer as the
// program's main() does, before the application object: the heap readied,
// the environment set, and the device opening on a thread of its own while
// the window is built. The window never takes the device; it plays silence
// until the window is closed.

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <cstring>
#include <optional>

#include "midiport/deviceopening.h"
#include "platform/gui/application.h"
#include "platform/heap.h"
#include "platform/midi/fluidsynth.h"

namespace {

// Device 0 of the MIDI system.
constexpr int BUILT_IN_SYNTHESIZER = 0;

} // namespace

int main(int argc, char** argv)
{
    std::optional<TDeviceOpening> sound;
    if (argc > 1 && std::strcmp(argv[1], "--with-synthesizer") == 0) {
        PrepareHeap(PROGRAM_START_HEAP_BYTES);
        UseQtEventLoop();
        NameSynthesizerStreamRole();
        sound.emplace(BUILT_IN_SYNTHESIZER);
    }
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Bare Qt window");
    const char* const menus[] = {"File", "Tools", "Demo", "Help"};
    for (const char* menu : menus)
        window.menuBar()->addMenu(menu)->addAction("Item");
    window.setCentralWidget(new QWidget);
    window.resize(1016, 641 + window.menuBar()->sizeHint().height());
    window.show();
    return application.exec();
}
