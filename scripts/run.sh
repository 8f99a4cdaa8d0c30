#!/bin/sh
# Sets up, builds the program with the files it reads (not the tests) and
# starts it.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh build --target program
exec build/program/morvane "$@"
