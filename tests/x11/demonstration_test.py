"""The demonstrations in the real program, under a window manager: one runs
to its end and gives the user's period back, after which the chooser still
holds the pointer inside it; another is cancelled with a key, also after a
click that took the keyboard focus from every window of the program. The
chord demonstration runs to its end, its gestures placed where the window
manager put the chooser; the motives it plays are shown when a look catches
them; the user's notes written before it can be taken back one by one after
it. Closing the overlay cancels as a key does. The overlay stands in the
main window's top left or top right corner, below its title bar, and the
chooser a demonstration opens leaves the overlay's text uncovered."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from x11_session import (ADVANCED_MODE_BUTTON, CHOOSER_CLOSE_BUTTON, CHOOSER_TITLE, MENUS, _X11,  # noqa: E402
                         FIRST_CANVAS_POINT, TITLE_PREFIX, ProgramSession, SessionError, piano_roll_point)

TITLE = TITLE_PREFIX + "Untitled"
EDITED_TITLE = TITLE_PREFIX + "*Untitled"
OVERLAY_TITLE = "^PRESS ANY KEY TO CANCEL$"
CANCELLING = "CANCELLING..."
# The demonstrations' items of the Demo menu, in the menu's order.
DEMOS = MENUS["Demo"][1]
# The chooser's window, with the caption of either editor.
ANY_CHOOSER = "^(Chord|Motive) Editor$"
# A whole demonstration takes about a minute on an idle machine.
DEMO_TIMEOUT = 600
# The header band over the strip's cells (client y), the colour of a playing
# motive's header there, and the first two cells' spans of it (client x).
HEADER_BAND = (324, 346)
PLAYING = (128, 197, 238)
FIRST_CELL, SECOND_CELL = (325, 545), (560, 780)
# The back arrow of the first cell's canvas (client point).
FIRST_CANVAS_BACK = (324 + 11, 370 + 142)
# The default period: 2/4, an eighth before the bar line. The user's notes
# (time, staff step), eighths after the bar line.
MEASURE, START = 240, 180
USER_NOTES = [(240, 27), (300, 24)]


def frame_of(session, window):
    """(left, top, right, bottom) of the window's frame on the screen, the
    right and bottom edges outside it."""
    x, y, width, height = session.geometry(window)
    left, right, top, bottom = session._property("_NET_FRAME_EXTENTS", window) or (0, 0, 0, 0)
    return x - left, y - top, x + width + right, y + height + bottom


def client_of(session, window):
    """(left, top, right, bottom) of the window's client area on the screen."""
    x, y, width, height = session.geometry(window)
    return x, y, x + width, y + height


def overlapping(one, other):
    return one[0] < other[2] and other[0] < one[2] and one[1] < other[3] and other[1] < one[3]


def overlay_title(session, overlay):
    """The overlay's caption; None once the window has gone."""
    result = session._xdotool("getwindowname", str(overlay), check=False)
    return result.stdout.rstrip("\n") if result.returncode == 0 else None


class ChooserWatch:
    """Whether the chooser shows, looked at again and again after something
    that cancels a demonstration: a cancelled demonstration opens it no
    more."""

    def __init__(self, session, after):
        self.session, self.after = session, after
        self.open = bool(session.find_windows(ANY_CHOOSER))

    def check(self):
        """Fails when the chooser has opened since the last look."""
        opens = bool(self.session.find_windows(ANY_CHOOSER))
        if opens and not self.open:
            raise SessionError(f"after {self.after} the demonstration went on: it opened the chooser")
        self.open = opens


def lit(image, menu, cell):
    """True when the cell's header shows the playing colour."""
    (left, right), (top, bottom) = cell, HEADER_BAND
    return any(image.pixel(x, y + menu) == PLAYING for y in range(top, bottom, 4) for x in range(left, right, 2))


class DemonstrationTest(unittest.TestCase):
    def run_demo(self, session, item, name):
        session.menu_command("Demo", item)
        overlay = session.wait_for_other_window(OVERLAY_TITLE)
        session.wait_until(lambda: "dynamichelp" in session.window_title(), "the demonstration's own period")
        # The overlay on its own: in a read of the main window, the part
        # another window of a deeper visual covers comes out black.
        session.screenshot(f"demonstration-{name}-overlay", session.wait_until_drawn(overlay))
        session.screenshot(f"demonstration-{name}", session.wait_until_still())
        return overlay

    def test_run_to_end_then_chooser_then_cancel(self):
        with ProgramSession("demonstration") as session:
            session.wait_for_window()
            session.wait_until_drawn()

            overlay = self.run_demo(session, "How to select the notes for the motive", "1-running")
            session.wait_until_hidden(overlay, timeout=DEMO_TIMEOUT)
            session.wait_for_title(TITLE, timeout=DEMO_TIMEOUT)
            self.assertEqual(session.find_windows(CHOOSER_TITLE), [])
            session.screenshot("demonstration-2-ended", session.wait_until_still())

            # The chooser holds the pointer: a move far outside comes back
            # inside its window while the button is down.
            session.click(*session.in_client(ADVANCED_MODE_BUTTON))
            session.move_pointer(*session.in_client(FIRST_CANVAS_POINT))
            session.press_button()
            try:
                chooser = session.wait_for_other_window(CHOOSER_TITLE)
                session.wait_until_still(chooser)
                left, top, width, height = session.geometry(chooser)

                def held():
                    session.move_pointer_on_screen(2, 2, wait=False)
                    x, y = session.pointer()
                    return left <= x < left + width and top <= y < top + height

                session.wait_until(held, "pointer pulled back into the chooser")
                session.screenshot("demonstration-3-chooser", session.grab(chooser))
            finally:
                session.release_button()
            session.close_chooser_if_open(chooser)

            overlay = self.run_demo(session, "How to select a chord and its arrangement", "4-second")
            session.key_to_grab("Escape")
            session.wait_until_hidden(overlay)
            session.wait_for_title(TITLE, timeout=DEMO_TIMEOUT)
            session.screenshot("demonstration-5-cancelled", session.wait_until_still())
            self.assertEqual(session.find_windows(CHOOSER_TITLE), [])

            session.check_exit(session.quit())

    def test_a_key_cancels_after_a_click_anywhere(self):
        """The user clicks the main window's close button, which a running
        demonstration refuses, or the desktop: a press while the
        demonstration holds the pointer in the screen's corner, as it does
        while its first page shows, lands there. The window manager then
        gives the keyboard focus to the main window or to none of the
        program's windows. A key still cancels the demonstration: it ends
        before it opens the chooser again, and the user's period comes
        back."""
        with ProgramSession("demonstration-click") as session:
            session.wait_for_window()
            session.wait_until_drawn()
            screen_width, screen_height = (int(size) for size in session.screen.split("x")[:2])
            for name, click_at, key in (("close button", session.close_button(), "space"),
                                        ("desktop", (screen_width - 5, screen_height - 5), "x")):
                shot = "click-" + name.replace(" ", "-")
                overlay = self.run_demo(session, "How to select a chord and its arrangement", shot)
                session.wait_until(lambda: session.active_window() == overlay, "the overlay active")
                session.click_on_screen(*click_at)
                session.wait_until(lambda: session.active_window() != overlay,
                                   f"the click on the {name} taken by the window manager")
                # Nothing but a key ends the demonstration: a close is
                # refused while it runs.
                self.assertIn(overlay, session.visible_windows())
                session.screenshot(f"demonstration-{shot}-clicked", session.wait_until_still())

                watch = ChooserWatch(session, f"the click on the {name} and a key")
                session.key_to_grab(key)
                self.wait_for_end(session, overlay, watch)
                session.wait_for_title(TITLE, timeout=DEMO_TIMEOUT)
                session.screenshot(f"demonstration-{shot}-cancelled", session.wait_until_still())
            session.check_exit(session.quit())

    def test_chord_demonstration_chooses_and_plays_both_harmonies(self):
        with ProgramSession("demonstration-chord") as session:
            session.wait_for_window()
            menu = session.menu_height()
            session.wait_until_drawn()
            # The user's own notes in the first motive, each click one step
            # of its history.
            session.click(*session.in_client(FIRST_CANVAS_POINT))
            chooser = session.wait_for_other_window(CHOOSER_TITLE)
            session.wait_until_still(chooser)
            for time_, step in USER_NOTES:
                session.click_in(chooser, *piano_roll_point(time_, step, START, MEASURE))
            session.click_in(chooser, *CHOOSER_CLOSE_BUTTON)
            session.wait_until_hidden(chooser)
            session.wait_for_title(EDITED_TITLE)

            overlay = self.run_demo(session, "How to select a chord and its arrangement", "chord-1-running")

            def until_lit(cell):
                """Polls the main window until the cell's header lights up;
                the image, or None when the demonstration ended first."""
                def seen():
                    if overlay not in session.visible_windows():
                        return "ended"
                    try:
                        image = session.grab()
                    except SessionError:
                        # The window was not viewable for a moment while
                        # the demonstration changed windows: look again.
                        return None
                    return image if lit(image, menu, cell) else None
                found = session.wait_until(seen, "the demonstration playing or ending", timeout=DEMO_TIMEOUT)
                return None if found == "ended" else found

            # The first gesture harmonises the second motive, which plays
            # after the first; only then the second gesture harmonises the
            # first motive, which plays alone. A gesture whose pointer path
            # missed the chooser chooses nothing and plays nothing.
            # On a busy machine a motive's short playing can fall between
            # two looks at the window, so a playing missed is not a failure;
            # a gesture that chose nothing shows as the demonstration not
            # ending in time (its wait for playback runs out).
            for cell, name in ((SECOND_CELL, "demonstration-chord-2-first-plays"),
                               (FIRST_CELL, "demonstration-chord-3-second-plays")):
                image = until_lit(cell)
                if image is None:
                    break
                session.screenshot(name, image)

            session.wait_until_hidden(overlay, timeout=DEMO_TIMEOUT)
            session.wait_for_title(EDITED_TITLE, timeout=DEMO_TIMEOUT)
            self.assertEqual(session.find_windows(CHOOSER_TITLE), [])

            # The first motive's back arrow takes the user's last note away,
            # as it would have before the demonstration.
            session.click(*session.in_client(FIRST_CANVAS_BACK))
            session.screenshot("demonstration-chord-4-one-step-back", session.wait_until_still())
            motives = session.save_quit_and_read("after-demonstration.ptt")
            self.assertEqual(motives[(0, 0, 0)][0], [(time_, step, 30, 0) for time_, step in USER_NOTES[:1]])

    def test_closing_the_overlay_cancels(self):
        """The overlay's close button, the window manager's key for closing
        (which the overlay's hold on the keyboard makes a key like any
        other), another program's request to close it and one to minimise
        it: each cancels the demonstration as a key does. The overlay says
        so and stays, or comes back, until the demonstration has ended; the
        chooser does not open again, and the user's period comes back. The
        click on the desktop and the key that follow change nothing."""
        with ProgramSession("demonstration-close") as session:
            session.wait_for_window()
            session.wait_until_drawn()
            screen_width, screen_height = (int(size) for size in session.screen.split("x")[:2])
            # Each way, and whether the overlay may go for a moment.
            ways = (("close button", lambda overlay: session.click_on_screen(*session.close_button(overlay)), False),
                    ("alt+F4", lambda overlay: session.key_to_grab("alt+F4"), False),
                    ("close request", lambda overlay: _X11().request_close(session.display, overlay), False),
                    ("minimise request", lambda overlay: session._xdotool("windowminimize", str(overlay)), True))
            for name, close, comes_back in ways:
                shot = "close-" + name.replace(" ", "-").replace("+", "")
                overlay = self.run_demo(session, DEMOS[1], shot)
                watch = ChooserWatch(session, f"the {name}")

                def cancelling():
                    watch.check()
                    # Read in this order: once the overlay has gone, the
                    # demonstration has given the period back before.
                    title = overlay_title(session, overlay)
                    shown = overlay in session.visible_windows()
                    if not shown and session.window_title() == TITLE:
                        return True
                    if not shown and not comes_back:
                        raise SessionError(f"the {name} took the overlay away while the demonstration went on")
                    return shown and title == CANCELLING

                # A click that the demonstration's own pointer moves carried
                # elsewhere is made again.
                for attempt in range(10):
                    close(overlay)
                    try:
                        session.wait_until(cancelling, f"the overlay cancelling after the {name}", timeout=5)
                        break
                    except SessionError as error:
                        if "went on" in str(error) or attempt == 9:
                            raise
                if overlay in session.visible_windows():
                    session.screenshot(f"demonstration-{shot}-cancelling", session.wait_until_drawn(overlay))
                session.click_on_screen(screen_width - 5, screen_height - 5)
                session.key_to_grab("x")
                self.wait_for_end(session, overlay, watch)
                session.screenshot(f"demonstration-{shot}-ended", session.wait_until_still())
            session.check_exit(session.quit())

    def wait_for_end(self, session, overlay, watch):
        """Waits until the cancelled demonstration has ended and the user's
        period is back; fails when the chooser opens meanwhile."""
        def ended():
            watch.check()
            return overlay not in session.visible_windows()

        session.wait_until(ended, f"end of the demonstration after {watch.after}", timeout=DEMO_TIMEOUT)
        session.wait_for_title(TITLE, timeout=DEMO_TIMEOUT)

    def test_overlay_stands_below_the_main_title_bar(self):
        """Each demonstration, twice: the overlay's frame stands in the main
        window's top left corner (the first two) or top right corner (the
        others), its outer edge level with the main window's, its top just
        below the main window's title bar, every time at the same place."""
        with ProgramSession("demonstration-place") as session:
            session.wait_for_window()
            session.wait_until_drawn()
            main = frame_of(session, session.window)
            below_title = session.geometry()[1]
            for round_ in range(2):
                for index, item in enumerate(DEMOS):
                    at_right = index >= 2
                    overlay = self.run_demo(session, item, f"place-{index + 1}-{round_ + 1}")
                    seen = []

                    def placed():
                        frame = frame_of(session, overlay)
                        seen.append(frame)
                        edge = frame[2] == main[2] if at_right else frame[0] == main[0]
                        return edge and frame[1] == below_title

                    try:
                        session.wait_until(placed, "the overlay in its corner", timeout=10)
                    except SessionError:
                        self.fail(f"demonstration {index + 1}, round {round_ + 1}: the overlay's frame stands at "
                                  f"{seen[-1]}; the main window's frame is {main}, its title bar ends at "
                                  f"{below_title}")
                    watch = ChooserWatch(session, "a key")
                    session.key_to_grab("Escape")
                    self.wait_for_end(session, overlay, watch)
            session.check_exit(session.quit())

    def test_chooser_leaves_the_overlay_text_uncovered(self):
        """In the demonstrations of the development methods the overlay
        stands at the main window's top right; the chooser they open for the
        result stands beside it, never over its text, for as long as it
        shows."""
        with ProgramSession("demonstration-chooser") as session:
            session.wait_for_window()
            session.wait_until_drawn()
            for index in (2, 3):
                overlay = self.run_demo(session, DEMOS[index], f"chooser-{index + 1}")
                chooser = session.wait_for_other_window(ANY_CHOOSER, timeout=DEMO_TIMEOUT)
                shown = False
                while True:
                    try:
                        chooser_frame, text = frame_of(session, chooser), client_of(session, overlay)
                    except SessionError:  # the chooser closed while it was read
                        break
                    self.assertFalse(overlapping(chooser_frame, text),
                                     f"demonstration {index + 1}: the chooser's frame {chooser_frame} covers the "
                                     f"overlay's text {text}")
                    if not shown:
                        session.screenshot(f"demonstration-chooser-{index + 1}-chooser", session.grab(chooser))
                        session.screenshot(f"demonstration-chooser-{index + 1}-overlay", session.grab(overlay))
                        shown = True
                    if chooser not in session.visible_windows():
                        break
                    time.sleep(0.1)
                watch = ChooserWatch(session, "a key")
                session.key_to_grab("Escape")
                self.wait_for_end(session, overlay, watch)
            session.check_exit(session.quit())


if __name__ == "__main__":
    unittest.main()
