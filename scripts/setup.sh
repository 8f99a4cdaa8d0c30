#!/bin/sh
# Installs the Debian packages of packages.txt that are missing, then
# configures and builds into build/ (or the folder given as $1; then
# "--target NAME" to build only NAME, or CMake's configure options).
set -eu
cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift 2>/dev/null || true
# "--target NAME" builds only that target (and what it needs).
target=""
if [ "${1:-}" = "--target" ]; then
    target=$2
    shift 2
fi

missing=""
for package in $(grep -v '^#' packages.txt); do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing="$missing $package"
    fi
done
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
fi

cmake -S . -B "$build_dir" -G Ninja "$@"
cmake --build "$build_dir" ${target:+--target "$target"}
