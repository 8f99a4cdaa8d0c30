"""Instrument sets in the real program: the editor opens whole on the
screen; a new set with one instrument changed is stored under its name and
chosen; deleting it removes its file and the settings go back to a set
that exists. On the smallest screen the editor fits it and its OK is
reached by scrolling."""
import os
import sys
import unittest
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from x11_session import ProgramSession  # noqa: E402

SCREEN_SIZE = (1280, 1024)
EDITOR_TITLE = "^Set of Instruments - "
# Top row buttons, client coordinates: delete set, new set.
DELETE_SET_BUTTON = (865 + 12, 1 + 14)
NEW_SET_BUTTON = (889 + 11, 1 + 14)
# The editor, window coordinates: the play-mode chord's mute box, OK, Cancel.
CHORD_MUTE = (537, 147)
OK_BUTTON, CANCEL_BUTTON = (247, 670), (329, 670)
EDITOR_HEIGHT = 693
SMALL_SCREEN = "800x600x24"
SMALL_SCREEN_SIZE = (800, 600)
NEW_SET = "Quiet Chord"


def elements(path):
    return {child.tag: dict(child.attrib) for child in ElementTree.parse(path).getroot()}


def configured_set(session):
    return elements(os.path.join(session.program_copy, "config.xml"))["INSTRUMENT_SCHEME_NAME"]["NAME"]


class InstrumentsTest(unittest.TestCase):
    def test_editor_on_screen_new_set_changed_and_deleted(self):
        with ProgramSession("instruments") as session:
            session.wait_for_window()
            session.wait_until_drawn()
            folder = os.path.join(session.program_copy, "instruments")
            default = elements(os.path.join(folder, "Default.xml"))

            session.menu_command("Tools", "Instruments...")
            editor = session.wait_for_other_window(EDITOR_TITLE)
            session.screenshot("instruments-1-editor", session.wait_until_still(editor))
            left, top, width, height = session.geometry(editor)
            self.assertGreater(left, 0)
            self.assertGreater(top, 0, "no room for the window's title bar")
            self.assertLessEqual(left + width, SCREEN_SIZE[0])
            self.assertLessEqual(top + height, SCREEN_SIZE[1])
            session.click_in(editor, *CANCEL_BUTTON)
            session.wait_until_hidden(editor)

            session.click(*session.in_client(NEW_SET_BUTTON))
            name_box = session.wait_for_other_window("^New Set of Instruments")
            session.type_text(NEW_SET, window=name_box)
            session.key("Return", window=name_box)
            editor = session.wait_for_other_window(EDITOR_TITLE + NEW_SET + "$")
            session.click_in(editor, *CHORD_MUTE)
            session.screenshot("instruments-2-chord-muted", session.wait_until_still(editor))
            session.click_in(editor, *OK_BUTTON)
            session.wait_until_hidden(editor)

            stored = os.path.join(folder, NEW_SET + ".xml")
            session.wait_until(lambda: os.path.isfile(stored) and configured_set(session) == NEW_SET,
                               "the new set stored and chosen")
            expected = dict(default)
            expected["MUTE_CHORD"] = {"VALUE": "YES"}
            self.assertEqual(elements(stored), expected)
            session.screenshot("instruments-3-new-set", session.wait_until_still())

            session.click(*session.in_client(DELETE_SET_BUTTON))
            question = session.wait_for_other_window("^Confirm$")
            session.screenshot("instruments-4-confirm", session.wait_until_still(question))
            session.answer_message(question)
            session.wait_until(lambda: not os.path.exists(stored), "the set's file removed")
            session.wait_until(lambda: configured_set(session) != NEW_SET, "another set configured")
            self.assertTrue(os.path.isfile(os.path.join(folder, configured_set(session) + ".xml")))
            session.screenshot("instruments-5-deleted", session.wait_until_still())

            session.check_exit(session.quit())

    def test_editor_scrolls_to_its_ok_on_the_smallest_screen(self):
        with ProgramSession("instruments-small", screen=SMALL_SCREEN) as session:
            session.wait_for_window()
            session.wait_until_drawn()
            session.menu_command("Tools", "Instruments...")
            editor = session.wait_for_other_window(EDITOR_TITLE)
            session.wait_until_still(editor)
            left, top, width, height = session.frame(editor)
            self.assertGreaterEqual(left, 0)
            self.assertGreaterEqual(top, 0)
            self.assertLessEqual(left + width, SMALL_SCREEN_SIZE[0])
            self.assertLessEqual(top + height, SMALL_SCREEN_SIZE[1])
            # The wheel over the scroll bar at the right edge scrolls the
            # controls to their end: OK is then as far above the client's
            # bottom as it is above the editor's whole height.
            client_width, client_height = session.geometry(editor)[2:]
            self.assertLess(client_height, EDITOR_HEIGHT)
            for _ in range(20):
                session.click_in(editor, client_width - 5, client_height // 2, button=5)
            session.screenshot("instruments-small-scrolled", session.wait_until_still(editor))
            session.click_in(editor, OK_BUTTON[0], client_height - (EDITOR_HEIGHT - OK_BUTTON[1]))
            session.wait_until_hidden(editor)
            session.check_exit(session.quit())


if __name__ == "__main__":
    unittest.main()
