"""The manual as a user reads it: the table of contents from the Help menu,
a link followed, Back, Forward, another topic from the menu and the
window's own contents button. Pages are told apart by their headings
as the window shows them."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from x11_session import ProgramSession  # noqa: E402

MANUAL_TITLE = "^Manual$"
CLIENT_SIZE = (898, 698)
# The button bar at the top, 35 pixels high: contents, back, forward.
CONTENTS_BUTTON, BACK_BUTTON, FORWARD_BUTTON = (5 + 52, 5 + 12), (110 + 37, 5 + 12), (185 + 37, 5 + 12)
# The link "The piano roll" on the table of contents.
PIANO_ROLL_LINK = (88, 389)


def page(image):
    """The page's heading, under the button bar and the navigation line
    (links that were followed change colour, headings do not)."""
    return [bytes(row) for row in image.rows[60:95]]


class ManualTest(unittest.TestCase):
    def test_link_back_forward_contents(self):
        with ProgramSession("help") as session:
            session.wait_for_window()
            session.wait_until_drawn()
            session.menu_command("Help", "Table of Contents")
            manual = session.wait_for_other_window(MANUAL_TITLE)
            self.assertEqual(session.geometry(manual)[2:], CLIENT_SIZE)
            contents = session.wait_until_still(manual)
            session.screenshot("help-1-contents", contents)
            self.assertFalse(contents.is_uniform())

            def shows(expected, what):
                return session.wait_until(
                    lambda: (lambda i: i if page(i) == page(expected) else None)(session.grab(manual)), what)

            def shows_other_than(*pages):
                image = session.wait_until(
                    lambda: (lambda i: i if all(page(i) != page(p) for p in pages) else None)(session.grab(manual)),
                    "another page")
                return session.wait_until_still(manual)

            session.click_in(manual, *PIANO_ROLL_LINK)
            piano_roll = shows_other_than(contents)
            session.screenshot("help-2-link", piano_roll)

            session.click_in(manual, *BACK_BUTTON)
            session.screenshot("help-3-back", shows(contents, "the contents after Back"))
            session.click_in(manual, *FORWARD_BUTTON)
            session.screenshot("help-4-forward", shows(piano_roll, "the linked page after Forward"))

            session.menu_command("Help", "Introduction")
            introduction = shows_other_than(contents, piano_roll)
            session.screenshot("help-5-introduction", introduction)
            session.click_in(manual, *CONTENTS_BUTTON)
            session.screenshot("help-6-contents-button", shows(contents, "the contents from its button"))

            session.check_exit(session.quit())


if __name__ == "__main__":
    unittest.main()
