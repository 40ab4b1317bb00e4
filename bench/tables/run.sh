#!/bin/sh
# Usage: bench/tables/run.sh [build folder] [lines]
# Builds and runs the table benchmark; prints times and ratios against
# grep and sort measured in the same run.
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
lines=${2:-1000000}
ninja -C "$build" -j2 bench_tables
QT_QPA_PLATFORM=offscreen "$build/bench/tables/bench_tables" "$lines"
