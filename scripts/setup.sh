#!/bin/sh
# Installs the Debian packages of packages.txt that are missing
# (scripts/packages.sh), then configures and builds into build/ (or the
# folder given as $1; then "--target NAME" to build only NAME, or CMake's
# configure options).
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

scripts/packages.sh

# A new folder builds with clang: with the precompiled headers it compiles in
# little more than half of GCC's CPU time. (The ThreadSanitizer folder of
# .ci/run builds with GCC.)
compiler=""
if [ ! -e "$build_dir/CMakeCache.txt" ]; then
    compiler=-DCMAKE_CXX_COMPILER=clang++
fi
cmake -S . -B "$build_dir" -G Ninja $compiler "$@"
cmake --build "$build_dir" ${target:+--target "$target"}
