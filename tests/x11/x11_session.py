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
        assert session.close() == 0

The folders come from the environment: MORVANE_PROGRAM_DIR (the build's
program folder) and MORVANE_BUILD_DIR (where screenshots and the program's
output are written, under x11/).
"""
import ctypes
import ctypes.util
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

from xwd_image import read_xwd

# The program's windows carry its name in their captions.
TITLE_PATTERN = "Morvane"
SCREEN = "1280x1024x24"
LSAN_SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan_suppressions.txt")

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


class ProgramSession:
    def __init__(self, name, title=TITLE_PATTERN, screen=SCREEN, arguments=()):
        self.name = name
        self.title = title
        self.screen = screen
        self.arguments = list(arguments)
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
        self.folder = tempfile.mkdtemp(prefix=f"morvane-x11-{self.name}-")
        program_copy = os.path.join(self.folder, "program")
        self.program_copy = program_copy
        shutil.copytree(self.program_dir, program_copy, symlinks=True)
        runtime = os.path.join(self.folder, "runtime")
        os.mkdir(runtime, 0o700)
        self._start_xvfb()
        env = dict(os.environ)
        env.update(DISPLAY=self.display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime,
                   HOME=self.folder)
        # A silent audio output that keeps the pace of the sample rate, so that
        # the synthesizer opens without a sound card, no "cannot open" box
        # stands in front of the window, and its thread sleeps between blocks.
        env["ALSA_CONFIG_PATH"] = os.path.join(os.path.dirname(os.path.abspath(__file__)), "null_audio.conf")
        env["SDL_AUDIODRIVER"] = "dummy"
        # A build with LeakSanitizer reports leaks at exit; those of the
        # system libraries under Qt are not the program's.
        env["LSAN_OPTIONS"] = ":".join(filter(None, [env.get("LSAN_OPTIONS"), f"suppressions={LSAN_SUPPRESSIONS}"]))
        self._stdout = open(self._output_path("stdout.txt"), "w")
        self._stderr = open(self._output_path("stderr.txt"), "w")
        self.program = subprocess.Popen([os.path.join(program_copy, "morvane")] + self.arguments,
                                        cwd=program_copy, env=env, stdin=subprocess.DEVNULL,
                                        stdout=self._stdout, stderr=self._stderr)

    def _start_xvfb(self):
        # Xvfb picks a free display itself and writes its number to the pipe.
        read_end, write_end = os.pipe()
        self._xvfb_log = open(self._output_path("xvfb.txt"), "w")
        try:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen, "-nolisten", "tcp"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=self._xvfb_log)
            os.close(write_end)
            write_end = None
            number = b""
            deadline = time.monotonic() + 30
            while not number.endswith(b"\n"):
                if time.monotonic() > deadline or self.xvfb.poll() is not None:
                    raise SessionError("Xvfb did not start")
                piece = os.read(read_end, 16)
                if not piece:
                    raise SessionError("Xvfb did not name its display")
                number += piece
            self.display = ":" + number.decode().strip()
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)

    def stop(self):
        """Ends the program (when still running) and Xvfb, and removes the
        temporary folder; safe to call more than once."""
        if self.program is not None and self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        for stream in (self._stdout, self._stderr):
            if stream is not None and not stream.closed:
                stream.close()
        if self.xvfb is not None and self.xvfb.poll() is None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()
        if self._xvfb_log is not None and not self._xvfb_log.closed:
            self._xvfb_log.close()
        if self.folder is not None:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None

    def close_request(self):
        """Asks the program's window to close, as a window manager's close
        button does, without waiting."""
        if self.window is None:
            self.wait_for_window()
        _X11().request_close(self.display, self.window)

    def close(self, timeout=30):
        """Asks the program's window to close, as a window manager's close
        button does, and waits for the program to end; its exit code. A
        program still running after the timeout is killed and fails."""
        self.close_request()
        try:
            self.exit_code = self.program.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.program.kill()
            self.program.wait()
            raise SessionError(f"the program did not end within {timeout} s of closing its window")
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
        result = self._xdotool("search", "--onlyvisible", "--name", title or self.title, check=False)
        return [int(line) for line in result.stdout.split()]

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
                raise SessionError(f"no window titled like {title or self.title!r} within {timeout} s")
            time.sleep(0.1)

    def _area(self, window):
        result = self._xdotool("getwindowgeometry", "--shell", str(window), check=False)
        values = dict(line.split("=", 1) for line in result.stdout.splitlines() if "=" in line)
        return int(values.get("WIDTH", 0)) * int(values.get("HEIGHT", 0))

    def window_title(self):
        return self._xdotool("getwindowname", str(self.window)).stdout.rstrip("\n")

    def geometry(self, window=None):
        """(x, y, width, height) of the session's window (or the given one)
        on the screen."""
        output = self._xdotool("getwindowgeometry", "--shell", str(window or self.window)).stdout
        values = dict(line.split("=", 1) for line in output.splitlines() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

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
            time.sleep(0.05)

    def visible_windows(self):
        """Every visible window, named or not."""
        result = self._xdotool("search", "--onlyvisible", "--name", ".*", check=False)
        return {int(line) for line in result.stdout.split()}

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

    def focus(self, window=None):
        self._xdotool("windowfocus", "--sync", str(window or self.window))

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

    # Looking --------------------------------------------------------------

    def grab(self, window=None):
        """The session's window (or the given one) as it looks now. A window
        is read on its own: without a compositing manager, a dump of the
        whole screen leaves the windows of a deeper visual (Qt's menus and
        file dialogs) black."""
        dump = subprocess.run(["xwd", "-silent", "-id", str(window or self.window)], env=self._x_env(),
                              capture_output=True, timeout=30)
        if dump.returncode != 0:
            raise SessionError(f"xwd failed: {dump.stderr.decode(errors='replace').strip()}")
        return read_xwd(dump.stdout)

    def wait_until_drawn(self, timeout=30):
        """The window's image once it shows more than one colour."""
        deadline = time.monotonic() + timeout
        while True:
            image = self.grab()
            if not image.is_uniform():
                return image
            if time.monotonic() > deadline:
                raise SessionError(f"the window still shows a single colour after {timeout} s")
            time.sleep(0.2)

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
