#!/usr/bin/env bash
# Starts the real program on a virtual X display, closes its main window as a
# window manager would, and checks that closing wrote the settings file.
# Usage: smoke.sh PROGRAM. Exit status 77 means skipped.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)

for tool in xvfb-run xauth python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"
        exit 77
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The settings file lies beside the program file, so the program runs from a
# folder of its own.
cp "$program" "$work/Quorvex"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb

timeout 150 xvfb-run -a -s "-screen 0 1100x700x24" \
    python3 "$here/close_window.py" Quorvex "$work/Quorvex"

ini="$work/Quorvex.ini"
if [ ! -f "$ini" ]; then
    echo "FAIL: closing the main window did not write $ini"
    exit 1
fi
if ! grep -qx 'STYLE=Iceberg Classico' "$ini" || ! grep -qx '\[FORM\]' "$ini"; then
    echo "FAIL: unexpected settings file:"
    cat "$ini"
    exit 1
fi
echo "PASS: the main window closed and wrote $ini"
