"""Bad input never costs the open period: a picture, a cut-off document and
a file that cannot be read each give the open error (a box captioned
"Error"; its text is in the screenshots) and leave the period
and its caption as they were; a save where no file can be written gives the
save error and keeps the caption."""
import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from x11_session import (CHOOSER_CLOSE_BUTTON, CHOOSER_TITLE, FIRST_CANVAS_POINT, TITLE_PREFIX,  # noqa: E402
                         ProgramSession, dump_document, piano_roll_point)

MEASURE, START = 240, 180
NOTES = [(240, 27), (300, 24)]


def unreadable_file(folder):
    """A file that exists but cannot be read. Permissions do not stop the
    superuser: for it, a name for the process's own memory, whose first page
    is never mapped."""
    path = os.path.join(folder, "unreadable.ptt")
    if os.geteuid() == 0:
        os.symlink("/proc/self/mem", path)
    else:
        with open(path, "w") as out:
            out.write("<period/>")
        os.chmod(path, 0)
    return path


def unwritable_folder(test, folder):
    """A folder where no file can be made. Permissions do not stop the
    superuser: for it the folder is made immutable (and mutable again when
    the test ends, so that it can be removed)."""
    locked = os.path.join(folder, "locked")
    os.mkdir(locked, 0o555)
    if os.geteuid() == 0:
        subprocess.run(["chattr", "+i", locked], check=True, capture_output=True)
        test.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        test.addCleanup(subprocess.run, ["chattr", "-i", locked], capture_output=True)
    return locked


class BadInputTest(unittest.TestCase):
    def test_bad_files_keep_the_open_period(self):
        with ProgramSession("bad-input") as session:
            session.wait_for_window()
            session.wait_until_drawn()
            session.click(*session.in_client(FIRST_CANVAS_POINT))
            chooser = session.wait_for_other_window(CHOOSER_TITLE)
            for time_, step in NOTES:
                session.click_in(chooser, *piano_roll_point(time_, step, START, MEASURE))
            session.click_in(chooser, *CHOOSER_CLOSE_BUTTON)
            session.wait_until_hidden(chooser)
            document = os.path.join(session.folder, "kept.ptt")
            session.save_as(document)
            title = TITLE_PREFIX + document
            session.wait_for_title(title)
            kept = dump_document(document)

            picture = session.screenshot("bad-input-0-period")
            truncated = os.path.join(session.folder, "cut off.ptt")
            with open(document, "rb") as source, open(truncated, "wb") as out:
                whole = source.read()
                out.write(whole[:len(whole) // 2])
            bad_files = [("picture", picture), ("truncated", truncated),
                         ("unreadable", unreadable_file(session.folder))]
            for number, (kind, path) in enumerate(bad_files, 1):
                with self.subTest(kind):
                    session.open_document(path)
                    box = session.wait_for_message("Error")
                    session.screenshot(f"bad-input-{number}-{kind}", session.wait_until_still(box))
                    session.answer_message(box)
                    session.wait_until_still()
                    self.assertEqual(session.window_title(), title)

            # The period is still the one that was open: saved again, it
            # reads as before.
            again = os.path.join(session.folder, "again.ptt")
            session.save_as(again)
            session.wait_for_title(TITLE_PREFIX + again)
            self.assertEqual(dump_document(again), kept)

            target = os.path.join(unwritable_folder(self, session.folder), "period.ptt")
            session.save_as(target)
            box = session.wait_for_message("Error")
            session.screenshot("bad-input-4-save", session.wait_until_still(box))
            session.answer_message(box)
            session.wait_until_still()
            self.assertEqual(session.window_title(), TITLE_PREFIX + again)
            self.assertFalse(os.path.exists(target))

            session.check_exit(session.quit())


if __name__ == "__main__":
    unittest.main()
