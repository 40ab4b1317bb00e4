#!/usr/bin/env bash
# Sets up, builds (warnings as errors) and runs every test. Extra arguments go
# to ctest, e.g. scripts/test.sh -R app
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
QUORVEX_CMAKE_ARGS="-DQUORVEX_WERROR=ON ${QUORVEX_CMAKE_ARGS:-}" "$here/scripts/setup.sh" "$here/build"
cd "$here/build"
# Widget tests run offscreen; the smoke test sets its own platform (xcb).
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j2 "$@"
