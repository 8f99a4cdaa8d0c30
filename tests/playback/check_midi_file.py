"""Reads the file that midi_export_sample writes with mido, a MIDI reader
independent of ours, and checks what a listener would hear.

Usage: check_midi_file.py path/to/midi_export_sample path/to/output.mid
"""

import subprocess
import sys

import mido

# The sample period: G minor, 2/4, upbeat 60, tempo 100; cells: a motive, a
# motive tied to it, an empty cell, the first motive again.
# (channel, note, start, length, velocity)
EXPECTED_NOTES = sorted([
    # Melody.
    (0, 62, 180, 60, 105), (0, 67, 240, 120, 110), (0, 70, 360, 60, 105),
    (0, 69, 420, 60, 105), (0, 66, 480, 180, 110),
    (0, 62, 900, 60, 105), (0, 67, 960, 120, 110), (0, 70, 1080, 60, 105),
    # Upper chord voices: tonic from 0, dominant from 240 held over the
    # junction at 420 to 480, tonic from 480 until the empty cell at 660,
    # then tonic and dominant of the last motive.
    (1, 70, 0, 240, 90), (1, 67, 0, 240, 90), (1, 62, 0, 240, 90),
    (1, 69, 240, 240, 90), (1, 66, 240, 240, 90), (1, 62, 240, 240, 90),
    (1, 70, 480, 180, 90), (1, 67, 480, 180, 90), (1, 62, 480, 180, 90),
    (1, 70, 900, 60, 90), (1, 67, 900, 60, 90), (1, 62, 900, 60, 90),
    (1, 69, 960, 180, 90), (1, 66, 960, 180, 90), (1, 62, 960, 180, 90),
    # Bass.
    (2, 43, 0, 240, 110), (2, 38, 240, 240, 110), (2, 43, 480, 180, 110),
    (2, 43, 900, 60, 110), (2, 38, 960, 180, 110),
])


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


def main():
    exporter, path = sys.argv[1], sys.argv[2]
    subprocess.run([exporter, path], check=True)
    midi = mido.MidiFile(path)

    check(midi.type == 1, "format %d" % midi.type)
    check(midi.ticks_per_beat == 120, "division %d" % midi.ticks_per_beat)
    check(len(midi.tracks) == 4, "%d tracks" % len(midi.tracks))

    conductor = [m for m in midi.tracks[0] if m.type != "end_of_track"]
    check(len(conductor) == 3, "conductor events: %r" % conductor)
    signature, key, tempo = conductor
    check(signature.type == "time_signature" and signature.numerator == 2 and signature.denominator == 4
          and signature.clocks_per_click == 24 and signature.notated_32nd_notes_per_beat == 8,
          "time signature %r" % signature)
    # Two flats; the mode byte is major, so the reader names the relative
    # major.
    check(key.type == "key_signature" and key.key == "Bb", "key signature %r" % key)
    check(tempo.type == "set_tempo" and tempo.tempo == 800000, "tempo %r" % tempo)
    check(all(m.time == 0 for m in conductor), "conductor deltas")

    notes = []
    for number, (track, channel, program) in enumerate(zip(midi.tracks[1:], (0, 1, 2), (1, 89, 32)), start=1):
        first = track[0]
        check(first.type == "program_change" and first.channel == channel and first.program == program
              and first.time == 0, "track %d starts with %r" % (number, first))
        time = 0
        sounding = {}
        for message in track[1:]:
            time += message.time
            if message.type == "end_of_track":
                continue
            check(message.type in ("note_on", "note_off"), "track %d: %r" % (number, message))
            check(message.channel == channel, "track %d: channel of %r" % (number, message))
            if message.type == "note_on" and message.velocity > 0:
                sounding.setdefault(message.note, []).append((time, message.velocity))
            else:
                check(sounding.get(message.note), "track %d: note-off without note-on %r" % (number, message))
                start, velocity = sounding[message.note].pop(0)
                check(message.velocity == velocity, "track %d: note-off velocity %r" % (number, message))
                notes.append((channel, message.note, start, time - start, velocity))
        check(not any(sounding.values()), "track %d: notes left sounding %r" % (number, sounding))

    notes.sort()
    if notes != EXPECTED_NOTES:
        fail("notes\n  got      %r\n  expected %r" % (notes, EXPECTED_NOTES))
    print("ok: %d notes" % len(notes))


if __name__ == "__main__":
    main()
