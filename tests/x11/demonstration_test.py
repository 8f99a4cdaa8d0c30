"""The demonstrations in the real program: one runs to its end and gives
the user's period back, after which the chooser still holds the pointer
inside it; another is cancelled with a key."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from x11_session import (ADVANCED_MODE_BUTTON, CHOOSER_CLOSE_BUTTON, CHOOSER_TITLE,  # noqa: E402
                         FIRST_CANVAS_POINT, TITLE_PREFIX, ProgramSession, exit_description)

TITLE = TITLE_PREFIX + "Untitled"
OVERLAY_TITLE = "^PRESS ANY KEY TO CANCEL$"
# A whole demonstration takes about a minute on an idle machine.
DEMO_TIMEOUT = 600


class DemonstrationTest(unittest.TestCase):
    def run_demo(self, session, item, name):
        session.menu_command("Demo", item)
        overlay = session.wait_for_other_window(OVERLAY_TITLE)
        session.wait_until(lambda: "dynamichelp" in session.window_title(), "the demonstration's own period")
        session.screenshot(f"demonstration-{name}", session.wait_until_still())
        return overlay

    def test_run_to_end_then_chooser_then_cancel(self):
        with ProgramSession("demonstration") as session:
            session.wait_for_window()
            session.wait_until_drawn()

            overlay = self.run_demo(session, "How to select the notes for the motive", "1-running")
            session.wait_until_hidden(overlay, timeout=DEMO_TIMEOUT)
            session.wait_for_title(TITLE)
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
            # Released over its menu, the chooser stays open: close it.
            session.wait_until_still(chooser)
            if chooser in session.visible_windows():
                session.click_in(chooser, *CHOOSER_CLOSE_BUTTON)
            session.wait_until_hidden(chooser)

            overlay = self.run_demo(session, "How to select a chord and its arrangement", "4-second")
            session.key_to_grab("Escape")
            session.wait_until_hidden(overlay)
            session.wait_for_title(TITLE)
            session.screenshot("demonstration-5-cancelled", session.wait_until_still())
            self.assertEqual(session.find_windows(CHOOSER_TITLE), [])

            code = session.quit()
            self.assertEqual(code, 0, exit_description(code) + "\n" + session.stderr_text())
            self.assertEqual(session.crash_reports(), [])


if __name__ == "__main__":
    unittest.main()
