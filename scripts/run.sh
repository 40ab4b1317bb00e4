#!/usr/bin/env bash
# Sets up, builds and starts the program.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh" "$here/build"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Quorvex needs a graphical display: no DISPLAY or WAYLAND_DISPLAY is set." >&2
    echo "Start it from a desktop session (or under xvfb-run to try it without one)." >&2
    exit 1
fi
exec "$here/build/Quorvex"
