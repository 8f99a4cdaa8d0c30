#include <ctime>

#include "helpparts.h"

#include "platform/gui/application.h"
#include "platform/random.h"
#include "selftest/selftests.h"
#include "shell/mainwindow.h"
#include "views/glyphdrawing.h"

int main(int argc, char** argv)
{
    ChooseX11UnderWayland();
    TApplication application(argc, argv);
    InstallQtMessageBoxes();
    try {
        // Every control draws from the glyph sheet.
        if (!LoadGlyphSheet())
            return 1;
        TAppHelpParts help;
        TMainWindow mainWindow;
        mainWindow.SetHelpParts(&help);
        // Made after the window, so that it goes first: the self-tests'
        // threads are stopped and joined while the window still stands.
        TSelfTests selfTests;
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
