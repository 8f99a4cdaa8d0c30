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
unformatted=$(cd "$root" && git ls-files -z '*.cpp' '*.h' |
    xargs -0 -n 8 -P "$(nproc)" sh -c 'for file; do
        "$0" --style=file --dry-run --Werror "$file" >/dev/null 2>&1 || echo "$file"
    done' "$format" | sort)
if [ -n "$unformatted" ]; then
    echo "Not formatted as .clang-format says:"
    echo "$unformatted"
    exit 1
fi
