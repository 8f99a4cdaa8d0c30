"""Unsaved changes in the real program: an edit puts an asterisk before the
document's name in the caption; closing the window asks first, where Cancel
keeps the window and Discard closes it; New asks too, and Save writes the
document (through Save As, for an untitled one) before the New dialog
opens."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from x11_session import (CANCEL_KEY, DISCARD_KEY, SAVE_KEY, TITLE_PREFIX, UNSAVED_QUESTION,  # noqa: E402
                         ProgramSession, dump_document, exit_description)

UNTITLED = TITLE_PREFIX + "Untitled"
EDITED = TITLE_PREFIX + "*Untitled"
# The tempo panel's number box on the tool row, client coordinates.
TEMPO_BOX = (228 + 115 + 20, 5 + 10)
TEMPO = 100


class UnsavedTest(unittest.TestCase):
    def start(self, session):
        session.wait_for_window()
        menu = session.menu_height()
        session.wait_until_drawn()
        session.wait_for_title(UNTITLED)
        return menu

    def raise_tempo(self, session, menu):
        """An edit as a user makes one: the tempo one step up with the arrow
        key in its number box."""
        session.click(TEMPO_BOX[0], TEMPO_BOX[1] + menu)
        session.key("Up")
        session.wait_for_title(EDITED)

    def test_closing_asks_cancel_keeps_the_window_discard_closes_it(self):
        with ProgramSession("unsaved-close") as session:
            menu = self.start(session)
            self.raise_tempo(session, menu)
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
            code = session.wait_for_exit(60, "discarding the changes")
            self.assertEqual(code, 0, exit_description(code) + "\n" + session.stderr_text())
            self.assertEqual(session.crash_reports(), [])

    def test_new_with_save_writes_the_document_first(self):
        with ProgramSession("unsaved-new") as session:
            menu = self.start(session)
            self.raise_tempo(session, menu)

            session.menu_command("File", "New")
            box = session.wait_for_message(UNSAVED_QUESTION)
            session.key(SAVE_KEY, window=box)
            dialog = session.wait_for_other_window("^Save As$")
            path = os.path.join(session.folder, "before new.ptt")
            session.key("ctrl+a", window=dialog)
            session.type_text(path, window=dialog)
            session.wait_until_still(dialog)
            session.key("Return", window=dialog)
            session.wait_until_hidden(dialog)

            # Saved: the New dialog follows, and cancelled leaves the saved
            # document, unmarked, in place.
            new = session.wait_for_other_window("^New Dialog$")
            session.wait_for_title(TITLE_PREFIX + path)
            session.key("Escape", window=new)
            session.wait_until_hidden(new)
            period, _ = dump_document(path)
            self.assertEqual(period[1], TEMPO + 1)

            # Nothing is unsaved now: closing asks nothing.
            code = session.close()
            self.assertEqual(code, 0, exit_description(code) + "\n" + session.stderr_text())
            self.assertEqual(session.crash_reports(), [])


if __name__ == "__main__":
    unittest.main()
