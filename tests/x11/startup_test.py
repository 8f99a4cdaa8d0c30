"""The program starts on a real X display, shows its window and closes
cleanly when its window is closed."""
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from x11_session import ProgramSession  # noqa: E402


class StartupTest(unittest.TestCase):
    def test_shows_its_window_takes_input_and_closes_cleanly(self):
        with ProgramSession("startup") as session:
            session.wait_for_window()
            self.assertEqual(session.window_title(), "The Morvane 3.2 - Untitled")
            left, top, width, height = session.geometry()
            self.assertGreater(width, 0)
            self.assertGreater(height, 0)

            image = session.wait_until_drawn()
            self.assertEqual((image.width, image.height), (width, height))
            path = session.screenshot("startup", image)
            self.assertGreater(os.path.getsize(path), 0)

            # The pointer lands where the window coordinates say, and a key
            # that does nothing on its own reaches the window.
            session.move_pointer(width // 2, height // 2)
            self.assertEqual(session.pointer(), (left + width // 2, top + height // 2))
            session.key("shift")

            session.check_exit(session.close())

    def test_the_synthesizer_libraries_are_not_loaded_with_the_program(self):
        # The synthesizer's library and the forty-odd it needs are loaded
        # when the sound starts, on a thread of their own: the dynamic loader
        # does not resolve them before the window can show.
        program = os.path.join(os.environ["MORVANE_PROGRAM_DIR"], "morvane")
        needed = subprocess.run(["ldd", program], capture_output=True, text=True, check=True).stdout
        self.assertIn("libQt6Widgets", needed)
        for library in ("libfluidsynth", "libSDL2", "libpulse", "libjack", "libsndfile"):
            self.assertNotIn(library, needed)


if __name__ == "__main__":
    unittest.main()
