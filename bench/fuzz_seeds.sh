#!/bin/sh
# The time each fuzz target takes for its slowest seed, as a fraction of the
# limit that the fuzz stage of .ci/run holds it to, on the first two cores
# with both of them kept busy by other work, as on a loaded CI machine.
#
#   bench/fuzz_seeds.sh [BUILD]      BUILD: the sanitizer build (build-asan)
#
# Every seed of the target (tests/fuzz/corpus_<name>/ and BUILD/tests/seeds_<name>/)
# is run once, as .ci/run's inputs are. The limit is .ci/run's -timeout of
# 10 s of wall time, which libFuzzer prints for each input, or, for the page
# and picture targets, the processor time they hold each input to, 2 s and
# 1 s (tests/fuzz/page_fuzz.cpp, tests/fuzz/inputtime.h), whose slowest they
# print as they end.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build-asan}

busy() {
    taskset -c "$1" sh -c 'while :; do :; done' >/dev/null 2>&1 &
    echo $!
}
first=$(busy 0)
second=$(busy 1)
trap 'kill $first $second 2>/dev/null' EXIT

echo "Goal: every target's slowest seed under a third of its limit."
printf "%-18s %6s %10s %8s %9s %5s  %s\n" "Target" "Seeds" "Slowest" "Limit" "Fraction" "Met" "Slowest seed"
for target in $(cat "$build/tests/fuzzers.txt"); do
    name=${target%_fuzz}
    case $target in
    page_fuzz) limit=2000 ;;
    picture_fuzz) limit=1000 ;;
    *) limit=10000 ;;
    esac
    seeds=$(find "tests/fuzz/corpus_$name" "$build/tests/seeds_$name" -type f 2>/dev/null | sort)
    [ -n "$seeds" ] || continue
    log=$(mktemp)
    # shellcheck disable=SC2086
    if ! taskset -c 0,1 "$build/tests/$target" -timeout=60 -rss_limit_mb=1024 $seeds >"$log" 2>&1; then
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
