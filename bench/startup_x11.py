"""Start-up of the real program on a virtual X display (Xvfb, with openbox as
window manager), measured by bench/startup_bench: from exec until the X
server has drawn the main window completely, beside a bare Qt 6 window with
a menu bar and beside that window starting the built-in synthesizer first,
as the program does, in turns, with the processor time until then and the
moment the sound was ready: for the program, when its instrument set had
reached the synthesizer; for the bare window, which takes no set, when the
synthesizer's sound output started. Once with the machine as it is, once
with a busy loop on the processor the programs run on.

Audio: the built-in synthesizer plays into SDL2's dummy output, which takes
samples at a sound card's pace; no PulseAudio server, no ALSA output device
and no session bus, as in the x11 tests.

    MORVANE_BUILD_DIR=build python3 bench/startup_x11.py [runs]"""
import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
X11_TESTS = os.path.join(HERE, "..", "tests", "x11")
sys.path.insert(0, X11_TESTS)

from x11_session import _X11  # noqa: E402


def start_display(log):
    """Xvfb on a free display, with openbox managing it: (display, processes)."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp", "-noreset"],
                            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log)
    os.close(write_end)
    number = b""
    # Xvfb writes its display's number once it takes clients.
    while not number.endswith(b"\n"):
        piece = os.read(read_end, 16)
        if not piece:
            raise RuntimeError("Xvfb did not name its display")
        number += piece
    os.close(read_end)
    display = ":" + number.decode().strip()
    env = dict(os.environ, DISPLAY=display)
    openbox = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdin=subprocess.DEVNULL, stdout=log,
                               stderr=log)
    deadline = time.monotonic() + 60
    x11 = _X11()
    while not x11.has_window_manager(display):
        if time.monotonic() > deadline or openbox.poll() is not None:
            raise RuntimeError("openbox did not start")
        time.sleep(0.05)
    return display, [openbox, xvfb]


def program_env(folder, display):
    """The environment of a program on the display, with the folder as its
    home and a runtime folder of its own in it; audio goes to SDL2's dummy
    output."""
    runtime = os.path.join(folder, "runtime")
    os.makedirs(runtime, 0o700, exist_ok=True)
    return dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime, HOME=folder,
                PULSE_SERVER="unix:" + os.path.join(folder, "no-sound-server"),
                # No session bus, as in the x11 tests: a library that looks for one is told at once that there is
                # none, instead of forking the whole program to launch one, which a desktop with its bus never
                # does.
                DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(folder, "no-session-bus"),
                ALSA_CONFIG_PATH=os.path.join(X11_TESTS, "no_alsa_output.conf"), SDL_AUDIODRIVER="dummy")


@contextlib.contextmanager
def program_on_display(prefix, program_source):
    """A copy of the program folder in a scratch folder, and a display with
    openbox: (program folder, display, environment of a program on it).
    Everything goes when the block ends."""
    folder = tempfile.mkdtemp(prefix=prefix)
    processes = []
    try:
        program_dir = os.path.join(folder, "program")
        shutil.copytree(program_source, program_dir, symlinks=True)
        with open(os.path.join(folder, "display.txt"), "w") as log:
            display, processes = start_display(log)
        yield program_dir, display, program_env(folder, display)
    finally:
        for process in processes:
            process.kill()
            process.wait()
        shutil.rmtree(folder, ignore_errors=True)


def main():
    runs = int(next((a for a in sys.argv[1:] if not a.startswith("--")), 7))
    build = os.path.abspath(os.environ.get("MORVANE_BUILD_DIR", os.path.join(HERE, "..", "build")))
    bench = os.path.join(build, "bench", "startup_bench")
    peer = os.path.join(build, "bench", "bare_window")
    with program_on_display("morvane-startup-bench-", os.path.join(build, "program")) as (program_dir, _, env):
        busy_cpu = str(max(os.sched_getaffinity(0)))
        print("audio: SDL2's dummy output (no PulseAudio server, no ALSA output device)", flush=True)
        for extra in ([], ["--busy", busy_cpu]):
            subprocess.run([bench, os.path.join(program_dir, "morvane"), peer, "--runs", str(runs)] + extra,
                           env=env, cwd=program_dir, check=True)


if __name__ == "__main__":
    main()
