"""The real main window at start-up: its size, the default period in the
strip and the structure tree, and a click on a tree node that scrolls the
strip."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from x11_session import CLIENT_HEIGHT, CLIENT_WIDTH, ProgramSession  # noqa: E402

FACE = (212, 208, 200)
# The strip's visible area in client coordinates.
STRIP = (158, 321, 1014, 560)
# The row of "Sentence 2" in the open tree of the default period: the ninth
# row of 16 pixels below the tree's top at 321.
SENTENCE_2 = (60, 321 + 8 * 16 + 9)


def region(image, left, top, right, bottom, menu):
    return [image.pixel(x, y + menu) for y in range(top, bottom, 4) for x in range(left, right, 4)]


class MainWindowTest(unittest.TestCase):
    def test_start_up_screen_and_tree_click(self):
        with ProgramSession("main_window") as session:
            session.wait_for_window()
            _, _, width, height = session.geometry()
            self.assertEqual(width, CLIENT_WIDTH)
            # The menu bar stands above the fixed client area.
            menu = height - CLIENT_HEIGHT
            self.assertGreater(menu, 0)

            session.wait_until_drawn()
            # Every control's first paint has landed.
            image = session.wait_until_still()
            session.screenshot("main-window-start", image)
            # The face between the panel area and the tab bar, and between
            # the tree and the strip.
            self.assertEqual(image.pixel(1, 255 + menu), FACE)
            self.assertEqual(image.pixel(155, 400 + menu), FACE)
            before = region(image, *STRIP, menu)
            self.assertGreater(len(set(before)), 2)

            session.click(*session.in_client(SENTENCE_2))
            deadline = time.monotonic() + 10
            after = before
            while after == before and time.monotonic() < deadline:
                time.sleep(0.2)
                after = region(session.grab(), *STRIP, menu)
            session.screenshot("main-window-sentence-2")
            self.assertNotEqual(after, before, "the strip did not scroll")

            session.check_exit(session.close())


if __name__ == "__main__":
    unittest.main()
