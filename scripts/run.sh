#!/usr/bin/env bash
# Sets up, builds and starts the program.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

no_display() {
    echo "Quorvex needs a graphical display: $1" >&2
    echo "Start it from a desktop session, or try it without one under" >&2
    echo "  xvfb-run -a $here/build/Quorvex" >&2
    exit 1
}

"$here/scripts/setup.sh" "$here/build"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    no_display "neither DISPLAY nor WAYLAND_DISPLAY is set."
fi
# A DISPLAY left over from an old session would only make Qt abort.
if [ -z "${WAYLAND_DISPLAY:-}" ] && command -v xdpyinfo >/dev/null \
        && ! timeout 10 xdpyinfo >/dev/null 2>&1; then
    no_display "the X display '$DISPLAY' does not answer."
fi
exec "$here/build/Quorvex"
