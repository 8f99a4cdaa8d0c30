"""Playback in the real program with a silent audio output: a motive, a
phrase and the whole period play; the playing motive's header lights up
cell by cell and goes dark when playback ends, and the window answers
clicks meanwhile."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from x11_session import ProgramSession  # noqa: E402

# The play controls, client coordinates: the first motive's header, the
# first phrase's in the structure header, the tool bar's play button.
PLAY_MOTIVE = (430, 334)
PLAY_PHRASE = (301, 334)
PLAY_PERIOD = (123, 14)
# The header band over the strip's cells and the colour of a playing
# motive's header there; the first two cells' spans of the band.
HEADER_BAND = (158, 1014, 324, 346)
PLAYING = (128, 197, 238)
FIRST_CELL, SECOND_CELL = (325, 545), (560, 780)
# The two mode buttons of the bottom panel and the panel's band.
SIMPLE_MODE, ADVANCED_MODE = (850, 609), (953, 609)
MODE_BAND = (800, 1004, 598, 620)
PLAY_TIMEOUT = 120


def lit_columns(image, menu):
    """The x values of the header band that show the playing colour."""
    left, right, top, bottom = HEADER_BAND
    return {x for x in range(left, right, 2) for y in range(top + menu, bottom + menu, 4)
            if image.pixel(x, y) == PLAYING}


def inside(columns, cell):
    return any(cell[0] <= x <= cell[1] for x in columns)


def band(image, menu):
    left, right, top, bottom = MODE_BAND
    return [image.pixel(x, y + menu) for y in range(top, bottom, 2) for x in range(left, right, 2)]


class PlaybackTest(unittest.TestCase):
    def play(self, session, menu, control, name, cells, while_playing=None):
        """Starts playback with the control; the header x values lit while
        it played. The run is over once each of the cells (header spans,
        in playing order) has been seen lit and the header is dark: between
        two motives it may show dark for a moment, and on a busy machine a
        look can fall there. Fails when nothing lights up, a cell never does
        or the light stays."""
        session.click(*session.in_client(control))
        image = session.wait_until(lambda: (lambda i: i if lit_columns(i, menu) else None)(session.grab()),
                                   f"lit motive header after playing the {name}")
        session.screenshot(f"playback-{name}", image)
        lit = set(lit_columns(image, menu))
        if while_playing is not None:
            while_playing()
        waiting = list(cells)
        deadline = time.monotonic() + PLAY_TIMEOUT
        while True:
            image = session.grab()
            columns = lit_columns(image, menu)
            lit |= columns
            while waiting and inside(lit, waiting[0]):
                waiting.pop(0)
            if not columns and not waiting:
                break
            if time.monotonic() > deadline:
                session.screenshot(f"playback-{name}-stuck", image)
                self.fail(f"the {name} still plays after {PLAY_TIMEOUT} s" if columns else
                          f"the {name} never lit the header at {waiting[0]}")
            time.sleep(0.05)
        session.screenshot(f"playback-{name}-ended", session.wait_until_still())
        return lit

    def test_motive_phrase_period(self):
        with ProgramSession("playback") as session:
            session.wait_for_window()
            menu = session.menu_height()
            session.wait_until_drawn()
            session.wait_until_still()

            lit = self.play(session, menu, PLAY_MOTIVE, "motive", [FIRST_CELL])
            self.assertTrue(inside(lit, FIRST_CELL))
            self.assertFalse(inside(lit, SECOND_CELL), "the next motive played too")

            self.play(session, menu, PLAY_PHRASE, "phrase", [FIRST_CELL, SECOND_CELL])

            def switch_modes():
                # The window answers while the period plays: the advanced
                # mode button goes down and the simple one again.
                before = band(session.grab(), menu)
                session.click(*session.in_client(ADVANCED_MODE))
                session.wait_until(lambda: band(session.grab(), menu) != before, "advanced mode button down")
                session.click(*session.in_client(SIMPLE_MODE))
                session.wait_until(lambda: band(session.grab(), menu) == before, "simple mode button down")

            self.play(session, menu, PLAY_PERIOD, "period", [], switch_modes)

            session.check_exit(session.quit())

    def test_quit_while_playing_into_a_device_that_never_waits(self):
        # ALSA's null device takes samples as fast as they come: the
        # synthesizer's audio thread runs flat out while the program quits.
        with ProgramSession("playback-quit", audio="null") as session:
            session.wait_for_window()
            menu = session.menu_height()
            session.wait_until_drawn()
            session.click(*session.in_client(PLAY_PERIOD))
            session.wait_until(lambda: lit_columns(session.grab(), menu), "lit motive header")
            session.check_exit(session.quit())


if __name__ == "__main__":
    unittest.main()
