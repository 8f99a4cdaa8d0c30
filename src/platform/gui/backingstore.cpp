/*
 * Decides once whether pixels put directly into a backing store show up on a flush. The offscreen
 * platform passes by name; otherwise the X11 connection has to pass every test in turn, and the
 * first one that fails gives false.
 */
#include "platform/gui/backingstore.h"

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <cstring>

#include "platform/gui/x11input.h"

namespace {

bool X11StoreIsShared()
{
    if (qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        return false;
    Display* display = PlatformX11Display();
    if (display == nullptr)
        return false;
    // Memory is shared only with a server on this host, reached through
    // its local socket.
    const char* name = DisplayString(display);
    // ":0" and "unix:0" pass, while "localhost:10.0" names a network connection and fails.
    if (name == nullptr || (name[0] != ':' && std::strncmp(name, "unix:", 5) != 0))
        return false;
    int opcode = 0;
    int event = 0;
    int error = 0;
    if (!XQueryExtension(display, "MIT-SHM", &opcode, &event, &error))
        return false;
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    // The default visual must hold red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
    return visual != nullptr && visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00
           && visual->blue_mask == 0xFF;
}

} // namespace

bool FlushShowsPixelsWrittenToStore()
{
    // The first call fixes the answer for the rest of the run.
    static const bool shows = QGuiApplication::platformName() == "offscreen" || X11StoreIsShared();
    return shows;
}
