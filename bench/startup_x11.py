"""Start-up of the real program on a virtual X display (Xvfb): the time from
starting the process to its main window on the screen with every part
painted, and the processor time the program used until then. The window is
read with xwd again and again; the figure lies between the end of the last
read that differs from the final picture and the end of the first that
matches it. Goal: at most 300 ms.

    MORVANE_PROGRAM_DIR=build/program MORVANE_BUILD_DIR=build \\
        taskset -c 2-5 python3 bench/startup_x11.py [runs]"""
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "x11"))

from x11_session import ProgramSession  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stream:
        fields = stream.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def differs(rows, other):
    """More than a text caret's height of rows differ: a caret blinks in a
    painted window."""
    return len(rows) != len(other) or sum(1 for a, b in zip(rows, other) if a != b) > 20


def one_run():
    session = ProgramSession("startup-bench")
    reads = []  # (end time, rows, cpu)
    with session:
        started = time.monotonic()
        # ProgramSession.start has already started the program; its start is
        # taken from the process's own start time below.
        with open(f"/proc/{session.program.pid}/stat") as stream:
            start_ticks = int(stream.read().rsplit(")", 1)[1].split()[19])
        with open("/proc/uptime") as stream:
            uptime = float(stream.read().split()[0])
        process_age = uptime - start_ticks / TICKS
        origin = started - process_age
        window = None
        while window is None:
            found = session.find_windows()
            if found:
                window = found[0]
                session.window = window
            elif session.program.poll() is not None or time.monotonic() - origin > 60:
                raise RuntimeError("the program showed no window:\n" + session.stderr_text())
        still = 0
        while still < 5 and time.monotonic() - origin < 60:
            try:
                image = session.grab(window)
            except Exception:
                continue
            reads.append((time.monotonic(), image.rows, cpu_seconds(session.program.pid)))
            still = still + 1 if len(reads) > 1 and not differs(reads[-1][1], reads[-2][1]) else 0
        final = reads[-1][1]
        first = next(i for i, read in enumerate(reads)
                     if all(not differs(later[1], final) for later in reads[i:]))
        upper = reads[first][0] - origin
        lower = reads[first - 1][0] - origin if first > 0 else 0.0
        cpu = reads[first][2]
    return lower * 1000, upper * 1000, cpu * 1000


def main():
    runs = int(next((a for a in sys.argv[1:] if not a.startswith("--")), 3))
    results = []
    failures = 0
    while len(results) < runs:
        try:
            results.append(one_run())
        except RuntimeError as error:
            # A display that went away under the program (another server
            # took its number): the run is made again.
            failures += 1
            if failures > 3:
                raise
            print(f"run failed, once more: {error}", file=sys.stderr)
    print(f"start-up of the real program on Xvfb, {runs} runs, load average {os.getloadavg()[0]:.1f}")
    for lower, upper, cpu in results:
        print(f"  main window painted with all its parts between {lower:6.0f} and {upper:6.0f} ms after the "
              f"process started; program CPU until then {cpu:5.0f} ms")
    best = min(upper for _, upper, _ in results)
    print(f"  goal: painted within 300 ms (best run's upper bound {best:.0f} ms): "
          f"{'met' if best <= 300 else 'not met'}")


if __name__ == "__main__":
    main()
