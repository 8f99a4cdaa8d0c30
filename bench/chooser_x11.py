"""The open chooser of the real program on a virtual X display: the processor
time of the whole program process (and of the X server it talks to) per
second while the chooser is open, with the pointer resting in its active
column, with the pointer moving there (about 100 real pointer moves a
second through XTEST) and with the pointer held still past the centre edge.
The moving pointer is measured five times (median and spread). Goals: the
program at most 5 % of one core, and with the pointer moving at most 1.2 x
the X server's processor time in the same runs.

Beside the program, in the same run and on the same display, its peer
bench/bare_pointer: a bare Qt 6 widget of the chooser view's size that on
each move only repaints a 20 x 20 square under the pointer's old and new
place, and the same widget repainting nothing. Its ratio of processor time to
the X server's is the floor that Qt's own event path sets on this machine,
which the goal above may lie below. So that the X server does the same work
per move for both, the peer runs on the program's event loop and hears the
pointer through the master devices only, as the program does (one event per
move), and gets the same moves at the same pace, with the button held as over
the chooser, five times, once the chooser has closed (at its place).

Beside the processor time it prints each thread's context switches per
second (the sleeps and wake-ups that a timer or a round trip to the X server
costs, which is where an idle program's time goes) and each thread's
processor time.

Run from the build folder's environment:
    MORVANE_PROGRAM_DIR=build/program MORVANE_BUILD_DIR=build \\
        taskset -c 2-5 python3 bench/chooser_x11.py [seconds]
A busy loop on one of the cores can be added with --busy; --perf records
perf samples of the resting and the moving chooser to /tmp/chooser-resting.perf
and /tmp/chooser-moving.perf, --perf-dwarf the same with call chains unwound
from stack copies (the program has no frame pointers)."""
import multiprocessing
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "x11"))

from x11_session import ADVANCED_MODE_BUTTON, CENTRE_LINE, FIRST_CANVAS_POINT, ProgramSession, _X11  # noqa: E402
import smoke_test  # noqa: E402

# With --perf-dwarf the samples carry call chains unwound from the stack
# copies, which the program's frames need (it is built without frame
# pointers); bigger files.
CALL_GRAPH = ["--call-graph", "dwarf,16384"] if "--perf-dwarf" in sys.argv else ["-g"]


def task_seconds(path):
    """The processor time a thread has run so far, to the nanosecond (the
    scheduler's own sum; the clock ticks of /proc/.../stat count in 10 ms
    steps, too coarse for a few % of a core over seconds)."""
    with open(f"{path}/schedstat") as stream:
        return int(stream.read().split()[0]) / 1e9


def cpu_seconds(pid):
    """The processor time of all threads of the process so far."""
    total = 0.0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            total += task_seconds(f"/proc/{pid}/task/{task}")
        except OSError:
            continue
    return total


def threads(pid):
    """Context switches and processor seconds so far of each thread of the
    process, by thread name: each sleep and wake-up of a thread costs one or
    two switches."""
    counts = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as stream:
                fields = dict(line.split(":", 1) for line in stream if ":" in line)
            seconds = task_seconds(f"/proc/{pid}/task/{task}")
        except OSError:
            continue
        name = fields["Name"].strip()
        count = int(fields["voluntary_ctxt_switches"]) + int(fields["nonvoluntary_ctxt_switches"])
        switched, used = counts.get(name, (0, 0.0))
        counts[name] = (switched + count, used + seconds)
    return counts


def processor_time(pids, seconds, action=None):
    """The processes' processor time in % of one core over the given seconds
    (at least), while the action runs, and the seconds that passed."""
    before = [cpu_seconds(pid) for pid in pids]
    start = time.monotonic()
    if action is not None:
        action()
    remaining = seconds - (time.monotonic() - start)
    if remaining > 0:
        time.sleep(remaining)
    elapsed = time.monotonic() - start
    after = [cpu_seconds(pid) for pid in pids]
    return [100.0 * (a - b) / elapsed for a, b in zip(after, before)], elapsed


def measure(session, seconds, action=None):
    """The program's and the X server's processor time in % of one core, and
    the program's context switches per second and processor time in % of one
    core by thread name."""
    started = threads(session.program.pid)
    percent, elapsed = processor_time((session.program.pid, session.xvfb.pid), seconds, action)
    rates = {}
    for name, (count, used) in threads(session.program.pid).items():
        count_before, used_before = started.get(name, (0, 0.0))
        rates[name] = ((count - count_before) / elapsed, 100.0 * (used - used_before) / elapsed)
    return percent, rates


def moving_commands(x0, y0, seconds):
    """xdotool's commands that move the pointer up and down the active (left)
    column of a chooser view at (x0, y0) on the screen, one move each 10 ms,
    for the given seconds."""
    commands = []
    for i in range(int(seconds * 100)):
        y = y0 + 40 + (i * 7) % 380
        commands += ["mousemove", str(x0 + 100 + (i % 20)), str(y), "sleep", "0.01"]
    return commands


def peer_runs(session, place, seconds, repaint):
    """Starts the peer at the chooser's place, presses the button in it and
    moves the pointer over it as over the chooser's view, MOVING_RUNS times:
    the peer's and the X server's processor time in % of one core in each
    run."""
    build = os.environ["MORVANE_BUILD_DIR"]
    peer = subprocess.Popen([os.path.join(build, "bench", "bare_pointer"), "-geometry", "480x450+%d+%d" % place]
                            + ([] if repaint else ["--no-repaint"]),
                            env=dict(session._x_env(), QT_QPA_PLATFORM="xcb",
                                     XDG_RUNTIME_DIR=os.path.join(session.folder, "runtime")), stdin=subprocess.DEVNULL)
    try:
        window = session.wait_for_other_window("^Bare Qt pointer peer$")
        session.wait_until_still(window)
        x0, y0, _, _ = session.geometry(window)
        commands = moving_commands(x0, y0, seconds)
        session.move_pointer_on_screen(x0 + 150, y0 + smoke_test.CHOSEN_ROW_Y)
        session.press_button()
        time.sleep(0.5)
        runs = [processor_time((peer.pid, session.xvfb.pid), seconds, lambda: subprocess.run(
            ["xdotool", *commands], env=session._x_env(), timeout=120))[0] for _ in range(MOVING_RUNS)]
        session.release_button()
    finally:
        peer.terminate()
        peer.wait()
    return runs


def busy():
    while True:
        pass


PERF = "--perf" in sys.argv or "--perf-dwarf" in sys.argv
MOVING_RUNS = 5
SERVER_RATIO_GOAL = 1.2


def main():
    seconds = float(next((a for a in sys.argv[1:] if not a.startswith("--")), 5))
    spinner = None
    if "--busy" in sys.argv:
        spinner = multiprocessing.Process(target=busy, daemon=True)
        spinner.start()
        os.sched_setaffinity(spinner.pid, {min(os.sched_getaffinity(0))})
    steps = smoke_test.SmokeTest("test_new_note_save_export_quit")
    try:
        with ProgramSession("chooser-bench") as session:
            session.wait_for_window()
            session.wait_until_drawn()
            steps.new_from_template(session)
            session.click(*session.in_client(ADVANCED_MODE_BUTTON))
            session.move_pointer(*session.in_client(FIRST_CANVAS_POINT))
            session.wait_until_still()
            idle_closed, idle_switches = measure(session, seconds)
            session.press_button()
            try:
                chooser = session.wait_for_other_window("^Motive Editor$")
                session.wait_until_still(chooser)
                left, top, _, _ = session.geometry(chooser)
                x0, y0 = left + smoke_test.VIEW_ORIGIN[0], top + smoke_test.VIEW_ORIGIN[1]
                session.move_pointer_on_screen(x0 + 150, y0 + smoke_test.CHOSEN_ROW_Y)
                time.sleep(0.5)
                recorder = None
                if PERF:
                    # perf's samples of the resting chooser, for a look with perf report.
                    recorder = subprocess.Popen(["perf", "record", "-q", *CALL_GRAPH, "-o", "/tmp/chooser-resting.perf",
                                                 "-p", str(session.program.pid)])
                resting, resting_switches = measure(session, seconds)
                if recorder is not None:
                    recorder.send_signal(2)
                    recorder.wait()
                commands = moving_commands(x0, y0, seconds)
                if PERF:
                    recorder = subprocess.Popen(["perf", "record", "-q", *CALL_GRAPH, "-o", "/tmp/chooser-moving.perf",
                                                 "-p", str(session.program.pid)])
                moves = []
                for _ in range(MOVING_RUNS):
                    moves.append(measure(session, seconds, lambda: subprocess.run(
                        ["xdotool", *commands], env=session._x_env(), timeout=120)))
                if recorder is not None:
                    recorder.send_signal(2)
                    recorder.wait()
                # The run of the median program time stands for the moving
                # pointer in the table.
                moves.sort(key=lambda run: run[0][0])
                moving, moving_switches = moves[len(moves) // 2]
                # Held still past the centre edge, at the row of a candidate
                # of the other column: the edge resists (one or two pushes
                # back), then the pointer rests against it.
                session.move_pointer_on_screen(x0 + CENTRE_LINE + 20, y0 + smoke_test.CHOSEN_ROW_Y)
                time.sleep(0.5)
                held, held_switches = measure(session, seconds)
            finally:
                session.release_button()
            # Released before the centre line the chooser stays open for
            # clicking; the close request of its title bar closes it.
            _X11().request_close(session.display, chooser)
            session.wait_until_hidden(chooser)
            peers = [(repaint, peer_runs(session, (x0, y0), seconds, repaint)) for repaint in (True, False)]
    finally:
        if spinner is not None:
            spinner.terminate()
    load = os.getloadavg()[0]
    print(f"chooser (real program on Xvfb), {seconds:.0f} s each, load average {load:.1f}"
          f"{', busy loop on one core' if spinner else ''}")
    print(f"  {'':34s} {'program':>9s} {'X server':>9s}  (% of one core)")
    rows = (("main window, chooser closed", idle_closed, idle_switches),
            ("chooser open, pointer resting", resting, resting_switches),
            ("chooser open, pointer moving", moving, moving_switches),
            ("chooser open, held against an edge", held, held_switches))
    for name, (program, server), _ in rows:
        print(f"  {name:34s} {program:8.1f}% {server:8.1f}%")
    print("  the program's context switches per second, by thread:")
    for name, _, rates in rows:
        busiest = sorted(((rate, thread) for thread, (rate, _) in rates.items() if rate >= 1), reverse=True)
        listed = ", ".join(f"{thread} {rate:.0f}" for rate, thread in busiest)
        print(f"  {name:34s} {sum(rate for rate, _ in rates.values()):6.0f}  ({listed})")
    print("  the program's processor time in % of one core, by thread (the main thread and the timer's are"
          " both named morvane):")
    for name, _, rates in rows:
        busiest = sorted(((used, thread) for thread, (_, used) in rates.items() if used > 0), reverse=True)
        listed = ", ".join(f"{thread} {used:.1f}" for used, thread in busiest)
        print(f"  {name:34s} {listed}")
    programs = sorted(run[0][0] for run in moves)
    servers = sorted(run[0][1] for run in moves)
    ratios = sorted(run[0][0] / run[0][1] for run in moves if run[0][1] > 0)
    median = len(moves) // 2
    print(f"  pointer moving, {MOVING_RUNS} runs: program median {programs[median]:.1f}% "
          f"({programs[0]:.1f} .. {programs[-1]:.1f}), X server median {servers[median]:.1f}% "
          f"({servers[0]:.1f} .. {servers[-1]:.1f}), program / X server median {ratios[len(ratios) // 2]:.2f} "
          f"({ratios[0]:.2f} .. {ratios[-1]:.2f})")
    for repaint, runs in peers:
        peer_programs = sorted(program for program, _ in runs)
        peer_servers = sorted(server for _, server in runs)
        peer_ratios = sorted(program / server for program, server in runs if server > 0)
        print(f"  peer: bare Qt widget, {'repaints a 20 x 20 square per move' if repaint else 'no repaint'}: "
              f"program / X server median {peer_ratios[len(peer_ratios) // 2]:.2f} "
              f"({peer_ratios[0]:.2f} .. {peer_ratios[-1]:.2f}) (peer median {peer_programs[median]:.1f}%, "
              f"X server median {peer_servers[median]:.1f}%)")
    print(f"  goal: chooser open, program at most 5 % of one core: "
          f"{'met' if max(resting[0], programs[median], held[0]) <= 5 else 'not met'}")
    print(f"  goal: pointer moving, program at most {SERVER_RATIO_GOAL} x the X server: "
          f"{'met' if ratios and ratios[len(ratios) // 2] <= SERVER_RATIO_GOAL else 'not met'}")


if __name__ == "__main__":
    main()
