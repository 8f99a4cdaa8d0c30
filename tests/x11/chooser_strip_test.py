"""The floating chooser in the real program with the button held: the
pointer moving up and down the empty left column marks, in the strip of the
right column, the row at its height. The same moves leave the chooser
looking the same whether the program shares its pictures' memory with the
X server or sends them over its connection (QT_XCB_NO_MITSHM, as a display
on another host has it)."""
import contextlib
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from x11_session import ADVANCED_MODE_BUTTON, FIRST_CANVAS_POINT, ProgramSession  # noqa: E402
import smoke_test  # noqa: E402

# The rows the moves pass, view y from the top of the column area down.
MOVE_TOP, MOVE_BOTTOM, MOVE_STEP = 40, 420, 7
# The left column's x, clear of its edges; the right column's strip.
MOVE_X = 100
STRIP = (240, 270)
LAST_Y = 200


@contextlib.contextmanager
def memory_shared(shared):
    """The program started inside shares its pictures' memory with the X
    server, or sends them over its connection."""
    saved = os.environ.pop("QT_XCB_NO_MITSHM", None)
    if not shared:
        os.environ["QT_XCB_NO_MITSHM"] = "1"
    try:
        yield
    finally:
        os.environ.pop("QT_XCB_NO_MITSHM", None)
        if saved is not None:
            os.environ["QT_XCB_NO_MITSHM"] = saved


class ChooserStripTest(unittest.TestCase):
    def moved_chooser(self, name, shared_memory):
        """The chooser's picture before the moves and after them, and the
        view's place in it."""
        with memory_shared(shared_memory), ProgramSession(name) as session:
            session.wait_for_window()
            session.wait_until_drawn()
            smoke_test.SmokeTest("test_new_note_save_export_quit").new_from_template(session)
            session.click(*session.in_client(ADVANCED_MODE_BUTTON))
            session.move_pointer(*session.in_client(FIRST_CANVAS_POINT))
            session.wait_until_still()
            session.press_button()
            try:
                chooser = session.wait_for_other_window("^Motive Editor$")
                left, top, _, _ = session.geometry(chooser)
                x0, y0 = left + smoke_test.VIEW_ORIGIN[0], top + smoke_test.VIEW_ORIGIN[1]
                session.move_pointer_on_screen(x0 + MOVE_X, y0 + MOVE_BOTTOM)
                before = session.wait_until_still(chooser)
                for y in list(range(MOVE_BOTTOM, MOVE_TOP, -MOVE_STEP)) + list(range(MOVE_TOP, LAST_Y, MOVE_STEP)):
                    session.move_pointer_on_screen(x0 + MOVE_X, y0 + y, wait=False)
                    time.sleep(0.01)
                session.move_pointer_on_screen(x0 + MOVE_X, y0 + LAST_Y)
                after = session.wait_until_still(chooser)
                session.screenshot(name, after)
                return before, after, x0 - left, y0 - top
            finally:
                session.release_button()

    def test_the_strip_follows_the_pointer_with_and_without_shared_memory(self):
        before, shared, vx, vy = self.moved_chooser("chooser-strip-shared", True)
        _, sent, _, _ = self.moved_chooser("chooser-strip-sent", False)
        def strip(image):
            return [row[3 * (vx + STRIP[0]):3 * (vx + STRIP[1])] for row in image.rows[vy:vy + 430]]

        self.assertNotEqual(strip(shared), strip(before), "the moves marked no other row of the strip")
        self.assertEqual((shared.width, shared.height), (sent.width, sent.height))
        differing = [y for y in range(shared.height) if shared.rows[y] != sent.rows[y]]
        self.assertEqual(differing, [], "rows of the chooser differ without shared memory")


if __name__ == "__main__":
    unittest.main()
