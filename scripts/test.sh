#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
QUORVEX_CMAKE_ARGS="-DQUORVEX_WERROR=ON ${QUORVEX_CMAKE_ARGS:-}" "$here/scripts/setup.sh" "$here/build"
cd "$here/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j2
