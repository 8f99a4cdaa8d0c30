"""Writing notes as a user does. Simple mode: a plain click on a motive's
canvas opens the piano roll in the floating chooser, clicks on its grid
write notes, its close button closes it and gives the main window back.
The notes are read back from the saved document with the program's own
reader."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from x11_session import (CHOOSER_CLOSE_BUTTON, CHOOSER_TITLE, FIRST_CANVAS_POINT, SECOND_CANVAS_POINT,  # noqa: E402
                         ProgramSession, piano_roll_point)

# The default period: 2/4, an eighth before the bar line, so the motive
# starts at 180 and its measure at 240.
MEASURE, START = 240, 180
# (time, staff step): C and G in E minor, eighths after the bar line.
NOTES = [(240, 27), (300, 24)]


class SimpleModeTest(unittest.TestCase):
    def test_piano_roll_click_writes_notes_and_close_gives_the_window_back(self):
        with ProgramSession("editing-simple") as session:
            session.wait_for_window()
            session.wait_until_drawn()

            session.click(*session.in_client(FIRST_CANVAS_POINT))
            chooser = session.wait_for_other_window(CHOOSER_TITLE)
            session.screenshot("editing-simple-1-piano-roll", session.wait_until_still(chooser))
            for time_, step in NOTES:
                session.click_in(chooser, *piano_roll_point(time_, step, START, MEASURE))
            session.screenshot("editing-simple-2-notes", session.wait_until_still(chooser))

            session.click_in(chooser, *CHOOSER_CLOSE_BUTTON)
            session.wait_until_hidden(chooser)
            session.screenshot("editing-simple-3-closed", session.wait_until_still())

            # The main window takes clicks again: one on the next cell opens
            # the chooser there, which closes again.
            session.click(*session.in_client(SECOND_CANVAS_POINT))
            chooser = session.wait_for_other_window(CHOOSER_TITLE)
            session.screenshot("editing-simple-4-second-cell", session.wait_until_still(chooser))
            session.click_in(chooser, *CHOOSER_CLOSE_BUTTON)
            session.wait_until_hidden(chooser)

            motives = session.save_quit_and_read("simple.ptt")
            notes, _ = motives[(0, 0, 0)]
            self.assertEqual(notes, [(time_, step, 30, 0) for time_, step in NOTES])
            self.assertEqual(motives[(0, 0, 1)][0], [])


if __name__ == "__main__":
    unittest.main()
