"""Unsaved changes in the real program: an edit puts an asterisk before the
document's name in the caption; closing the window asks first, where Cancel
keeps the window and Discard closes it; New asks too, and Save writes the
document (through Save As, for an untitled one) before the New dialog
opens."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from x11_session import (CANCEL_KEY, DISCARD_KEY, SAVE_KEY, TEMPO, TITLE_PREFIX, UNSAVED_QUESTION,  # noqa: E402
                         ProgramSession, dump_document)

UNTITLED = TITLE_PREFIX + "Untitled"
EDITED = TITLE_PREFIX + "*Untitled"


class UnsavedTest(unittest.TestCase):
    def start(self, session):
        session.wait_for_window()
        session.wait_until_drawn()
        session.wait_for_title(UNTITLED)

    def test_closing_asks_cancel_keeps_the_window_discard_closes_it(self):
        with ProgramSession("unsaved-close") as session:
            self.start(session)
            session.raise_tempo()
            session.screenshot("unsaved-1-edited", session.wait_until_still())

            session.close_request()
            box = session.wait_for_message(UNSAVED_QUESTION)
            session.screenshot("unsaved-2-question", session.wait_until_still(box))
            session.answer_message(box, CANCEL_KEY)
            self.assertIsNone(session.program.poll())
            self.assertIn(session.window, session.visible_windows())
            self.assertEqual(session.window_title(), EDITED)

            session.close_request()
            box = session.wait_for_message(UNSAVED_QUESTION)
            session.key(DISCARD_KEY, window=box)
            session.check_exit(session.wait_for_exit(60, "discarding the changes"))

    def test_new_with_save_writes_the_document_first(self):
        with ProgramSession("unsaved-new") as session:
            self.start(session)
            session.raise_tempo()

            session.menu_command("File", "New")
            box = session.wait_for_message(UNSAVED_QUESTION)
            session.key(SAVE_KEY, window=box)
            path = os.path.join(session.folder, "before new.ptt")
            session.wait_until_hidden(session.fill_file_dialog("Save As", path))

            # Saved: the New dialog follows, and cancelled leaves the saved
            # document, unmarked, in place.
            new = session.wait_for_other_window("^New Dialog$")
            session.wait_for_title(TITLE_PREFIX + path)
            session.key("Escape", window=new)
            session.wait_until_hidden(new)
            period, _ = dump_document(path)
            self.assertEqual(period[1], TEMPO + 1)

            # Nothing is unsaved now: closing asks nothing.
            session.check_exit(session.close())


if __name__ == "__main__":
    unittest.main()
