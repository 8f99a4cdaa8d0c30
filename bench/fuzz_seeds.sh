#!/bin/sh
# The time each fuzz target takes for its slowest seed, as a fraction of the
# limit that the fuzz stage of .ci/run holds it to, on two cores with both of
# them kept busy by other work, as on a loaded CI machine.
#
#   [FUZZ_SEEDS_CORES=LIST] bench/fuzz_seeds.sh [BUILD]
#
# BUILD: the sanitizer build (build-asan). LIST: the cores to run on, as
# taskset -c takes them (0,1 unless given; on a shared machine, two that the
# others' work leaves, e.g. FUZZ_SEEDS_CORES=6,7).
# Every seed of the target (tests/fuzz/corpus_<name>/ and BUILD/tests/seeds_<name>/)
# is run once, as .ci/run's inputs are. The limits are those of
# tests/fuzz/time_limits.txt: the wall time of .ci/run's -timeout, which
# libFuzzer prints for each input, or, for a target with a line of its own,
# the processor time it holds each input to, whose slowest it prints as it
# ends.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build-asan}
cores=${FUZZ_SEEDS_CORES:-0,1}
limits=tests/fuzz/time_limits.txt

# One busy loop for each of the cores.
busy=""
for _ in $(seq "$(taskset -c "$cores" nproc)"); do
    taskset -c "$cores" sh -c 'while :; do :; done' >/dev/null 2>&1 &
    busy="$busy $!"
done
trap 'kill $busy 2>/dev/null' EXIT

echo "Goal: every target's slowest seed under a third of its limit."
printf "%-18s %6s %10s %8s %9s %5s  %s\n" "Target" "Seeds" "Slowest" "Limit" "Fraction" "Met" "Slowest seed"
for target in $(cat "$build/tests/fuzzers.txt"); do
    name=${target%_fuzz}
    limit=$(awk -v target="$target" '$1 == "wall" { wall = $2 } $1 == target { own = $2 }
        END { print (own != "" ? own : wall) * 1000 }' "$limits")
    seeds=$(find "tests/fuzz/corpus_$name" "$build/tests/seeds_$name" -type f 2>/dev/null | sort)
    [ -n "$seeds" ] || continue
    log=$(mktemp)
    # shellcheck disable=SC2086
    if ! taskset -c "$cores" "$build/tests/$target" -timeout=60 -rss_limit_mb=1024 $seeds >"$log" 2>&1; then
        failed=$(grep '^Running: ' "$log" | tail -n 1)
        printf "%-18s failed on %s:\n" "$target" "${failed#Running: }"
        grep -v '^ *#\|^INFO\|^Running\|^Executed' "$log" | head -n 5
        rm -f "$log"
        continue
    fi
    awk -v target="$target" -v limit="$limit" '
        /^Executed .* in [0-9]+ ms$/ {
            count++
            ms = $(NF - 1)
            if (ms >= slowest) { slowest = ms; seed = $2 }
        }
        /^slowest input: / { processor = $3 * 1000 }
        END {
            n = split(seed, parts, "/")
            seed = parts[n]
            if (processor != "") { slowest = processor; seed = "(processor time)" }
            met = slowest * 3 < limit ? "yes" : "no"
            printf "%-18s %6d %7d ms %5d ms %8.2f %5s  %s\n", target, count, slowest, limit, slowest / limit, met, seed
        }' "$log"
    rm -f "$log"
done
