#pragma once

class QWindow;
typedef struct _XDisplay Display;

// The X display the program's windows live on; null on any other platform
// than X11 (the offscreen one can open an X display of its own, for OpenGL,
// whose windows are not the program's).
Display* PlatformX11Display();

// Qt asks the X server, on each window it makes, for the pointer events of
// every input device: those of the master pointer and once more those of
// the device that moved it (the mouse, the touchpad), which Qt then drops
// as duplicates. Each move woke Qt's event reader and the user-interface
// thread twice. This moves the window's selection to the master devices,
// whose events tell the device that moved them (scrolling, tablets and
// touch read it there). Does nothing on any other platform than X11.
void SelectMasterPointerEvents(QWindow& window);
