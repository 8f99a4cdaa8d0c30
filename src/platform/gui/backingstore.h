#pragma once

// Whether pixels written straight into a window's backing store, between
// Qt's own paints, reach the screen when the store is flushed. On X11 Qt
// keeps the store in memory it shares with the X server and puts the
// flushed region from there; without shared memory (a display on another
// host, QT_XCB_NO_MITSHM set, a server without the extension) it sends only
// what its own paints marked, and with a visual of another channel order it
// paints into a copy. The offscreen platform keeps the store as its screen.
// Any other platform: false. Asks once; on the user-interface thread.
bool FlushShowsPixelsWrittenToStore();
