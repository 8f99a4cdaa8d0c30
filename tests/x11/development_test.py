"""Developing a motive in the real program: the first cell's motive dragged
by its handle onto three development tabs fills each one's panel with its
results; a result dragged onto another cell becomes that cell's motive."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from x11_session import (CHOOSER_CLOSE_BUTTON, CHOOSER_TITLE, FIRST_CANVAS_POINT, SECOND_CANVAS_POINT,  # noqa: E402
                         ProgramSession, piano_roll_point)

# The first cell's drag handle, left of its canvas.
FIRST_CELL_HANDLE = (318, 445)
# The drop icons of three tabs; the first result holder's drag handle.
TABS = {"sequence-up": (114, 273), "variation": (193, 273), "repeat": (193, 298)}
FIRST_RESULT_HANDLE = (14, 119)
# The development panel area.
PANEL = (3, 1014, 38, 253)
MEASURE, START = 240, 180
NOTES = [(240, 27), (300, 24), (360, 25)]


def panel(image, menu):
    left, right, top, bottom = PANEL
    return [image.pixel(x, y + menu) for y in range(top, bottom, 3) for x in range(left, right, 3)]


class DevelopmentTest(unittest.TestCase):
    def test_tabs_and_a_result_into_a_cell(self):
        with ProgramSession("development") as session:
            session.wait_for_window()
            menu = session.menu_height()
            session.wait_until_drawn()

            session.click(*session.in_client(FIRST_CANVAS_POINT))
            chooser = session.wait_for_other_window(CHOOSER_TITLE)
            for time_, step in NOTES:
                session.click_in(chooser, *piano_roll_point(time_, step, START, MEASURE))
            session.click_in(chooser, *CHOOSER_CLOSE_BUTTON)
            session.wait_until_hidden(chooser)

            shown = [panel(session.wait_until_still(), menu)]
            for name, icon in TABS.items():
                session.drag(session.in_client(FIRST_CELL_HANDLE), session.in_client(icon))
                image = session.wait_until(
                    lambda: (lambda i: i if panel(i, menu) not in shown else None)(session.grab()),
                    f"results on the {name} panel")
                image = session.wait_until_still()
                session.screenshot(f"development-{name}", image)
                shown.append(panel(image, menu))

            # The repeat panel's first result is the motive itself.
            session.drag(session.in_client(FIRST_RESULT_HANDLE), session.in_client(SECOND_CANVAS_POINT))
            session.screenshot("development-result-dropped", session.wait_until_still())

            motives = session.save_quit_and_read("developed.ptt")
            written = [(time_, step, 30, 0) for time_, step in NOTES]
            self.assertEqual(motives[(0, 0, 0)][0], written)
            self.assertEqual(motives[(0, 0, 1)][0], written)
            self.assertEqual(motives[(0, 1, 0)][0], [])


if __name__ == "__main__":
    unittest.main()
