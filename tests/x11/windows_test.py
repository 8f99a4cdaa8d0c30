"""The windows that stay usable while the main window is disabled (the
floating chooser, the demonstration overlay, the manual) have no Qt parent;
the window manager still learns that they belong to the main window
(WM_TRANSIENT_FOR) and keeps them above it: a click in the main window
leaves the manual on top, also once the modal dialog it was opened over has
closed. The manual opens beside the window it was asked from (the New
dialog, the instrument editor, the chooser), where it covers nothing of it
on a screen with room, and a click brings either of the two forward."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from x11_session import (ADVANCED_MODE_BUTTON, CHOOSER_TITLE, FIRST_CANVAS_POINT, MENU_BAR_Y,  # noqa: E402
                         TITLE_PREFIX, ProgramSession)

MANUAL_TITLE = "^Manual$"
OVERLAY_TITLE = "^PRESS ANY KEY TO CANCEL$"
# Points of the main window's menu bar right of its last menu, from the
# left: a click there only activates the window.
MENU_BAR_BLANK_XS = range(180, 1000, 20)
# The New dialog's Help button (window coordinates: the dialog has no frame).
NEW_DIALOG_HELP = (610 + 37, 574 + 12)
EDITOR_TITLE = "^Set of Instruments - "
# The instrument editor's Help button, below its menu bar, and the chooser's
# "?" button (window coordinates).
EDITOR_HELP = (498 + 37, 640 + 30)
CHOOSER_HELP = (2 + 13, 463 + 13)
# A screen with room for the manual (900 x 723 with its frame) beside each
# of those windows: the default one has none beside the New dialog, which
# opens in the middle of the screen.
WIDE_SCREEN = "2560x1440x24"


def overlap(first, second):
    """Whether two (x, y, width, height) rectangles share a pixel."""
    return (first[0] < second[0] + second[2] and second[0] < first[0] + first[2]
            and first[1] < second[1] + second[3] and second[1] < first[1] + first[3])


def is_above(session, upper, lower):
    """Whether the window manager stacks the one window above the other."""
    stacking = session.stacking_order()
    return stacking.index(upper) > stacking.index(lower)


def menu_bar_blank(session, window):
    """A blank point of the main window's menu bar (window coordinates)
    that the window, which stands above the main window, leaves free."""
    left, top, _, _ = session.geometry()
    for x in MENU_BAR_BLANK_XS:
        if not overlap(session.frame(window), (left + x, top + MENU_BAR_Y, 1, 1)):
            return x, MENU_BAR_Y
    raise AssertionError(f"{session.frame(window)} covers the main window's menu bar")


def open_new_dialog(session):
    session.menu_command("File", "New")
    return session.wait_for_other_window("^New Dialog$")


def open_instrument_editor(session):
    session.menu_command("Tools", "Instruments...")
    return session.wait_for_other_window(EDITOR_TITLE)


def open_chooser(session):
    session.click(*session.in_client(ADVANCED_MODE_BUTTON))
    session.move_pointer(*session.in_client(FIRST_CANVAS_POINT))
    session.press_button()
    try:
        return session.wait_for_other_window(CHOOSER_TITLE)
    finally:
        session.release_button()


def close_dialog(session, dialog):
    session.key("Escape", window=dialog)
    session.wait_until_hidden(dialog)


# The windows whose help opens the manual: how each opens, where its help
# button lies (window coordinates) and how it closes.
ASKING_WINDOWS = [
    ("new-dialog", open_new_dialog, NEW_DIALOG_HELP, close_dialog),
    ("instrument-editor", open_instrument_editor, EDITOR_HELP, close_dialog),
    ("chooser", open_chooser, CHOOSER_HELP, lambda session, chooser: session.close_chooser_if_open(chooser)),
]


class OwnedWindowsTest(unittest.TestCase):
    def assert_above_after_a_click(self, session, window, shot):
        """The window is transient for the main window and stays above it
        after a click in the main window."""
        session.wait_until_still(window)
        session.click(*menu_bar_blank(session, window))
        session.wait_until(lambda: session.active_window() == session.window, "the main window active after a click")
        session.screenshot(shot, session.wait_until_still())
        stacking = session.stacking_order()
        self.assertGreater(stacking.index(window), stacking.index(session.window), "it fell behind the main window")
        self.assertEqual(session.transient_for(window), session.window)

    def test_transient_for_the_main_window_and_the_manual_above_it(self):
        with ProgramSession("owned-windows") as session:
            main = session.wait_for_window()
            session.wait_until_drawn()

            session.menu_command("Help", "Table of Contents")
            manual = session.wait_for_other_window(MANUAL_TITLE)
            self.assert_above_after_a_click(session, manual, "owned-windows-1-manual")
            session.click_on_screen(*session.close_button(manual))
            session.wait_until_hidden(manual)

            # Opened from the modal New dialog, the manual stands above the
            # main window, beside the dialog; once the dialog has closed, it
            # still shows above the main window.
            session.menu_command("File", "New")
            dialog = session.wait_for_other_window("^New Dialog$")
            session.wait_until_still(dialog)
            session.click_in(dialog, *NEW_DIALOG_HELP)
            manual = session.wait_for_other_window(MANUAL_TITLE)
            self.assertEqual(session.transient_for(manual), main)
            session.key("Escape", window=dialog)
            session.wait_until_hidden(dialog)
            session.wait_until(lambda: session.transient_for(manual) == main and manual in session.visible_windows(),
                               "the manual shown again above the main window")
            self.assert_above_after_a_click(session, manual, "owned-windows-2-manual-after-dialog")
            session.click_on_screen(*session.close_button(manual))
            session.wait_until_hidden(manual)

            session.click(*session.in_client(ADVANCED_MODE_BUTTON))
            session.move_pointer(*session.in_client(FIRST_CANVAS_POINT))
            session.press_button()
            try:
                chooser = session.wait_for_other_window(CHOOSER_TITLE)
                self.assertEqual(session.transient_for(chooser), main)
            finally:
                session.release_button()
            session.close_chooser_if_open(chooser)

            session.menu_command("Demo", "How to select a chord and its arrangement")
            overlay = session.wait_for_other_window(OVERLAY_TITLE)
            self.assertEqual(session.transient_for(overlay), main)
            session.key_to_grab("Escape")
            session.wait_until_hidden(overlay, timeout=600)
            session.wait_for_title(TITLE_PREFIX + "Untitled", timeout=600)

            session.check_exit(session.quit())

    def test_the_manual_opens_beside_the_window_asking_and_either_comes_forward_when_clicked(self):
        with ProgramSession("manual-beside", screen=WIDE_SCREEN) as session:
            main = session.wait_for_window()
            session.wait_until_drawn()
            for name, open_window, help_button, close_window in ASKING_WINDOWS:
                asking = open_window(session)
                session.wait_until_still(asking)
                session.click_in(asking, *help_button)
                manual = session.wait_for_other_window(MANUAL_TITLE)
                session.wait_until_still(manual)
                session.screenshot(f"manual-beside-{name}", session.grab_screen())

                asking_frame = session.frame(asking)
                self.assertFalse(overlap(session.frame(manual), asking_frame),
                                 f"from the {name}: the manual {session.frame(manual)} covers {asking_frame}")
                self.assertEqual(session.transient_for(manual), main, name)
                session.wait_until(lambda: is_above(session, manual, asking), f"the manual in front of the {name}")
                session.click_on_screen(*session.title_bar(asking))
                session.wait_until(lambda: is_above(session, asking, manual),
                                   f"the {name} in front of the manual after a click on it")
                session.click_on_screen(*session.title_bar(manual))
                session.wait_until(lambda: is_above(session, manual, asking),
                                   f"the manual in front of the {name} after a click on it")

                session.click_on_screen(*session.close_button(manual))
                session.wait_until_hidden(manual)
                close_window(session, asking)

            session.check_exit(session.quit())

    def test_the_manual_opened_before_the_chooser_comes_above_it_when_clicked(self):
        """Opened from the Help menu, the manual lies under the chooser that
        opens after it, which stays on top; a click brings either of the two
        forward all the same, until the chooser has closed: the manual then
        no longer stays on top."""
        with ProgramSession("manual-under-chooser", screen=WIDE_SCREEN) as session:
            session.wait_for_window()
            session.wait_until_drawn()
            session.menu_command("Help", "Table of Contents")
            manual = session.wait_for_other_window(MANUAL_TITLE)
            session.wait_until_still(manual)
            chooser = open_chooser(session)
            session.wait_until_still(chooser)
            session.wait_until(lambda: is_above(session, chooser, manual), "the chooser in front of the manual")

            # Last the chooser, whose close button the manual may cover.
            for step, (clicked, other) in enumerate(((manual, chooser), (chooser, manual), (manual, chooser),
                                                     (chooser, manual)), 1):
                name = "manual" if clicked == manual else "chooser"
                session.click_on_screen(*session.title_bar(clicked))
                session.wait_until(lambda upper=clicked, lower=other: is_above(session, upper, lower),
                                   f"the {name} in front after a click on it")
                session.screenshot(f"manual-under-chooser-{step}-{name}", session.grab_screen())
            self.assertIn("_NET_WM_STATE_ABOVE", session.window_states(manual))

            session.close_chooser_if_open(chooser)
            session.wait_until(lambda: "_NET_WM_STATE_ABOVE" not in session.window_states(manual),
                               "the manual no longer on top once the chooser has closed")
            self.assertIn(manual, session.visible_windows())

            session.check_exit(session.quit())


if __name__ == "__main__":
    unittest.main()
