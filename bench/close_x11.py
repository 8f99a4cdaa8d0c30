"""Closing the real program at every moment of its start, over and over: on a
virtual X display (Xvfb, with openbox as window manager) the program starts,
and its main window is asked to close the way a window manager's close
button does (WM_DELETE_WINDOW), either as soon as the window shows or a
random 0.4 to 1.2 s later. Counts the runs that ended by a signal (a crash),
that outlived a deadline (a hang: every thread's stack is kept) and that
ended with another exit code than 0. Audio as in the x11 tests: SDL2's dummy
output, no sound server.

    MORVANE_BUILD_DIR=build python3 bench/close_x11.py [--at-once N] [--later N]
        [--program PROGRAM_FOLDER] [--busy]

--busy runs a busy loop on each processor the script may run on, for the
whole run (pin the script with taskset to choose them)."""
import argparse
import multiprocessing
import os
import random
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
X11_TESTS = os.path.join(HERE, "..", "tests", "x11")
sys.path.insert(0, X11_TESTS)
sys.path.insert(0, HERE)

from startup_x11 import program_on_display  # noqa: E402
from x11_session import TITLE_PATTERN, _X11, thread_stacks  # noqa: E402

# Far beyond a start and a close on a busy machine: a run still going then
# hangs.
DEADLINE_SECONDS = 60


def busy_loop(cpu):
    os.sched_setaffinity(0, {cpu})
    while True:
        pass


def find_window(env):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", TITLE_PATTERN], env=env,
                            capture_output=True, text=True, timeout=30)
    windows = [int(line) for line in result.stdout.split()]
    return windows[0] if windows else None


class Counts:
    def __init__(self, name):
        self.name = name
        self.slug = "-".join(name.split())
        self.runs = 0
        self.crashes = []
        self.hangs = []
        self.other_codes = []
        self.gone_before_window = 0

    def line(self):
        return (f"{self.name}: {self.runs} runs, {len(self.crashes)} crashes {self.crashes or ''}, "
                f"{len(self.hangs)} hangs, {len(self.other_codes)} other exit codes {self.other_codes or ''}")


def run_once(program, env, display, delay, counts, log_folder):
    """One start and one close; the delay after the window shows is None for
    a close at once."""
    counts.runs += 1
    stderr_path = os.path.join(log_folder, "stderr.txt")
    with open(stderr_path, "w") as stderr:
        process = subprocess.Popen([os.path.join(program, "morvane")], cwd=program, env=env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=stderr)
    deadline = time.monotonic() + DEADLINE_SECONDS
    window = None
    while window is None and process.poll() is None and time.monotonic() < deadline:
        window = find_window(env)
    if window is not None:
        if delay is not None:
            time.sleep(delay)
        try:
            _X11().request_close(display, window)
        except AssertionError:
            pass  # the window went in between: the exit code tells why
    try:
        code = process.wait(timeout=max(1.0, deadline - time.monotonic()))
    except subprocess.TimeoutExpired:
        path = os.path.join(log_folder, f"hang-{counts.slug}-{counts.runs}.txt")
        with open(path, "w") as out:
            out.write(thread_stacks(process.pid))
        process.kill()
        process.wait()
        counts.hangs.append(path)
        return
    with open(stderr_path) as stderr:
        sanitizer = "Sanitizer" in stderr.read()
    if code < 0 or sanitizer:
        kept = os.path.join(log_folder, f"crash-{counts.slug}-{counts.runs}.txt")
        shutil.copy(stderr_path, kept)
        counts.crashes.append(f"signal {-code}" if code < 0 else "sanitizer report")
    elif code != 0:
        counts.other_codes.append(code)
    if window is None and code == 0:
        counts.gone_before_window += 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--at-once", type=int, default=1000)
    parser.add_argument("--later", type=int, default=500)
    parser.add_argument("--program", default=None)
    parser.add_argument("--busy", action="store_true")
    arguments = parser.parse_args()
    build = os.path.abspath(os.environ.get("MORVANE_BUILD_DIR", os.path.join(HERE, "..", "build")))
    source = arguments.program or os.path.join(build, "program")
    log_folder = os.path.join(build, "close_x11")
    os.makedirs(log_folder, exist_ok=True)
    busy = []
    with program_on_display("morvane-close-bench-", source) as (program, display, env):
        env["LSAN_OPTIONS"] = "suppressions=" + os.path.join(X11_TESTS, "lsan_suppressions.txt")
        try:
            if arguments.busy:
                for cpu in sorted(os.sched_getaffinity(0)):
                    loop = multiprocessing.Process(target=busy_loop, args=(cpu,), daemon=True)
                    loop.start()
                    busy.append(loop)
            print(f"program: {source}; processors {sorted(os.sched_getaffinity(0))}"
                  f"{', a busy loop on each' if busy else ''}", flush=True)
            rng = random.Random(1)
            for name, runs, delay in (("at once", arguments.at_once, lambda: None),
                                      ("0.4-1.2 s later", arguments.later, lambda: rng.uniform(0.4, 1.2))):
                counts = Counts(name)
                start = time.monotonic()
                for _ in range(runs):
                    run_once(program, env, display, delay(), counts, log_folder)
                print(counts.line() + f"; {time.monotonic() - start:.0f} s", flush=True)
                if counts.gone_before_window:
                    print(f"  {counts.gone_before_window} ended with code 0 before their window showed",
                          flush=True)
        finally:
            for loop in busy:
                loop.kill()


if __name__ == "__main__":
    main()
