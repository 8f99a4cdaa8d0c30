#!/usr/bin/env python3
"""Writes the seeds of round_trip_fuzz: documents of one motive whose notes lie
on the staff's lowest and highest steps, in each meter of the program, with
and without upbeat, with and without sharps, developed by Variation and by
each of the other methods, a result dropped on the motive's cell; and motives
whose first note is held across the bar line, developed by each method.

A seed is the bytes from which tests/support/documentroundtrip.h draws its
choices (TByteDraws, FindRoundTripFault), written here in the order that code
draws them.

Usage: make_round_trip_seeds.py SEED_FOLDER
"""
import pathlib
import sys

# The element kinds of DrawDocument.
MEASURE, KEY, MOTIVE_TYPE, SENTENCE = 0, 1, 2, 4
# Indices into round_trip::BEAT_VALUES and round_trip::DURATIONS.
BEAT_VALUE_INDEX = {60: 1, 120: 2}
DURATION_INDEX = {30: 0, 60: 1, 120: 2, 240: 3, 90: 4, 180: 5, 150: 6}
# Rows of DEVELOPMENT_METHODS (src/views/developmentmethods.cpp).
VARIATION = 2
RHYTHM = 5
RELATIVE_RHYTHM = 11
DEVELOPMENT_METHODS = 13


class Draws:
    """The bytes that make TByteDraws answer the given choices."""

    def __init__(self):
        self.data = bytearray()

    def pick(self, count, value):
        assert 0 <= value < count
        width = 0
        reach = 1
        while reach < count:
            reach *= 256
            width += 1
        self.data += value.to_bytes(width, "big") if width else b""

    def one_in(self, count, yes):
        self.pick(count, 0 if yes else 1)


def open_period(draws):
    """DrawOpenPeriod: C major, 2/4, no upbeat, tempo 100."""
    draws.pick(15, 7)
    draws.one_in(2, False)
    draws.pick(3, 1)
    draws.pick(3, 2)
    draws.pick(240 // 30, 0)
    draws.pick(101, 50)


def beat_notes(beats, beat, upbeat, steps):
    """One note a beat over the motive's span with the steps in turn, as
    (time, step, duration)."""
    length = beats * beat
    start = length - upbeat if upbeat else 0
    times = range(start, start + length, beat)
    return [(time, steps[index % len(steps)], beat) for index, time in enumerate(times)]


def document(draws, beats, beat, upbeat, minor, notes, sharp):
    """DrawDocument: the meter, key and upbeat, then one sentence of one phrase
    of one motive without chords holding the notes, given as (time, step,
    duration), step -1 a note without pitch."""
    length = beats * beat
    draws.pick(9, 3)
    for kind in (MEASURE, KEY, MOTIVE_TYPE, SENTENCE):
        draws.pick(5, kind)
    draws.pick(8, BEAT_VALUE_INDEX[beat])
    draws.one_in(16, False)
    draws.pick(3, beats - 1)
    draws.one_in(2, upbeat == 0)
    if upbeat:
        draws.pick(length // 30, upbeat // 30)
    # KEY: the mode, then the signature (0).
    draws.one_in(2, minor)
    draws.pick(15, 7)
    # SENTENCE: one phrase "A" of one motive.
    draws.pick(2, 0)
    draws.pick(6, 0)
    draws.pick(3, 0)
    draws.one_in(3, True)
    draws.pick(7, len(notes))
    span = (2 if upbeat else 1) * length
    for time, step, duration in notes:
        draws.one_in(16, False)
        draws.one_in(16, False)
        draws.pick(span // 30, time // 30)
        draws.pick(43, step + 1)
        draws.pick(9, DURATION_INDEX[duration])
        draws.one_in(4, sharp)
        draws.one_in(3, False)


def edits(draws, seed, method, result):
    """EditAsTheProgramDoes: chords chosen for the one cell, the method on it,
    the result dropped back on it."""
    draws.pick(65536, seed)
    draws.one_in(3, False)
    draws.pick(1, 0)
    draws.pick(DEVELOPMENT_METHODS, method)
    draws.pick(1, 0)
    draws.pick(3, result)


def seed(beats, beat, upbeat, minor, notes, sharp, method, number):
    draws = Draws()
    open_period(draws)
    document(draws, beats, beat, upbeat, minor, notes, sharp)
    edits(draws, number, method, number % 3)
    # The period the saved document opens over: as the first one.
    open_period(draws)
    return bytes(draws.data)


MELODIES = {
    "top": [39, 41],
    "bottom": [2, 0],
    "edges": [0, 41],
    "no_pitch": [-1, 0],
}
METERS = {"2-4": (2, 120), "3-4": (3, 120), "2-8": (2, 60), "3-8": (3, 60)}
# Motives whose first note is held across the bar line, by meter and upbeat:
# the (time, duration) of their notes, the last ending at the motive's end.
HELD = {
    ("2-4", 30): [(210, 120), (330, 120)],
    ("2-4", 60): [(180, 90), (270, 150)],
    ("2-4", 90): [(150, 150), (300, 90)],
    ("3-4", 120): [(240, 180), (420, 180)],
    ("2-8", 60): [(60, 90), (150, 30)],
    ("3-8", 30): [(150, 60), (210, 120)],
}


def main():
    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.glob("*"):
        old.unlink()
    number = 0
    # Variation, whose split note took a step off the staff, everywhere.
    for meter, (beats, beat) in METERS.items():
        for upbeat in (0, beat):
            for name, steps in MELODIES.items():
                for sharp in (False, True):
                    number += 1
                    path = folder / f"variation_{meter}{'_upbeat' if upbeat else ''}_{name}{'_sharp' if sharp else ''}"
                    notes = beat_notes(beats, beat, upbeat, steps)
                    path.write_bytes(seed(beats, beat, upbeat, sharp, notes, sharp, VARIATION, number))
    # Every method on the top and on the bottom steps.
    for method in range(DEVELOPMENT_METHODS):
        number += 1
        (folder / f"method{method}_2-4_top").write_bytes(
            seed(2, 120, 0, True, beat_notes(2, 120, 0, MELODIES["top"]), True, method, number))
        number += 1
        (folder / f"method{method}_3-8_upbeat_bottom").write_bytes(
            seed(3, 60, 60, False, beat_notes(3, 60, 60, MELODIES["bottom"]), False, method, number))
    # Notes held across the bar line: every method on the sixteenth upbeat of
    # 2/4, New Rhythm and its relative method on the others.
    for (meter, upbeat), held in HELD.items():
        beats, beat = METERS[meter]
        methods = range(DEVELOPMENT_METHODS) if (meter, upbeat) == ("2-4", 30) else (RHYTHM, RELATIVE_RHYTHM)
        for method in methods:
            number += 1
            name = ("top", "bottom", "edges")[number % 3]
            steps = MELODIES[name]
            notes = [(time, steps[index % len(steps)], duration) for index, (time, duration) in enumerate(held)]
            (folder / f"method{method}_{meter}_upbeat{upbeat}_held_{name}").write_bytes(
                seed(beats, beat, upbeat, False, notes, False, method, number))


if __name__ == "__main__":
    main()
