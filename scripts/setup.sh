#!/usr/bin/env bash
# Installs what the project needs on Debian 12 (only what is missing) and
# configures and builds it.
# Usage: scripts/setup.sh [build-dir]
# QUORVEX_CMAKE_ARGS adds options to the CMake configure step.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}

# Build: compiler, CMake, Ninja, Qt 6 (Core, Gui, Widgets, DBus, Test).
# Tests: a virtual X server with xauth for xvfb-run, fonts for text, Python 3
# and libX11 for the smoke test that closes the real window; for the install
# test, the Debian tools, the AppStream and desktop-entry validators and
# lintian (which brings man and groff for the manual page).
packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
          libqt6gui6 libx11-6 xvfb xauth x11-utils fonts-dejavu-core python3 ccache
          dpkg-dev appstream desktop-file-utils lintian)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    if ! command -v apt-get >/dev/null; then
        echo "setup: apt-get not found; install these packages by hand: ${missing[*]}" >&2
        exit 1
    fi
    sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "setup: these packages are missing and sudo is not installed: ${missing[*]}" >&2
            echo "setup: run this script as root once, or install them by hand." >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    echo "setup: installing ${missing[*]}"
    # The package lists may be stale or absent on a fresh machine.
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# shellcheck disable=SC2086 # QUORVEX_CMAKE_ARGS holds several words on purpose
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${QUORVEX_CMAKE_ARGS:-}
cmake --build "$build" -- -j"$(nproc 2>/dev/null || echo 2)"
