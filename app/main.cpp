#include <QLabel>

#include "platform/gui/application.h"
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
        QLabel placeholder("The main window of Morvane is not built yet.");
        placeholder.setWindowTitle(APPLICATION_TITLE);
        placeholder.setMargin(20);
        placeholder.show();
        return application.exec();
    } catch (...) {
        TApplication::ShowCurrentException();
    }
    return 0;
}
