#pragma once

class QWidget;

// Makes the window one that stays usable while the window it belongs to is
// disabled. Qt disables a disabled widget's child windows too, so the window
// has no Qt parent, and whoever made it deletes it. Each time it is shown it
// becomes the transient window of the modal dialog open at that moment, or of
// the owner's window when none is: it stays above that window, and the modal
// dialog does not block it; when that dialog closes, the window is shown
// again, above the window then below it. So that the window system learns of
// it (X gives only a dialog's transient parent to the window manager, as
// WM_TRANSIENT_FOR, and only as the window shows), the window becomes a
// dialog, keeping its other flags. It never keeps the program running by
// itself.
void KeepAboveOwner(QWidget* window, QWidget* owner);

// Centres the window, about to be shown, on its owner's window (on the
// primary screen's available area without an owner), as far as the available
// area of the screen allows: it lies wholly inside that area, and one larger
// than the area keeps its top-left corner, with its caption and menu bar,
// inside. A window not shown yet is taken to get a frame like its owner's.
void CentreInsideScreen(QWidget* window, const QWidget* owner);

// Places the window, about to be shown, beside its owner's window: on the
// right when the screen's available area has room for it there, else on the
// left, its top level with the owner's. Without room on either side it lies
// over the owner's right part, right edges level, its top below the owner's
// menu bar. Within the available area as CentreInsideScreen keeps it.
void PlaceBesideOwner(QWidget* window, const QWidget* owner);
