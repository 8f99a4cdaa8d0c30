"""Runs the real program on a virtual X display and drives it with real
pointer and keyboard events.

A ProgramSession copies the program folder into a fresh temporary folder (the
build's own program folder is never written to), starts Xvfb on a free
display, starts the program there and tears everything down again, whatever
happens. Use it as a context manager:

    with ProgramSession("startup") as session:
        session.wait_for_window()
        session.click(20, 40)
        session.key("Escape")
        session.screenshot("startup")
        session.check_exit(session.close())

The folders come from the environment: MORVANE_PROGRAM_DIR (the build's
program folder) and MORVANE_BUILD_DIR (where screenshots and the program's
output are written, under x11/).
"""
import ctypes
import ctypes.util
import os
import re
import shutil
import select
import signal
import subprocess
import tempfile
import time

from xwd_image import read_xwd

# The program's windows carry its name in their captions.
TITLE_PATTERN = "Morvane"
# X errors of a window that changed between two requests of one read.
TRANSIENT_X_ERRORS = (b"BadWindow", b"BadDrawable", b"BadMatch")
SCREEN = "1280x1024x24"
HERE = os.path.dirname(os.path.abspath(__file__))
LSAN_SUPPRESSIONS = os.path.join(HERE, "lsan_suppressions.txt")

# What a crash, a sanitizer report or an unhandled exception leaves on the
# error output.
CRASH_MARKERS = (
    "AddressSanitizer",
    "LeakSanitizer",
    "ThreadSanitizer",
    "UndefinedBehaviorSanitizer",
    "runtime error:",
    "Segmentation fault",
    "terminate called",
    "Aborted",
    "core dumped",
    "Fatal",
)


# The question about unsaved changes: its caption and the keys of its
# answers (Cancel is Escape too).
UNSAVED_QUESTION = "Warning"
SAVE_KEY, DISCARD_KEY, CANCEL_KEY = "s", "d", "c"

# The main window: a client area of a fixed size below the menu bar, captioned
# with this prefix and the document's name; the points the tests press in it,
# in client coordinates (ProgramSession.in_client makes window coordinates
# of them): the advanced mode button of the bottom panel, and points over the
# staff of the first and the second cell's canvas, right of the bar line.
CLIENT_WIDTH, CLIENT_HEIGHT = 1016, 641
TITLE_PREFIX = "The Morvane 3.2 - "
ADVANCED_MODE_BUTTON = (3 + 903 + 50, 581 + 18 + 10)
FIRST_CANVAS_POINT = (400, 432)
SECOND_CANVAS_POINT = (640, 432)
# The tempo panel's number box on the tool row (client coordinates), and the
# tempo a new document starts with.
TEMPO_BOX = (228 + 115 + 20, 5 + 10)
TEMPO = 100

# The main window's menu bar: each menu's caption at its x (window
# coordinates, on the bar's middle line) with the captions of its items.
MENU_BAR_Y = 8
MENUS = {
    "File": (18, ["New", "Open", "Save", "Save As...", "Export to (*.mid)"]),
    "Tools": (55, ["Midi Devices...", "Instruments..."]),
    "Demo": (101, ["How to select the notes for the motive", "How to select a chord and its arrangement",
                   "How to use simple (without Rel. prefix) methods of motive development",
                   "How to use relative (with Rel. prefix) methods of motive development"]),
    "Help": (144, ["Table of Contents", "Introduction", "Chapter 1 - Theory", "Chapter 2 - User Interface",
                   "Chapter 3 - Examples", "About"]),
}


def dump_document(path):
    """What the program's own reader finds in a saved document:
    (the period line's numbers, {(sentence, phrase, motive): (notes, chord
    count)}) with each note as (time, pitch, duration, sharp). Fails when
    the reader cannot read the file."""
    tool = os.environ.get("MORVANE_PTT_DUMP")
    if not tool or not os.path.exists(tool):
        raise SessionError("MORVANE_PTT_DUMP names no program")
    result = subprocess.run([tool, path], capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        raise SessionError(f"{path} could not be read: {result.stderr.strip()}")
    period = None
    motives = {}
    notes = None
    for line in result.stdout.splitlines():
        kind, *values = line.split()
        numbers = [int(value) for value in values]
        if kind == "period":
            period = tuple(numbers)
        elif kind == "motive":
            notes = []
            motives[tuple(numbers[:3])] = (notes, numbers[4])
        elif kind == "note":
            notes.append(tuple(numbers))
    return period, motives


# The floating chooser: its view at (5, 5) of the window; the close button
# of its bar; the view's columns meet at view x 239, and candidates fill
# their cells in one of two colours (16765146 and 14400764 as the program
# writes them).
CHOOSER_TITLE = "^Motive Editor$"
CHOOSER_VIEW = (5, 5)
CHOOSER_CLOSE_BUTTON = (461 + 13, 463 + 13)
CENTRE_LINE = 239
CELL_COLOURS = {(0xDA, 0xD0, 0xFF), (0xFC, 0xBC, 0xDB)}


def piano_roll_point(time_, step, start, measure):
    """The middle of the piano roll's cell for a note at the time on the
    staff step, in chooser window coordinates: 30 ticks take 29 pixels from
    x 58, a motive with an upbeat has a 14-pixel gap at the bar line; the row
    of step s starts at y 449 - 19 (s - 12) and is 20 pixels high."""
    x = 58 + (time_ - start) * 29 // 30
    if start != 0 and time_ >= measure:
        x += 14
    y = 449 - 19 * (step - 12)
    return CHOOSER_VIEW[0] + x + 14, CHOOSER_VIEW[1] + y + 10


class SessionError(AssertionError):
    pass


def _required_tool(name):
    path = shutil.which(name)
    if path is None:
        raise SessionError(f"{name} is not installed (it is listed in packages.txt)")
    return path


class _ClientMessage(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class _Event(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


class _X11:
    """The few Xlib calls that no command-line tool offers without a window
    manager: asking a window to close the way a window manager does."""

    CLIENT_MESSAGE = 33
    CARDINAL = 6
    PROP_MODE_REPLACE = 0

    def __init__(self):
        name = ctypes.util.find_library("X11") or "libX11.so.6"
        self.lib = ctypes.CDLL(name)
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XInternAtom.restype = ctypes.c_ulong
        self.lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                        ctypes.c_void_p]
        self.lib.XFlush.argtypes = [ctypes.c_void_p]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.lib.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
        self.lib.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                                   ctypes.c_int] + [ctypes.c_void_p] * 3
        self.lib.XAutoRepeatOff.argtypes = [ctypes.c_void_p]
        self.lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.lib.XGetSelectionOwner.restype = ctypes.c_ulong
        self.lib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.lib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.lib.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                             ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]

    def geometry(self, display_name, window):
        """(x, y, width, height): the window's place on the screen and its
        size. Read from the server, as xdotool reports the place of a window
        inside a window manager's frame with the frame's offset twice."""
        display = self.lib.XOpenDisplay(display_name.encode())
        if not display:
            raise SessionError(f"cannot open display {display_name}")
        try:
            root = ctypes.c_ulong()
            x, y = ctypes.c_int(), ctypes.c_int()
            width, height, border, depth = (ctypes.c_uint() for _ in range(4))
            if not self.lib.XGetGeometry(display, window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                                         ctypes.byref(width), ctypes.byref(height), ctypes.byref(border),
                                         ctypes.byref(depth)):
                raise SessionError(f"window {window} has no geometry")
            left, top, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
            self.lib.XTranslateCoordinates(display, window, root.value, 0, 0, ctypes.byref(left), ctypes.byref(top),
                                           ctypes.byref(child))
            return left.value, top.value, width.value, height.value
        finally:
            self.lib.XCloseDisplay(display)

    def switch_off_key_repeat(self, display_name):
        """A key held longer than the repeat delay (a key press and its
        release far apart on a busy machine) would type more than once."""
        display = self.lib.XOpenDisplay(display_name.encode())
        if not display:
            raise SessionError(f"cannot open display {display_name}")
        try:
            self.lib.XAutoRepeatOff(display)
            self.lib.XSync(display, 0)
        finally:
            self.lib.XCloseDisplay(display)

    def accepts_clients(self, display_name):
        """True when a client can connect to the display."""
        display = self.lib.XOpenDisplay(display_name.encode())
        if not display:
            return False
        self.lib.XCloseDisplay(display)
        return True

    def has_window_manager(self, display_name):
        """True once a window manager holds the display's WM_S0 selection
        (every ICCCM window manager takes it when it is ready)."""
        display = self.lib.XOpenDisplay(display_name.encode())
        if not display:
            return False
        try:
            atom = self.lib.XInternAtom(display, b"WM_S0", 0)
            return self.lib.XGetSelectionOwner(display, atom) != 0
        finally:
            self.lib.XCloseDisplay(display)

    def nudge_window_manager(self, display_name):
        """Changes a property of the root window, which the window manager
        watches. Under load openbox can leave a window's request to be mapped
        unhandled in its queue until some other event reaches it: the window
        stays unmapped although the program showed it."""
        display = self.lib.XOpenDisplay(display_name.encode())
        if not display:
            return
        try:
            atom = self.lib.XInternAtom(display, b"MORVANE_TEST_NUDGE", 0)
            value = ctypes.c_long(0)
            self.lib.XChangeProperty(display, self.lib.XDefaultRootWindow(display), atom, self.CARDINAL, 32,
                                     self.PROP_MODE_REPLACE, ctypes.byref(value), 1)
            self.lib.XFlush(display)
        finally:
            self.lib.XCloseDisplay(display)

    def request_close(self, display_name, window):
        display = self.lib.XOpenDisplay(display_name.encode())
        if not display:
            raise SessionError(f"cannot open display {display_name}")
        try:
            event = _Event()
            message = event.xclient
            message.type = self.CLIENT_MESSAGE
            message.send_event = 1
            message.display = display
            message.window = window
            message.message_type = self.lib.XInternAtom(display, b"WM_PROTOCOLS", 0)
            message.format = 32
            message.data[0] = self.lib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
            message.data[1] = 0  # CurrentTime
            if not self.lib.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
                raise SessionError("the close request could not be sent")
            self.lib.XFlush(display)
        finally:
            self.lib.XCloseDisplay(display)


def search_windows(env, *arguments, call_timeout=30, retry_for=30):
    """The windows that `xdotool search` finds with the arguments. It ends
    with 1 both when nothing matches and when an X request fails (a window
    that vanished while it was read gives BadWindow), then with the error on
    its error output. A search that failed, or did not answer within the
    call's timeout, tells nothing about the windows: it runs again, for
    retry_for seconds at most."""
    deadline = time.monotonic() + retry_for
    while True:
        try:
            result = subprocess.run(["xdotool", "search", *arguments], env=env, capture_output=True, text=True,
                                    timeout=call_timeout)
            if result.returncode == 0 or (result.returncode == 1 and not result.stderr.strip()):
                return [int(line) for line in result.stdout.split()]
            failure = f"exit code {result.returncode}: {result.stderr.strip()}"
        except subprocess.TimeoutExpired:
            failure = f"no answer within {call_timeout} s"
        if time.monotonic() > deadline:
            raise SessionError(f"xdotool search {' '.join(arguments)} failed for {retry_for} s; last: {failure}")
        time.sleep(0.05)


def thread_stacks(pid):
    """Every thread's stack of a running process, as gdb prints them: for
    the report of a program that outlived a deadline."""
    if shutil.which("gdb") is None:
        return "(gdb is not installed: it is listed in packages.txt)"
    try:
        result = subprocess.run(["gdb", "-batch", "-nx", "-p", str(pid), "-ex", "set pagination off",
                                 "-ex", "thread apply all bt"],
                                stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=180)
    except subprocess.TimeoutExpired:
        return "(gdb did not finish within 180 s)"
    return result.stdout + result.stderr


class ProgramSession:
    """window_manager: run openbox on the display (as every desktop has one);
    False leaves the windows unmanaged. audio: "paced" plays into an output
    that takes samples at a sound card's pace (SDL2's dummy output), "null"
    into ALSA's null device, which takes them as fast as they come, and
    "unanswered" into an ALSA output that never answers: opening it waits
    for ever, as with a sound server that hangs."""

    def __init__(self, name, title=TITLE_PATTERN, screen=SCREEN, arguments=(), window_manager=True,
                 keep_folder=None, audio="paced"):
        self.name = name
        self.title = title
        self.screen = screen
        self.arguments = list(arguments)
        self.window_manager = window_manager
        self.audio = audio
        self.window_manager_process = None
        self._next_nudge = 0
        self._window_manager_log = None
        # A folder from an earlier session to run in again (its program
        # folder with the settings and documents the earlier one left).
        self.keep_folder = keep_folder
        self.program_dir = os.environ["MORVANE_PROGRAM_DIR"]
        self.output_dir = os.path.join(os.environ["MORVANE_BUILD_DIR"], "x11")
        self.xvfb = None
        self.program = None
        self.display = None
        self.window = None
        self.folder = None
        # The program folder the program runs from: a copy of the build's.
        self.program_copy = None
        self.exit_code = None
        self._stdout = None
        self._stderr = None
        self._xvfb_log = None
        # True keeps the temporary folder after the session, for a later
        # session to run in (keep_folder); that one removes it.
        self.keep = False

    # Life cycle -----------------------------------------------------------

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def start(self):
        for tool in ("Xvfb", "xdotool", "xwd"):
            _required_tool(tool)
        os.makedirs(self.output_dir, exist_ok=True)
        if self.keep_folder is not None:
            self.folder = self.keep_folder
            program_copy = os.path.join(self.folder, "program")
        else:
            self.folder = tempfile.mkdtemp(prefix=f"morvane-x11-{self.name}-")
            program_copy = os.path.join(self.folder, "program")
            shutil.copytree(self.program_dir, program_copy, symlinks=True)
        self.program_copy = program_copy
        runtime = os.path.join(self.folder, "runtime")
        os.makedirs(runtime, 0o700, exist_ok=True)
        try:
            self._start_xvfb()
        except SessionError:
            # A server that did not come up is started once more: on a busy
            # machine one can fail to hand over its display number.
            if self.xvfb.poll() is None:
                self.xvfb.kill()
            self.xvfb.wait()
            self._xvfb_log.close()
            self._start_xvfb()
        if self.window_manager:
            self._start_window_manager()
        env = dict(os.environ)
        env.update(DISPLAY=self.display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime,
                   HOME=self.folder)
        # A silent audio output, so that the synthesizer opens without a
        # sound card and no "cannot open" box stands in front of the window.
        # No sound server either.
        env["PULSE_SERVER"] = "unix:" + os.path.join(self.folder, "no-sound-server")
        # No session bus: a library that looks for one (SDL2's audio does)
        # is told at once that there is none, instead of launching one.
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(self.folder, "no-session-bus")
        if self.audio == "null":
            env["ALSA_CONFIG_PATH"] = os.path.join(HERE, "null_audio.conf")
        elif self.audio == "unanswered":
            env["ALSA_CONFIG_PATH"] = self._unanswered_audio_config()
        else:
            env["ALSA_CONFIG_PATH"] = os.path.join(HERE, "no_alsa_output.conf")
            env["SDL_AUDIODRIVER"] = "dummy"
        # A build with LeakSanitizer reports leaks at exit; those of the
        # system libraries under Qt are not the program's.
        env["LSAN_OPTIONS"] = ":".join(filter(None, [env.get("LSAN_OPTIONS"), f"suppressions={LSAN_SUPPRESSIONS}"]))
        self._stdout = open(self._output_path("stdout.txt"), "w")
        self._stderr = open(self._output_path("stderr.txt"), "w")
        self.program = subprocess.Popen([os.path.join(program_copy, "morvane")] + self.arguments,
                                        cwd=program_copy, env=env, stdin=subprocess.DEVNULL,
                                        stdout=self._stdout, stderr=self._stderr)

    def _unanswered_audio_config(self):
        """An ALSA configuration whose default output writes into a named
        pipe that nobody reads: opening the output waits for a reader that
        never comes. Its path."""
        pipe = os.path.join(self.folder, "unanswered-sound-output")
        if not os.path.exists(pipe):
            os.mkfifo(pipe)
        path = os.path.join(self.folder, "unanswered_audio.conf")
        with open(path, "w") as config:
            config.write(f'pcm.!default {{\n    type file\n    slave.pcm "discard"\n    file "{pipe}"\n}}\n'
                         'pcm.discard {\n    type null\n}\n')
        return path

    def _start_xvfb(self):
        # Xvfb picks a free display itself and writes its number to the pipe.
        read_end, write_end = os.pipe()
        self._xvfb_log = open(self._output_path("xvfb.txt"), "w")
        try:
            self.xvfb = subprocess.Popen(
                # -noreset: the server would otherwise start over (and
                # refuse clients meanwhile) whenever its last client leaves,
                # as the probe below and each xdotool call do.
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen, "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=self._xvfb_log)
            os.close(write_end)
            write_end = None
            number = b""
            deadline = time.monotonic() + 30
            while not number.endswith(b"\n"):
                if time.monotonic() > deadline or self.xvfb.poll() is not None:
                    raise SessionError("Xvfb did not start")
                if not select.select([read_end], [], [], 0.5)[0]:
                    continue
                piece = os.read(read_end, 16)
                if not piece:
                    raise SessionError("Xvfb did not name its display")
                number += piece
            self.display = ":" + number.decode().strip()
            x11 = _X11()
            while not x11.accepts_clients(self.display):
                if time.monotonic() > deadline or self.xvfb.poll() is not None:
                    raise SessionError(f"Xvfb on {self.display} takes no clients")
                time.sleep(0.05)
            x11.switch_off_key_repeat(self.display)
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)

    def _start_window_manager(self):
        _required_tool("openbox")
        self._window_manager_log = open(self._output_path("openbox.txt"), "w")
        self.window_manager_process = subprocess.Popen(
            ["openbox", "--sm-disable"], env=self._x_env(), stdin=subprocess.DEVNULL,
            stdout=self._window_manager_log, stderr=self._window_manager_log)
        deadline = time.monotonic() + 60
        x11 = _X11()
        while not x11.has_window_manager(self.display):
            if self.window_manager_process.poll() is not None:
                raise SessionError("openbox ended before it managed the display")
            if time.monotonic() > deadline:
                raise SessionError("openbox did not manage the display within 60 s")
            time.sleep(0.05)

    def stop(self, remove_folder=True):
        """Ends the program (when still running), the window manager and
        Xvfb, and removes the temporary folder (unless told not to); safe to
        call more than once."""
        if self.program is not None and self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        for stream in (self._stdout, self._stderr):
            if stream is not None and not stream.closed:
                stream.close()
        if self.window_manager_process is not None and self.window_manager_process.poll() is None:
            self.window_manager_process.terminate()
            try:
                self.window_manager_process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.window_manager_process.kill()
                self.window_manager_process.wait()
        if self._window_manager_log is not None and not self._window_manager_log.closed:
            self._window_manager_log.close()
        if self.xvfb is not None and self.xvfb.poll() is None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()
        if self._xvfb_log is not None and not self._xvfb_log.closed:
            self._xvfb_log.close()
        if self.folder is not None and remove_folder and not self.keep:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None

    def close_request(self):
        """Asks the program's window to close, as a window manager's close
        button does, without waiting."""
        if self.window is None:
            self.wait_for_window()
        _X11().request_close(self.display, self.window)

    def close(self, timeout=60):
        """Asks the program's window to close, as a window manager's close
        button does, and waits for the program to end; its exit code. A
        program still running after the timeout fails with the stacks of
        all its threads, and is killed."""
        self.close_request()
        return self.wait_for_exit(timeout, "closing its window")

    def quit(self, timeout=60):
        """Closes the main window as a window manager does, discards unsaved
        changes when asked about them and answers OK to any other question
        that comes up; the exit code."""
        self.close_request()
        deadline = time.monotonic() + timeout
        # Each question first gets the Discard button's key, which a box
        # without that button ignores: one still there a second later gets
        # Return.
        asked = {}
        while self.program.poll() is None:
            for question in self.find_windows("^(Warning|Confirm|Question)$"):
                if question not in asked:
                    asked[question] = time.monotonic()
                    self.key(DISCARD_KEY, window=question)
                elif time.monotonic() - asked[question] > 1:
                    self.key("Return", window=question)
            if time.monotonic() > deadline:
                break
            time.sleep(0.1)
        return self.wait_for_exit(0, "closing its window")

    def check_exit(self, code):
        """Fails unless the exit code is 0 and the program's error output
        tells of no crash: what every test checks once the program ended."""
        if code != 0:
            raise SessionError(f"{exit_description(code)}\n{self.stderr_text()}")
        crashes = self.crash_reports()
        if crashes:
            raise SessionError("the error output tells of a crash:\n" + "\n".join(crashes))

    def save_quit_and_read(self, file_name):
        """Saves the document as the file name in the session's folder, waits
        until the caption names it, quits (check_exit) and reads the file
        back: its motives, as dump_document gives them."""
        path = os.path.join(self.folder, file_name)
        self.save_as(path)
        self.wait_for_title(TITLE_PREFIX + path)
        self.check_exit(self.quit())
        return dump_document(path)[1]

    def wait_for_exit(self, timeout, after):
        """Waits for the program to end; its exit code. When it outlives the
        timeout, its threads' stacks go into the failure."""
        try:
            self.exit_code = self.program.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            stacks = thread_stacks(self.program.pid)
            with open(self._output_path("stacks.txt"), "w") as out:
                out.write(stacks)
            self.program.kill()
            self.program.wait()
            raise SessionError(f"the program did not end within {timeout} s of {after}; its threads:\n{stacks}")
        self._stderr.flush()
        return self.exit_code

    # Windows --------------------------------------------------------------

    def _xdotool(self, *arguments, check=True):
        result = subprocess.run(["xdotool", *arguments], env=self._x_env(), capture_output=True, text=True,
                                timeout=30)
        if check and result.returncode != 0:
            raise SessionError(f"xdotool {' '.join(arguments)} failed: {result.stderr.strip()}")
        return result

    def _x_env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        return env

    def find_windows(self, title=None):
        """The visible windows whose caption matches the pattern (case is
        ignored)."""
        return search_windows(self._x_env(), "--onlyvisible", "--name", title or self.title)

    def wait_for_window(self, title=None, timeout=60):
        """Waits until a visible window with a matching caption exists; the
        largest of them becomes the session's window."""
        deadline = time.monotonic() + timeout
        while True:
            if self.program.poll() is not None:
                raise SessionError(f"the program ended with code {self.program.returncode} before showing "
                                   f"its window:\n{self.stderr_text()}")
            windows = self.find_windows(title)
            if windows:
                self.window = max(windows, key=self._area)
                return self.window
            if time.monotonic() > deadline:
                raise SessionError(f"no window titled like {title or self.title!r} within {timeout} s; the "
                                   f"program's threads:\n{thread_stacks(self.program.pid)}")
            self._nudge_window_manager()
            time.sleep(0.1)

    def _area(self, window):
        try:
            _, _, width, height = self.geometry(window)
        except SessionError:  # gone in the meantime
            return 0
        return width * height

    def window_title(self):
        return self._xdotool("getwindowname", str(self.window)).stdout.rstrip("\n")

    def geometry(self, window=None):
        """(x, y, width, height) of the session's window (or the given one)
        on the screen."""
        return _X11().geometry(self.display, window or self.window)

    def _property(self, name, window=None):
        """The numbers of a property of the window (the root window when
        none is given), as xprop prints them; none when it is not set."""
        target = ["-root"] if window is None else ["-id", str(window)]
        result = subprocess.run([_required_tool("xprop"), *target, "-notype", name], env=self._x_env(),
                                capture_output=True, text=True, timeout=30)
        if result.returncode != 0:
            raise SessionError(f"xprop {name} failed: {result.stderr.strip()}")
        _, separator, values = result.stdout.partition("=" if "=" in result.stdout else ":")
        if not separator or "not found" in values or "no such atom" in values:
            return []
        return [int(value, 0) for value in re.findall(r"0x[0-9a-fA-F]+|\d+", values.replace("window id #", ""))]

    def transient_for(self, window):
        """The window the given one stands above as its transient
        (WM_TRANSIENT_FOR), or None."""
        values = self._property("WM_TRANSIENT_FOR", window)
        return values[0] if values else None

    def window_states(self, window):
        """The names of the states the window manager holds the window in
        (_NET_WM_STATE), such as _NET_WM_STATE_ABOVE: it stays on top of
        the windows that do not."""
        result = subprocess.run([_required_tool("xprop"), "-id", str(window), "-notype", "_NET_WM_STATE"],
                                env=self._x_env(), capture_output=True, text=True, timeout=30)
        if result.returncode != 0:
            raise SessionError(f"xprop _NET_WM_STATE failed: {result.stderr.strip()}")
        _, separator, values = result.stdout.partition("=")
        return {value.strip() for value in values.split(",") if value.strip()} if separator else set()

    def stacking_order(self):
        """The managed windows from the bottom of the window manager's stack
        to its top."""
        return self._property("_NET_CLIENT_LIST_STACKING")

    def active_window(self):
        """The window the window manager holds active, or None (it then
        gives the keyboard focus to no client)."""
        values = self._property("_NET_ACTIVE_WINDOW")
        return values[0] if values and values[0] != 0 else None

    def close_button(self, window=None):
        """The middle of the close button on the title bar that openbox
        frames the window (the session's, or the given one) with, on the
        screen: its theme puts the button last (layout NLIMC), its middle 10
        pixels in from the frame's right edge and half the title bar's
        height down."""
        left, top, width, _ = self.geometry(window)
        _, right, title, _ = self._property("_NET_FRAME_EXTENTS", window or self.window)
        return left + width + right - 10, top - title // 2

    def frame(self, window=None):
        """(x, y, width, height) of the frame that openbox puts around the
        window (the session's, or the given one), on the screen."""
        left, top, width, height = self.geometry(window)
        extent_left, extent_right, extent_top, extent_bottom = self._property("_NET_FRAME_EXTENTS",
                                                                              window or self.window)
        return (left - extent_left, top - extent_top, width + extent_left + extent_right,
                height + extent_top + extent_bottom)

    def title_bar(self, window=None):
        """The middle of the title bar that openbox frames the window (the
        session's, or the given one) with, on the screen: a click there
        brings the window forward and touches none of its controls."""
        left, top, width, _ = self.geometry(window)
        _, _, title, _ = self._property("_NET_FRAME_EXTENTS", window or self.window)
        return left + width // 2, top - title // 2

    def click_on_screen(self, x, y, button=1):
        """Moves the pointer to screen coordinates and clicks there in one
        go: the click lands there even while the program moves the pointer
        (as a demonstration does), which a move and a later click would not."""
        self._xdotool("mousemove", str(x), str(y), "click", str(button))

    def menu_height(self):
        """The height of the main window's menu bar, above its client area."""
        return self.geometry()[3] - CLIENT_HEIGHT

    def in_client(self, point):
        """A point of the main window's client area in window coordinates."""
        return point[0], point[1] + self.menu_height()

    def wait_for_other_window(self, title, timeout=60):
        """Waits until a visible window whose caption matches the pattern
        exists (a dialog, the floating chooser, a popup) and returns it; the
        session's window stays what it was."""
        deadline = time.monotonic() + timeout
        while True:
            if self.program.poll() is not None:
                raise SessionError(f"the program ended with code {self.program.returncode} while waiting for "
                                   f"a window titled like {title!r}:\n{self.stderr_text()}")
            windows = self.find_windows(title)
            if windows:
                return windows[-1]
            if time.monotonic() > deadline:
                raise SessionError(f"no window titled like {title!r} within {timeout} s")
            self._nudge_window_manager()
            time.sleep(0.05)

    def _nudge_window_manager(self):
        """Once a second while a window is awaited: see
        _X11.nudge_window_manager."""
        if not self.window_manager or time.monotonic() < self._next_nudge:
            return
        self._next_nudge = time.monotonic() + 1
        _X11().nudge_window_manager(self.display)

    def visible_windows(self):
        """Every visible window, named or not."""
        return set(search_windows(self._x_env(), "--onlyvisible", "--name", ".*"))

    def wait_for_new_window(self, before, timeout=60):
        """Waits until a visible window shows that is not among the given
        ones and returns it: for a popup (a menu, a combo box's list), which
        has no caption to search for."""
        deadline = time.monotonic() + timeout
        while True:
            new = self.visible_windows() - set(before)
            if new:
                return max(new)
            if self.program.poll() is not None:
                raise SessionError(f"the program ended with code {self.program.returncode}")
            if time.monotonic() > deadline:
                raise SessionError(f"no new window showed within {timeout} s")
            time.sleep(0.05)

    def wait_until_hidden(self, window, timeout=60):
        """Waits until the window is no longer visible."""
        deadline = time.monotonic() + timeout
        while True:
            if window not in self.visible_windows():
                return
            if time.monotonic() > deadline:
                raise SessionError(f"window {window} still shows after {timeout} s")
            time.sleep(0.05)

    def pointer(self):
        """(x, y) of the pointer on the screen."""
        output = self._xdotool("getmouselocation", "--shell").stdout
        values = dict(line.split("=", 1) for line in output.splitlines() if "=" in line)
        return int(values["X"]), int(values["Y"])

    # Input: real device events through the XTEST extension ----------------

    def move_pointer(self, x, y):
        """Moves the pointer to window coordinates."""
        left, top, _, _ = self.geometry()
        self.move_pointer_on_screen(left + x, top + y)

    def click(self, x, y, button=1):
        """Clicks at window coordinates."""
        self.move_pointer(x, y)
        self._xdotool("click", str(button))

    def move_pointer_on_screen(self, x, y, wait=True):
        """Moves the pointer to screen coordinates; unless told not to, waits
        until it got there (xdotool's wait would never end for a pointer
        that is there already)."""
        if not wait:
            self._xdotool("mousemove", str(x), str(y))
        elif self.pointer() != (x, y):
            self._xdotool("mousemove", "--sync", str(x), str(y))

    def click_in(self, window, x, y, button=1):
        """Clicks at coordinates of the given window."""
        left, top, _, _ = self.geometry(window)
        self.move_pointer_on_screen(left + x, top + y)
        self._xdotool("click", str(button))

    def press_button(self, button=1):
        """Presses a mouse button where the pointer is and keeps it down."""
        self._xdotool("mousedown", str(button))

    def release_button(self, button=1):
        self._xdotool("mouseup", str(button))

    def drag(self, start, end, steps=10):
        """Drags with the left button from one point of the session's window
        to another (window coordinates) in steps, each waiting until the
        pointer got there; the button goes up once the window has drawn
        what the drag shows over the target."""
        self.move_pointer(*start)
        self.press_button()
        try:
            for step in range(1, steps + 1):
                self.move_pointer(start[0] + (end[0] - start[0]) * step // steps,
                                  start[1] + (end[1] - start[1]) * step // steps)
            self.wait_until_still()
        finally:
            self.release_button()

    def focus(self, window=None):
        window = window or self.window
        if self.window_manager:
            # The window manager decides which window is active: ask it, and
            # wait until it is.
            self._xdotool("windowactivate", "--sync", str(window))
        else:
            self._xdotool("windowfocus", "--sync", str(window))

    def key(self, *keys, window=None):
        """Presses and releases each key (X key names, combinations as
        "ctrl+s") into the session's window (or the given one), which gets
        the focus first."""
        self.focus(window)
        self._xdotool("key", "--delay", "20", *keys)

    def key_to_grab(self, *keys):
        """Presses keys without moving the focus: for a popup (a menu, a
        combo box's list) that holds the keyboard grab."""
        self._xdotool("key", "--delay", "20", *keys)

    def type_text(self, text, window=None):
        self.focus(window)
        self._xdotool("type", "--delay", "20", text)

    def choose_in_popup(self, popup, index, count):
        """Clicks the item at the index of a popup list of count items of
        one height (a menu without separators, a combo box's list) and waits
        until the popup has gone. A click lands on the item whatever holds
        the keyboard; keys sent while the popup is only being shown would
        reach another window."""
        _, _, width, height = self.geometry(popup)
        self.click_in(popup, width // 2, height * (2 * index + 1) // (2 * count))
        self.wait_until_hidden(popup)

    def choose_in_combo_box(self, window, x, y, index, count):
        """Opens the combo box at the coordinates of the window and clicks
        its item at the index (of count items)."""
        self.choose_in_popup(self.open_popup(lambda: self.click_in(window, x, y)), index, count)

    def menu_command(self, menu, item):
        """Opens a menu of the main window's menu bar by its caption and
        clicks the item with the caption."""
        x, items = MENUS[menu]
        # Brought to the front first, as a user does when another window
        # covers it.
        self.focus()
        self.choose_in_popup(self.open_popup(lambda: self.click(x, MENU_BAR_Y)), items.index(item), len(items))

    def open_popup(self, click, timeout=60):
        """Clicks what opens a popup and returns the popup's window. A click
        that a busy program lost while a dialog before it was closing is
        made again, as a user does when nothing opens."""
        deadline = time.monotonic() + timeout
        while True:
            before = self.visible_windows()
            click()
            try:
                return self.wait_for_new_window(before, timeout=min(10, max(1, deadline - time.monotonic())))
            except SessionError:
                if self.program.poll() is not None or time.monotonic() > deadline:
                    raise

    def file_dialog(self, menu, item, caption, path):
        """Runs a menu command that asks for a file, types the path into the
        file dialog with the caption and accepts it."""
        self.menu_command(menu, item)
        dialog = self.fill_file_dialog(caption, path)
        try:
            self.wait_until_hidden(dialog)
        except SessionError:
            self.screenshot(f"{self.name}-file-dialog-stayed", window=dialog)
            raise

    def fill_file_dialog(self, caption, path):
        """Types the path into the file dialog with the caption, once it has
        shown, and accepts it; the dialog's window."""
        dialog = self.wait_for_other_window(f"^{re.escape(caption)}$")
        self.key("ctrl+a", window=dialog)
        self.type_text(path, window=dialog)
        self.wait_until_still(dialog)
        self.key("Return", window=dialog)
        return dialog

    def raise_tempo(self):
        """An edit as a user makes one: the tempo one step up with the arrow
        key in its number box; waits until the caption marks the document
        changed."""
        self.click(TEMPO_BOX[0], TEMPO_BOX[1] + self.menu_height())
        self.key("Up")
        self.wait_until(lambda: self.window_title().startswith(TITLE_PREFIX + "*"), "the caption marked changed")

    def save_as(self, path):
        self.file_dialog("File", "Save As...", "Save As", path)

    def open_document(self, path):
        self.file_dialog("File", "Open", "Open", path)

    def export_midi(self, path):
        self.file_dialog("File", "Export to (*.mid)", "Save As", path)

    def wait_for_title(self, title, timeout=60):
        """Waits until the main window's caption reads the title."""
        deadline = time.monotonic() + timeout
        while self.window_title() != title:
            if time.monotonic() > deadline:
                raise SessionError(f"the caption is {self.window_title()!r}, not {title!r}")
            time.sleep(0.05)

    def wait_for_message(self, caption, timeout=60):
        """Waits for a message box with the caption; its window."""
        return self.wait_for_other_window(f"^{re.escape(caption)}$", timeout)

    def answer_message(self, box, key="Return"):
        """Closes a message box with a key and waits until it has gone."""
        self.key(key, window=box)
        self.wait_until_hidden(box)

    def wait_until(self, condition, what, timeout=60, interval=0.05):
        """Polls the condition until it holds; fails naming what it waited
        for when the deadline passes or the program ends."""
        deadline = time.monotonic() + timeout
        while True:
            value = condition()
            if value:
                return value
            if self.program.poll() is not None:
                raise SessionError(f"the program ended with code {self.program.returncode} while waiting for "
                                   f"{what}:\n{self.stderr_text()}")
            if time.monotonic() > deadline:
                raise SessionError(f"no {what} within {timeout} s")
            time.sleep(interval)

    # Looking --------------------------------------------------------------

    def grab(self, window=None):
        """The session's window (or the given one) as it looks now. A window
        is read on its own: without a compositing manager, a dump of the
        whole screen leaves the windows of a deeper visual (Qt's menus and
        file dialogs) black."""
        dump = self._xwd(window or self.window)
        if dump.returncode != 0 and window is None and b"BadWindow" in dump.stderr:
            # The window first found under the caption was one the program
            # replaced while it started: the session's window is found again.
            dump = self._xwd(self.wait_for_window())
        # A window that is unmapped, resized or replaced between xwd's
        # requests fails one read; a busy machine can stretch that moment,
        # so the read is tried again for a while.
        deadline = time.monotonic() + 5
        while dump.returncode != 0 and any(error in dump.stderr for error in TRANSIENT_X_ERRORS) \
                and time.monotonic() < deadline:
            time.sleep(0.1)
            dump = self._xwd(window or self.window)
        if dump.returncode != 0:
            raise SessionError(f"xwd failed: {dump.stderr.decode(errors='replace').strip()}")
        return read_xwd(dump.stdout)

    def grab_screen(self):
        """The whole screen as it looks now: where the windows lie (a window
        of a deeper visual shows black in it)."""
        dump = subprocess.run(["xwd", "-silent", "-root"], env=self._x_env(), capture_output=True, timeout=30)
        if dump.returncode != 0:
            raise SessionError(f"xwd failed: {dump.stderr.decode(errors='replace').strip()}")
        return read_xwd(dump.stdout)

    def _xwd(self, window):
        return subprocess.run(["xwd", "-silent", "-id", str(window)], env=self._x_env(), capture_output=True,
                              timeout=30)

    def wait_until_drawn(self, window=None, timeout=30):
        """The window's (or the given one's) image once it shows more than
        one colour."""
        deadline = time.monotonic() + timeout
        while True:
            image = self.grab(window)
            if not image.is_uniform():
                return image
            if time.monotonic() > deadline:
                raise SessionError(f"the window still shows a single colour after {timeout} s")
            time.sleep(0.2)

    def close_chooser_if_open(self, chooser):
        """Once every paint has landed, closes the chooser with its close
        button if it still shows (released over its menu, it stays open),
        and waits until it has gone."""
        self.wait_until_still(chooser)
        if chooser in self.visible_windows():
            self.click_in(chooser, *CHOOSER_CLOSE_BUTTON)
        self.wait_until_hidden(chooser)

    def wait_until_still(self, window=None, timeout=30):
        """The window's image once two grabs in a row are the same: every
        paint that was under way has landed."""
        deadline = time.monotonic() + timeout
        image = self.grab(window)
        while True:
            time.sleep(0.1)
            again = self.grab(window)
            if again.rows == image.rows:
                return again
            if time.monotonic() > deadline:
                return again
            image = again

    def screenshot(self, name, image=None, window=None):
        """Writes the window (the session's, the given one, or the given
        image) as x11/<name>.png in the build folder; the file's path."""
        image = image or self.grab(window)
        path = os.path.join(self.output_dir, f"{name}.png")
        image.write_png(path)
        return path

    # Output ---------------------------------------------------------------

    def _output_path(self, what):
        return os.path.join(self.output_dir, f"{self.name}-{what}")

    def stderr_text(self):
        if self._stderr is not None and not self._stderr.closed:
            self._stderr.flush()
        with open(self._output_path("stderr.txt"), errors="replace") as stream:
            return stream.read()

    def crash_reports(self):
        """The lines of the program's error output that tell of a crash."""
        pattern = re.compile("|".join(re.escape(marker) for marker in CRASH_MARKERS))
        return [line for line in self.stderr_text().splitlines() if pattern.search(line)]


def exit_description(code):
    if code is not None and code < 0:
        return f"killed by {signal.Signals(-code).name}"
    return f"exit code {code}"
