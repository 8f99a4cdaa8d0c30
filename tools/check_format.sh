#!/bin/sh
# Checks that every C++ source and header of the repository (or of the tree
# given as $1) is formatted as .clang-format says. Lists the files that are
# not and exits with 1; exits with 0 when all are. Apply the format to a file
# with: clang-format -i FILE.
set -eu
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
format=$(command -v clang-format-14 || command -v clang-format) || {
    echo "check_format: clang-format is not installed" >&2
    exit 2
}
# One clang-format per batch of files: starting it costs more than checking
# a file. It reports the first unformatted place of each file as
# "FILE:LINE:COLUMN: error: ...".
status=0
report=$(cd "$root" && git ls-files -z '*.cpp' '*.h' |
    xargs -0 -n 64 -P "$(nproc)" "$format" --style=file --dry-run --Werror --ferror-limit=1 2>&1) || status=$?
unformatted=$(printf '%s\n' "$report" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ $status -ne 0 ] && [ -z "$unformatted" ]; then
    echo "check_format: clang-format failed:" >&2
    echo "$report" >&2
    exit 2
fi
if [ -n "$unformatted" ]; then
    echo "Not formatted as .clang-format says:"
    echo "$unformatted"
    exit 1
fi
