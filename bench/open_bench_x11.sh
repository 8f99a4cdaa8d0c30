#!/bin/sh
# Runs bench/open_bench on a virtual X display (Xvfb), so that the paints go
# to a real X server: open_bench_x11.sh <build folder> [open_bench options]
build=${1:-build}
[ $# -gt 0 ] && shift
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>/tmp/open_bench_display.$$ 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null; rm -f /tmp/open_bench_display.$$' EXIT
for _ in $(seq 100); do
    [ -s /tmp/open_bench_display.$$ ] && break
    sleep 0.1
done
# No session bus, as in the x11 tests: a library that looks for one is told at
# once that there is none, instead of forking the program to launch one (after
# such a fork every page the program writes is copied first).
DBUS_SESSION_BUS_ADDRESS=unix:path=/tmp/open_bench_no_session_bus.$$ \
    DISPLAY=:$(cat /tmp/open_bench_display.$$) QT_QPA_PLATFORM=xcb "$build/bench/open_bench" "$@"
