"""A sound output that never answers, in the real program: the synthesizer
waits for its output for ever. The window shows and goes on answering, also
after the user chose the device again, and closing the window ends the
program at once, with the document saved as the user asked and the settings
kept."""
import os
import sys
import unittest
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from x11_session import (ADVANCED_MODE_BUTTON, MENU_BAR_Y, MENUS, SAVE_KEY, TEMPO, TITLE_PREFIX,  # noqa: E402
                         UNSAVED_QUESTION, ProgramSession, dump_document)

UNTITLED = TITLE_PREFIX + "Untitled"
CHOOSER_TITLE = "^MIDI Devices$"
# A closed program waits two seconds at most for a device still opening;
# this leaves room for a busy machine and is far from "for ever".
EXIT_TIMEOUT = 20
# Far more than an answering window needs to show a menu on a busy machine.
ANSWER_TIMEOUT = 20


def settings(session):
    path = os.path.join(session.program_copy, "config.xml")
    return {child.tag: dict(child.attrib) for child in ElementTree.parse(path).getroot()}


class UnansweredSoundTest(unittest.TestCase):
    def start(self, session):
        session.wait_for_window()
        session.wait_until_drawn()
        session.wait_for_title(UNTITLED)

    def test_closing_ends_the_program_with_the_document_saved_and_the_settings_kept(self):
        with ProgramSession("unanswered-close", audio="unanswered") as session:
            self.start(session)
            # A setting and an edit, made while the synthesizer waits.
            session.click(*session.in_client(ADVANCED_MODE_BUTTON))
            session.wait_until(lambda: settings(session)["ADVANCED_MODE"]["VALUE"] == "TRUE",
                               "the advanced mode in the settings")
            session.raise_tempo()
            session.screenshot("unanswered-1-edited", session.wait_until_still())

            session.close_request()
            box = session.wait_for_message(UNSAVED_QUESTION)
            session.key(SAVE_KEY, window=box)
            path = os.path.join(session.folder, "kept.ptt")
            session.fill_file_dialog("Save As", path)
            session.check_exit(
                session.wait_for_exit(EXIT_TIMEOUT, "saving and closing while the sound output does not answer"))

            period, _ = dump_document(path)
            self.assertEqual(period[1], TEMPO + 1)
            self.assertEqual(settings(session)["ADVANCED_MODE"]["VALUE"], "TRUE")

    def test_choosing_the_device_again_leaves_the_window_answering(self):
        with ProgramSession("unanswered-choose", audio="unanswered") as session:
            self.start(session)
            session.menu_command("Tools", "Midi Devices...")
            chooser = session.wait_for_other_window(CHOOSER_TITLE)
            session.screenshot("unanswered-2-chooser", session.wait_until_still(chooser))
            # OK, with the configured device, the synthesizer, selected: it
            # opens once more and waits for its output once more.
            session.key("Return", window=chooser)
            session.wait_until_hidden(chooser, timeout=ANSWER_TIMEOUT)

            x, _ = MENUS["File"]
            popup = session.open_popup(lambda: session.click(x, MENU_BAR_Y), timeout=ANSWER_TIMEOUT)
            session.screenshot("unanswered-3-file-menu", session.wait_until_still(popup))
            session.key_to_grab("Escape")
            session.wait_until_hidden(popup, timeout=ANSWER_TIMEOUT)
            # The device has not failed: it is still opening, and nothing
            # says otherwise.
            self.assertEqual(session.find_windows("^Error$"), [])

            session.check_exit(session.close(timeout=EXIT_TIMEOUT))


if __name__ == "__main__":
    unittest.main()
