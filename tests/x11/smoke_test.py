"""A whole session with the real program, as a user works: a new period from
a template of the New dialog, a note written on the first cell through the
chooser (a press in the cell's canvas, a move to a row, a push through the
chooser's centre edge), Save As and Export to a chosen path, and quit. Then
the saved document is read back with the program's own reader, the MIDI file
with mido, and the settings file is checked to be whole."""
import os
import shutil
import subprocess
import sys
import time
import unittest
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from x11_session import (ADVANCED_MODE_BUTTON, CELL_COLOURS, CENTRE_LINE, FIRST_CANVAS_POINT,  # noqa: E402
                         TITLE_PREFIX, ProgramSession)

try:
    import mido
except ImportError:  # reported by the test that needs it
    mido = None


# New dialog, window coordinates (the dialog has no frame).
TEMPLATES_BOX = (5 + 9 + 331, 183 + 18 + 10)
# One sentence of two phrases of two motives each, the fifth of seven.
TEMPLATE_ITEM, TEMPLATE_COUNT = 4, 7
OK_BUTTON = (266 + 37, 574 + 12)

# The chooser: the view sits at (5, 5) in the floating window; a melody
# step s has the row from y 430 - 19 (s - 13), 20 pixels high.
VIEW_ORIGIN = (5, 5)
CHOSEN_STEP = 27
CHOSEN_ROW_Y = 430 - 19 * (CHOSEN_STEP - 13) + 9
PUSH_TIMEOUT = 60

# What the New dialog offers unless changed: one sharp in minor (E minor),
# 2/4, an eighth before the bar line, tempo 100.
TEMPO = 100
BEATS, BEAT_LENGTH, UPBEAT = 2, 120, 60
# Step 27 in E minor: the table starts at D sharp (MIDI 63) on step 21, the
# raised seventh, and goes on by the harmonic-minor steps 1, 2, 1, 2, 2, 1.
CHOSEN_MIDI_NOTE = 63 + 1 + 2 + 1 + 2 + 2 + 1
# 8000 x (200 - tempo) microseconds per quarter note.
MIDI_TEMPO = 8000 * (200 - TEMPO)


def read_config(path):
    """{element name: {attribute: value}} of the settings file."""
    root = ElementTree.parse(path).getroot()
    return root.tag, {child.tag: dict(child.attrib) for child in root}


def shows_cells(image, left, right):
    """True when the view's area between the two view x values holds a
    candidate's cell."""
    x0, y0 = VIEW_ORIGIN
    return any(image.pixel(x0 + x, y0 + y) in CELL_COLOURS
               for y in range(31, 430, 5) for x in range(left, right, 3))


class SmokeTest(unittest.TestCase):
    def setUp(self):
        self.dump_tool = os.environ.get("MORVANE_PTT_DUMP")
        self.assertTrue(self.dump_tool and os.path.exists(self.dump_tool), "MORVANE_PTT_DUMP names no program")
        self.assertIsNotNone(mido, "python3-mido is not installed (it is listed in packages.txt)")

    # Steps ----------------------------------------------------------------

    def new_from_template(self, session):
        session.menu_command("File", "New")
        dialog = session.wait_for_other_window("^New Dialog$")
        session.screenshot("smoke-1-new-dialog", session.wait_until_still(dialog))
        session.choose_in_combo_box(dialog, *TEMPLATES_BOX, TEMPLATE_ITEM, TEMPLATE_COUNT)
        session.screenshot("smoke-2-template", session.wait_until_still(dialog))
        session.click_in(dialog, *OK_BUTTON)
        session.wait_until_hidden(dialog)

    def write_note_through_chooser(self, session):
        session.click(*session.in_client(ADVANCED_MODE_BUTTON))
        session.move_pointer(*session.in_client(FIRST_CANVAS_POINT))
        session.screenshot("smoke-3-new-period", session.wait_until_still())
        session.press_button()
        try:
            chooser = session.wait_for_other_window("^Motive Editor$")
            image = session.wait_until_still(chooser)
            session.screenshot("smoke-4-chooser-open", image)
            # The pointer works in the empty left column; the candidates for
            # the first note stand across the centre line.
            self.assertFalse(shows_cells(image, 0, CENTRE_LINE - 8), "the active column is not empty")
            self.assertTrue(shows_cells(image, CENTRE_LINE + 1, 479), "no candidates in the other column")

            left, top, _, _ = session.geometry(chooser)
            x0, y0 = left + VIEW_ORIGIN[0], top + VIEW_ORIGIN[1]
            # A move to the chosen row, then pushes against the centre edge
            # until it gives way and the note is written.
            session.move_pointer_on_screen(x0 + 150, y0 + CHOSEN_ROW_Y)
            deadline = time.monotonic() + PUSH_TIMEOUT
            while not shows_cells(image, 0, CENTRE_LINE - 8):
                if time.monotonic() > deadline:
                    session.screenshot("smoke-4-push-failed", image)
                    self.fail(f"the centre edge did not give way within {PUSH_TIMEOUT} s of pushing")
                # Where the program pulls the pointer back at once.
                session.move_pointer_on_screen(x0 + CENTRE_LINE + 20, y0 + CHOSEN_ROW_Y, wait=False)
                time.sleep(0.02)
                image = session.grab(chooser)
            session.screenshot("smoke-5-pushed-through", session.wait_until_still(chooser))
        finally:
            session.release_button()
        session.wait_until_hidden(chooser)
        session.screenshot("smoke-6-note-written", session.wait_until_still())

    # The session ----------------------------------------------------------

    def test_new_note_save_export_quit(self):
        # The one session without a window manager: the program's windows
        # must work unmanaged too.
        with ProgramSession("smoke", window_manager=False) as session:
            session.wait_for_window()
            session.screenshot("smoke-0-start", session.wait_until_drawn())
            config_path = os.path.join(session.program_copy, "config.xml")
            config_before = read_config(config_path)
            chosen = os.path.join(session.folder, "chosen folder")
            os.mkdir(chosen)
            document = os.path.join(chosen, "smoke.ptt")
            midi = os.path.join(chosen, "smoke.mid")

            self.new_from_template(session)
            self.write_note_through_chooser(session)

            session.save_as(document)
            session.wait_for_title(TITLE_PREFIX + document)
            session.export_midi(midi)
            session.screenshot("smoke-9-saved", session.wait_until_still())

            session.check_exit(session.quit())

            for path in (document, midi):
                self.assertTrue(os.path.isfile(path), f"{path} was not written")
                shutil.copy(path, session.output_dir)
            self.check_document(document)
            self.check_midi(midi)
            self.check_config(config_path, config_before)

    # Checks ---------------------------------------------------------------

    def check_document(self, path):
        result = subprocess.run([self.dump_tool, path], capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = [line.split() for line in result.stdout.splitlines()]
        self.assertEqual(lines[0], ["period", "1", str(TEMPO), str(BEATS), str(BEAT_LENGTH), str(UPBEAT)])
        motives = {}
        current = None
        for line in lines[1:]:
            if line[0] == "motive":
                current = tuple(int(value) for value in line[1:4])
                motives[current] = []
            else:
                motives[current].append([int(value) for value in line[1:]])
        self.assertEqual(sorted(motives), [(0, 0, 0), (0, 0, 1), (0, 1, 0), (0, 1, 1)], result.stdout)
        written = motives[(0, 0, 0)]
        self.assertEqual(len(written), 1, result.stdout)
        time_, pitch, duration, _ = written[0]
        self.assertEqual(pitch, CHOSEN_STEP)
        # Inside the motive: an eighth before the bar line and one measure.
        self.assertGreaterEqual(time_, 2 * BEAT_LENGTH - UPBEAT)
        self.assertLessEqual(time_ + duration, 2 * 2 * BEAT_LENGTH - UPBEAT)
        self.assertGreater(duration, 0)
        for key in ((0, 0, 1), (0, 1, 0), (0, 1, 1)):
            self.assertEqual(motives[key], [], result.stdout)

    def check_midi(self, path):
        song = mido.MidiFile(path)
        self.assertEqual(song.type, 1)
        self.assertEqual(len(song.tracks), 4)
        self.assertEqual(song.ticks_per_beat, 120)
        tempos = [message.tempo for message in song.tracks[0] if message.type == "set_tempo"]
        self.assertEqual(tempos, [MIDI_TEMPO])
        melody = [message.note for message in song.tracks[1] if message.type == "note_on" and message.velocity > 0]
        self.assertEqual(melody, [CHOSEN_MIDI_NOTE])
        chords = [message for message in song.tracks[2] if message.type == "note_on" and message.velocity > 0]
        self.assertGreater(len(chords), 0, "the chords of the first motive are missing")

    def check_config(self, path, before):
        tag, elements = read_config(path)
        self.assertEqual(tag, before[0])
        self.assertEqual({name: sorted(values) for name, values in elements.items()},
                         {name: sorted(values) for name, values in before[1].items()})
        # The one setting the session changed.
        expected = {name: dict(values) for name, values in before[1].items()}
        expected["ADVANCED_MODE"]["VALUE"] = "TRUE"
        self.assertEqual(elements, expected)


if __name__ == "__main__":
    unittest.main()
