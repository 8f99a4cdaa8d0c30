#!/bin/sh
# Sets up, builds and runs every test.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh build
cd build
# Two tests per core: many of them mostly wait.
ctest --output-on-failure -j"$(($(nproc) * 2))"
