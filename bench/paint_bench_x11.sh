#!/bin/sh
# Runs bench/paint_bench on a virtual X display (Xvfb) on one core, first
# quiet and then beside a busy loop on the same core:
#   paint_bench_x11.sh <build folder> [strip|memory|heap]...
# The core is the last one this script may run on (so `taskset -c 4,5
# paint_bench_x11.sh` measures on core 5), or BENCH_CORE when set.
build=${1:-build}
[ $# -gt 0 ] && shift
core=${BENCH_CORE:-$(python3 -c 'import os; print(max(os.sched_getaffinity(0)))')}
display_file=/tmp/paint_bench_display.$$
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
server=$!
busy=
trap 'kill $server $busy 2>/dev/null; rm -f "$display_file"' EXIT
for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
done
export DISPLAY=:$(cat "$display_file") QT_QPA_PLATFORM=xcb
echo "== quiet, on core $core"
taskset -c "$core" "$build/bench/paint_bench" "$@" || exit 1
echo "== beside a busy loop on core $core"
taskset -c "$core" sh -c 'while :; do :; done' &
busy=$!
taskset -c "$core" "$build/bench/paint_bench" "$@"
