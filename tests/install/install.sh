#!/usr/bin/env bash
# Installs the build into a staging root as a Linux package would, checks the
# layout, the desktop entry and the AppStream metadata, starts the installed
# program as a user who cannot write its folder, closes it through its window
# and checks that its settings went to that user's configuration folder.
# Finally builds the Debian package and checks what it holds.
# Usage: install.sh BUILD_DIR SOURCE_DIR. Exit status 77 means skipped.
set -euo pipefail
build=$1
source=$2

for tool in xvfb-run xauth python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"
        exit 77
    fi
done

# The system's Python, which every user may run.
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
root="$work/root"

fail() {
    echo "FAIL: $*"
    exit 1
}

DESTDIR="$root" cmake --install "$build" --prefix /usr >"$work/install.log" || {
    cat "$work/install.log"
    fail "cmake --install"
}

launcher="$root/usr/bin/quorvex"
[ -L "$launcher" ] || fail "no launcher link at /usr/bin/quorvex"
program=$(cd "$(dirname "$launcher")" && realpath -m "$(readlink "$launcher")")
appdir=$(dirname "$program")
[ -x "$program" ] || fail "the launcher does not lead to the program ($program)"
case "$appdir" in
    "$root/usr/lib"*/quorvex) ;;
    *) fail "the program is not in a folder of its own under /usr/lib: $appdir" ;;
esac
[ -f "$appdir/Quorvex.html" ] || fail "the manual is not beside the program"
for f in usr/share/applications/io.github.quorvex.Quorvex.desktop \
         usr/share/icons/hicolor/scalable/apps/io.github.quorvex.Quorvex.svg \
         usr/share/metainfo/io.github.quorvex.Quorvex.metainfo.xml; do
    [ -f "$root/$f" ] || fail "missing /$f"
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/usr/share/applications/io.github.quorvex.Quorvex.desktop" || fail "desktop entry"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.quorvex.Quorvex.metainfo.xml" \
        || fail "AppStream metadata"
fi
echo "ok: installed layout, desktop entry and metadata"

# The installed program's folder belongs to root and is not writable by the
# user who runs it.
chmod -R a+rX "$root"
chmod a-w "$appdir"
home="$work/home"
mkdir -p "$home" "$work/runtime"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null || { echo "SKIP: setpriv is missing"; exit 77; }
    chown -R 65534:65534 "$home" "$work/runtime"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
chmod 700 "$work/runtime"
HOME="$home" XDG_CONFIG_HOME= XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
    timeout 150 xvfb-run -a -s "-ac -screen 0 1100x700x24" \
    "${as_user[@]}" "$python" "$source/tests/windows/close_window.py" Quorvex "$launcher" \
    || fail "the installed program did not start and close through its window"

[ ! -e "$appdir/Quorvex.ini" ] || fail "settings were written into the program's folder"
ini=$(find "$home" -name Quorvex.ini -print -quit)
[ -n "$ini" ] || fail "closing the installed program wrote no settings for the user"
grep -qx 'STYLE=Iceberg Classico' "$ini" || fail "unexpected settings: $(cat "$ini")"
echo "ok: the installed program started, closed and kept its settings in ${ini#$work/}"

if command -v dpkg-shlibdeps >/dev/null && command -v cpack >/dev/null; then
    (cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || {
        cat "$work/cpack.log"
        fail "cpack"
    }
    deb=$(ls "$work/package"/*.deb)
    contents=$(dpkg-deb -c "$deb")
    for f in ./usr/bin/quorvex ./usr/share/applications/io.github.quorvex.Quorvex.desktop Quorvex.html; do
        grep -q "$f" <<<"$contents" || fail "the package lacks $f"
    done
    dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "the package does not depend on Qt"
    echo "ok: $(basename "$deb")"
else
    echo "note: dpkg-shlibdeps or cpack missing, the Debian package was not built"
fi
echo "PASS"
