#include "platform/gui/x11input.h"

#include <QGuiApplication>
#include <QWindow>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

void SelectMasterPointerEvents(QWindow& window)
{
    // Another platform can offer an X display of its own (the offscreen one
    // does, for OpenGL) whose windows are not the window's.
    if (QGuiApplication::platformName() != "xcb")
        return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr)
        return;
    const Window id = window.winId();
    int count = 0;
    XIEventMask* masks = XIGetSelectedEvents(display, id, &count);
    if (masks == nullptr)
        return;
    for (int i = 0; i < count; ++i) {
        if (masks[i].deviceid != XIAllDevices)
            continue;
        XIEventMask master = masks[i];
        master.deviceid = XIAllMasterDevices;
        XIEventMask none{XIAllDevices, 0, nullptr};
        XISelectEvents(display, id, &master, 1);
        XISelectEvents(display, id, &none, 1);
        XFlush(display);
    }
    XFree(masks);
}
