#include <QLabel>

#include "platform/gui/application.h"
#include "views/glyphdrawing.h"

int main(int argc, char** argv)
{
    ChooseX11UnderWayland();
    TApplication application(argc, argv);
    InstallQtMessageBoxes();
    try {
        // Every control draws from the glyph sheet: without it the program
        // cannot show anything, so it says so once and ends.
        try {
            GetGlyphsBitmap();
        } catch (const TBitmapLoadError& error) {
            TApplication::ShowException(error);
            return 1;
        }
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
