#include <ctime>

#include "helpparts.h"

#include "midiport/deviceopening.h"
#include "model/messagebundle.h"
#include "platform/gui/application.h"
#include "platform/random.h"
#include "selftest/selftests.h"
#include "shell/config.h"
#include "shell/mainwindow.h"
#include "shell/viewparts.h"
#include "views/glyphdrawing.h"

int main(int argc, char** argv)
{
    // Sound first: the configured device (the built-in synthesizer unless
    // another was chosen) opens on a thread of its own while the window is
    // built, and the window takes it.
    const TEngMessageBundle texts;
    TDeviceOpening sound(TConfig::ReadMidiDevice(&texts));
    ChooseX11UnderWayland();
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
        TMainWindow mainWindow(&parts, &sound);
        mainWindow.SetHelpParts(&help);
        mainWindow.SetSelfTestParts(&selfTests);
        mainWindow.show();
        // Seeded only now, so the draws while the window was built are the
        // same at every start.
        SeedRandom(static_cast<unsigned>(std::time(nullptr)));
        application.exec();
    } catch (...) {
        TApplication::ShowCurrentException();
    }
    return 0;
}
