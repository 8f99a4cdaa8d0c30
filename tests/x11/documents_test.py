"""A document's round trip through the real program: a New period of a
chosen structure and meter, notes written, Save As, quit, a fresh start in
the same program folder, Open: the same period; Export writes the notes
shown on the screen."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from x11_session import (CHOOSER_CLOSE_BUTTON, CHOOSER_TITLE, FIRST_CANVAS_POINT, TITLE_PREFIX,  # noqa: E402
                         ProgramSession, dump_document, piano_roll_point)

try:
    import mido
except ImportError:  # reported by the test
    mido = None

# New dialog, window coordinates: the templates box and its seven
# templates, the meter box and its four meters, OK.
TEMPLATES_BOX, TEMPLATE_COUNT = (345, 211), 7
# One sentence of three phrases of three, two and three motives.
THREE_PHRASES = 6
METER_BOX, METER_COUNT = (600, 33), 4
THREE_FOUR = 1
OK_BUTTON = (303, 586)

# 3/4 with an eighth before the bar line (the dialog's default), tempo 100.
BEATS, BEAT_LENGTH, UPBEAT, TEMPO = 3, 120, 60, 100
MEASURE = BEATS * BEAT_LENGTH
START = MEASURE - UPBEAT
MOTIVES = [(0, 0, 0), (0, 0, 1), (0, 0, 2), (0, 1, 0), (0, 1, 1), (0, 2, 0), (0, 2, 1), (0, 2, 2)]
# (time, staff step) in E minor: C5 and G4 (MIDI 72 and 67).
NOTES = [(MEASURE, 27), (MEASURE + 90, 24)]
MIDI_NOTES = [72, 67]


class DocumentsTest(unittest.TestCase):
    def new_period(self, session):
        session.menu_command("File", "New")
        dialog = session.wait_for_other_window("^New Dialog$")
        session.choose_in_combo_box(dialog, *TEMPLATES_BOX, THREE_PHRASES, TEMPLATE_COUNT)
        session.choose_in_combo_box(dialog, *METER_BOX, THREE_FOUR, METER_COUNT)
        session.screenshot("documents-1-new-dialog", session.wait_until_still(dialog))
        session.click_in(dialog, *OK_BUTTON)
        session.wait_until_hidden(dialog)

    def write_notes(self, session):
        session.click(*session.in_client(FIRST_CANVAS_POINT))
        chooser = session.wait_for_other_window(CHOOSER_TITLE)
        session.wait_until_still(chooser)
        for time_, step in NOTES:
            session.click_in(chooser, *piano_roll_point(time_, step, START, MEASURE))
        session.screenshot("documents-2-notes", session.wait_until_still(chooser))
        session.click_in(chooser, *CHOOSER_CLOSE_BUTTON)
        session.wait_until_hidden(chooser)

    def check_period(self, path):
        period, motives = dump_document(path)
        self.assertEqual(period, (1, TEMPO, BEATS, BEAT_LENGTH, UPBEAT))
        self.assertEqual(list(motives), MOTIVES)
        self.assertEqual(motives[(0, 0, 0)][0], [(time_, step, 30, 0) for time_, step in NOTES])
        for key in MOTIVES[1:]:
            self.assertEqual(motives[key][0], [], key)
        return motives

    def test_new_save_quit_start_open_export(self):
        self.assertIsNotNone(mido, "python3-mido is not installed (it is listed in packages.txt)")
        first = ProgramSession("documents-first")
        with first:
            first.keep = True
            first.wait_for_window()
            first.wait_until_drawn()
            self.new_period(first)
            first.screenshot("documents-2-new-period", first.wait_until_still())
            self.write_notes(first)
            document = os.path.join(first.folder, "three phrases.ptt")
            first.save_as(document)
            first.wait_for_title(TITLE_PREFIX + document)
            first.check_exit(first.quit())
        saved = self.check_period(document)

        with ProgramSession("documents-second", keep_folder=first.folder) as second:
            second.wait_for_window()
            second.wait_until_drawn()
            second.open_document(document)
            second.wait_for_title(TITLE_PREFIX + document)
            second.screenshot("documents-3-opened", second.wait_until_still())
            again = os.path.join(second.folder, "again.ptt")
            second.save_as(again)
            second.wait_for_title(TITLE_PREFIX + again)
            midi = os.path.join(second.folder, "three phrases.mid")
            second.export_midi(midi)
            second.wait_until(lambda: os.path.isfile(midi) and os.path.getsize(midi) > 0, "exported MIDI file")
            second.check_exit(second.quit())

            self.assertEqual(self.check_period(again), saved)
            song = mido.MidiFile(midi)
            self.assertEqual(song.ticks_per_beat, BEAT_LENGTH)
            melody = []
            now = 0
            for message in song.tracks[1]:
                now += message.time
                if message.type == "note_on" and message.velocity > 0:
                    melody.append((now, message.note))
            self.assertEqual([note for _, note in melody], MIDI_NOTES)
            self.assertEqual(melody[1][0] - melody[0][0], NOTES[1][0] - NOTES[0][0])


if __name__ == "__main__":
    unittest.main()
