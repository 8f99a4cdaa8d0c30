/*
 * Reads back the XInput2 masks already selected on a window and selects the all-devices one again
 * for master devices only.
 */
#include "platform/gui/x11input.h"

#include <QGuiApplication>
#include <QWindow>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

Display* PlatformX11Display()
{
    if (QGuiApplication::platformName() != "xcb")
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->display() : nullptr;
}

void SelectMasterPointerEvents(QWindow& window)
{
    Display* display = PlatformX11Display();
    if (display == nullptr)
        return;
    // winId() creates the native window if there is none yet.
    const Window id = window.winId();
    int count = 0;
    XIEventMask* masks = XIGetSelectedEvents(display, id, &count);
    if (masks == nullptr)
        return;
    for (int i = 0; i < count; ++i) {
        if (masks[i].deviceid != XIAllDevices)
            continue;
        // A shallow copy: its mask bytes still belong to the array, so XFree waits until after the
        // loop.
        XIEventMask master = masks[i];
        master.deviceid = XIAllMasterDevices;
        // A zero-length mask clears the all-devices selection, which would otherwise stay beside
        // the new one.
        XIEventMask none{XIAllDevices, 0, nullptr};
        XISelectEvents(display, id, &master, 1);
        XISelectEvents(display, id, &none, 1);
        XFlush(display);
    }
    XFree(masks);
}
