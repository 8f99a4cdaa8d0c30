"""The windows that stay usable while the main window is disabled (the
floating chooser, the demonstration overlay, the manual) have no Qt parent;
the window manager still learns that they belong to the main window
(WM_TRANSIENT_FOR) and keeps them above it: a click in the main window
leaves the manual on top, also once the modal dialog it was opened over has
closed."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from x11_session import (ADVANCED_MODE_BUTTON, CHOOSER_TITLE, FIRST_CANVAS_POINT,  # noqa: E402
                         MENU_BAR_Y, TITLE_PREFIX, ProgramSession, exit_description)

MANUAL_TITLE = "^Manual$"
OVERLAY_TITLE = "^PRESS ANY KEY TO CANCEL$"
# A point of the main window's menu bar right of its last menu: a click
# there only activates the window.
MENU_BAR_BLANK = (400, MENU_BAR_Y)
# The New dialog's Help button (window coordinates: the dialog has no frame).
NEW_DIALOG_HELP = (610 + 37, 574 + 12)


class OwnedWindowsTest(unittest.TestCase):
    def assert_above_after_a_click(self, session, window, shot):
        """The window is transient for the main window and stays above it
        after a click in the main window."""
        session.wait_until_still(window)
        session.click(*MENU_BAR_BLANK)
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

            # Opened over the modal New dialog, the manual stands above it;
            # once the dialog has closed, above the main window again.
            session.menu_command("File", "New")
            dialog = session.wait_for_other_window("^New Dialog$")
            session.wait_until_still(dialog)
            session.click_in(dialog, *NEW_DIALOG_HELP)
            manual = session.wait_for_other_window(MANUAL_TITLE)
            self.assertEqual(session.transient_for(manual), dialog)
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

            code = session.quit()
            self.assertEqual(code, 0, exit_description(code) + "\n" + session.stderr_text())
            self.assertEqual(session.crash_reports(), [])


if __name__ == "__main__":
    unittest.main()
