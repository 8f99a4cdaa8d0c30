"""Advanced mode in the real program: a chord chosen in the chord column
by moving over its voicings; two notes written through the two
note columns, the second lengthened by pushing its strip's far edge, all in
one press, then one click of the cell's back arrow undoes the whole gesture
and its forward arrow redoes it. The motive is read back from the saved
document after each step."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from x11_session import (ADVANCED_MODE_BUTTON, CELL_COLOURS, CENTRE_LINE, CHOOSER_TITLE,  # noqa: E402
                         FIRST_CANVAS_POINT, TITLE_PREFIX, ProgramSession, dump_document)

# The first cell's undo and redo arrows (client coordinates).
UNDO_ARROW, REDO_ARROW = (335, 511), (354, 511)
# The second cell's arrows: its canvas starts at client x 560.
SECOND_UNDO_ARROW, SECOND_REDO_ARROW = (570, 511), (589, 511)
# The chooser's view at (5, 5); the columns meet at view x 239; the far
# edge of the right column's strip lies at its right end.
VIEW = (5, 5)
# The second note takes one of the two steps the left column offers after
# the first (26 and 28).
FIRST_STEP, SECOND_STEP = 27, 26
PUSH_TIMEOUT = 120
# The chord chooser: the second cell's chord strip (client coordinates);
# the right column's grid of three rows of cells 19 by 30, the lowest row
# from view y 60, its first cell at the centre line; the voicing boxes of
# a chord in the first cell stand 7 pixels right of the centre line.
CHORD_CHOOSER_TITLE = "^Chord Editor$"
SECOND_CHORD_STRIP = (700, 514)
FIRST_CHORD_CELL = (CENTRE_LINE + 10, 75)
VOICING_BOXES_X = CENTRE_LINE + 11
# The active column's background and the chosen note's strip.
ACTIVE_BACKGROUND = (0xFF, 0xFB, 0xF0)
CHOSEN_STRIP = (0x81, 0xE8, 0xFE)


def row_y(step):
    return 430 - 19 * (step - 13) + 9


def shows_cells(image, left, right):
    """True when the view's area between the two view x values holds a
    candidate's cell."""
    return any(image.pixel(VIEW[0] + x, VIEW[1] + y) in CELL_COLOURS
               for y in range(31, 430, 5) for x in range(left, right, 3))


class AdvancedModeTest(unittest.TestCase):
    def push_until(self, session, chooser, x, y, pushed, what):
        """Pushes against an edge at the screen point, as a user leans on
        it, until the chooser shows that the push went through."""
        deadline = time.monotonic() + PUSH_TIMEOUT
        while not pushed(session.grab(chooser)):
            if time.monotonic() > deadline:
                self.fail(f"{what} did not give way within {PUSH_TIMEOUT} s of pushing")
            for _ in range(5):
                session.move_pointer_on_screen(x, y, wait=False)

    def save(self, session, document):
        """Saves the document again; every motive read back from it."""
        os.utime(document, (0, 0))
        session.key("ctrl+s")
        session.wait_until(lambda: os.path.getmtime(document) != 0, "the document saved again")
        return dump_document(document)[1]

    def test_lengthened_note_then_undo_and_redo(self):
        with ProgramSession("advanced") as session:
            session.wait_for_window()
            session.wait_until_drawn()
            session.click(*session.in_client(ADVANCED_MODE_BUTTON))
            session.wait_until_still()
            document = os.path.join(session.folder, "advanced.ptt")
            session.save_as(document)
            session.wait_for_title(TITLE_PREFIX + document)
            before = dump_document(document)[1][(0, 0, 0)][0]

            session.move_pointer(*session.in_client(FIRST_CANVAS_POINT))
            session.press_button()
            try:
                chooser = session.wait_for_other_window(CHOOSER_TITLE)
                session.wait_until_still(chooser)
                left, top, _, _ = session.geometry(chooser)
                x0, y0 = left + VIEW[0], top + VIEW[1]
                # The first note: its row in the left column, a push through
                # the centre edge.
                session.move_pointer_on_screen(x0 + 150, y0 + row_y(FIRST_STEP))
                # The left column, empty while the first note is chosen, shows
                # candidates once the push went through.
                self.push_until(session, chooser, x0 + CENTRE_LINE + 20, y0 + row_y(FIRST_STEP),
                                lambda image: shows_cells(image, 0, CENTRE_LINE - 8), "the centre edge")
                session.screenshot("advanced-1-first-note", session.wait_until_still(chooser))
                # The second note: its row, a push back through the centre.
                session.move_pointer_on_screen(x0 + CENTRE_LINE + 10, y0 + row_y(SECOND_STEP))
                # Through: the left column becomes the active one, on its own
                # background.
                self.push_until(session, chooser, x0 + CENTRE_LINE - 10, y0 + row_y(SECOND_STEP),
                                lambda image: image.pixel(VIEW[0] + 45, VIEW[1] + 295) == ACTIVE_BACKGROUND,
                                "the centre edge, pushed back")
                session.screenshot("advanced-2-second-note", session.wait_until_still(chooser))
                # Lengthened: pushes against the far edge of its strip.
                # Lengthened: the chosen note's strip reaches across the column.
                self.push_until(session, chooser, x0 + 2, y0 + row_y(SECOND_STEP),
                                lambda image: image.pixel(VIEW[0] + 145, VIEW[1] + row_y(SECOND_STEP)) == CHOSEN_STRIP,
                                "the strip's far edge")
                session.screenshot("advanced-3-lengthened", session.wait_until_still(chooser))
            finally:
                session.release_button()
            session.wait_until_hidden(chooser)
            session.screenshot("advanced-4-written", session.wait_until_still())

            written = self.save(session, document)[(0, 0, 0)][0]
            self.assertEqual([(pitch) for _, pitch, _, _ in written], [FIRST_STEP, SECOND_STEP], written)
            (first_time, _, first_length, _), (second_time, _, second_length, _) = written
            self.assertEqual((first_time, first_length), (240, 30))
            self.assertEqual(second_time, first_time + first_length)
            self.assertGreater(second_length, 30, "the second note was not lengthened")

            session.click(*session.in_client(UNDO_ARROW))
            session.screenshot("advanced-5-undone", session.wait_until_still())
            # One step back: the motive as it was before the press.
            self.assertEqual(self.save(session, document)[(0, 0, 0)][0], before)
            session.click(*session.in_client(REDO_ARROW))
            session.screenshot("advanced-6-redone", session.wait_until_still())
            self.assertEqual(self.save(session, document)[(0, 0, 0)][0], written)

            session.check_exit(session.quit())

    def test_chord_through_the_chord_column(self):
        with ProgramSession("advanced-chord") as session:
            session.wait_for_window()
            session.wait_until_drawn()
            session.click(*session.in_client(ADVANCED_MODE_BUTTON))
            session.wait_until_still()

            # A press in the chord strip under the second cell's staff.
            session.move_pointer(*session.in_client(SECOND_CHORD_STRIP))
            session.press_button()
            try:
                chooser = session.wait_for_other_window(CHORD_CHOOSER_TITLE)
                session.screenshot("advanced-chord-1-columns", session.wait_until_still(chooser))
                left, top, _, _ = session.geometry(chooser)
                x0, y0 = left + VIEW[0], top + VIEW[1]
                # The first chord of the right column's lowest grid row opens
                # its voicings under it; moving down over their boxes writes
                # the chord with the one under the pointer.
                session.move_pointer_on_screen(x0 + FIRST_CHORD_CELL[0], y0 + FIRST_CHORD_CELL[1])
                for y in range(FIRST_CHORD_CELL[1] + 20, 440, 5):
                    session.move_pointer_on_screen(x0 + VOICING_BOXES_X, y0 + y)
                session.screenshot("advanced-chord-2-voicings", session.wait_until_still(chooser))
            finally:
                session.release_button()
            session.wait_until_hidden(chooser)
            session.screenshot("advanced-chord-3-written", session.wait_until_still())

            document = os.path.join(session.folder, "chord.ptt")
            session.save_as(document)
            session.wait_for_title(TITLE_PREFIX + document)
            _, motives = dump_document(document)
            self.assertEqual(motives[(0, 0, 1)], ([], 1))
            self.assertEqual(motives[(0, 1, 0)], ([], 0))

            # The pass over the voicings wrote the chord several times, in
            # one press: one step back leaves the motive without a chord.
            session.click(*session.in_client(SECOND_UNDO_ARROW))
            session.wait_until_still()
            self.assertEqual(self.save(session, document)[(0, 0, 1)], ([], 0))
            session.click(*session.in_client(SECOND_REDO_ARROW))
            session.wait_until_still()
            self.assertEqual(self.save(session, document)[(0, 0, 1)], ([], 1))

            session.check_exit(session.quit())


if __name__ == "__main__":
    unittest.main()
