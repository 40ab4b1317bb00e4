#!/usr/bin/env bash
# Installs the build into a staging root as a Linux package would, checks the
# layout, the desktop entry and the AppStream metadata, starts the installed
# program as a user who cannot write its folder, closes it through its window
# and checks that its settings went to that user's configuration folder.
# Finally builds the Debian package, checks what it holds (copyright file,
# changelog, manual page, a stripped program) and runs lintian on it, which
# must report no error and no warning. A check whose tool is missing says so
# and is skipped.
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
         usr/share/metainfo/io.github.quorvex.Quorvex.metainfo.xml \
         usr/share/doc/quorvex/copyright usr/share/doc/quorvex/changelog.Debian.gz \
         usr/share/man/man1/quorvex.1.gz; do
    [ -f "$root/$f" ] || fail "missing /$f"
done
# Docks group the window (WM_CLASS "Quorvex") with its launcher by this key.
grep -qx 'StartupWMClass=Quorvex' "$root/usr/share/applications/io.github.quorvex.Quorvex.desktop" \
    || fail "the desktop entry does not name the window's class"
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

if ! command -v dpkg-shlibdeps >/dev/null || ! command -v cpack >/dev/null; then
    echo "note: dpkg-shlibdeps or cpack missing, the Debian package was not built or checked"
    echo "PASS"
    exit 0
fi
(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log"
    fail "cpack"
}
deb=$(ls "$work/package"/*.deb)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/quorvex ./usr/share/applications/io.github.quorvex.Quorvex.desktop Quorvex.html \
         ./usr/share/doc/quorvex/copyright ./usr/share/doc/quorvex/changelog.Debian.gz \
         ./usr/share/man/man1/quorvex.1.gz; do
    grep -q "$f" <<<"$contents" || fail "the package lacks $f"
done
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || fail "the package does not depend on Qt"
echo "ok: $(basename "$deb") holds the program, its manual, the copyright file, the changelog and the manual page"

unpacked="$work/unpacked"
dpkg-deb -x "$deb" "$unpacked"
doc="$unpacked/usr/share/doc/quorvex"
version=$(dpkg-deb -f "$deb" Version)

# The copyright file: the machine-readable format, and the licence text of
# LICENSE word for word.
copyright="$doc/copyright"
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "the copyright file does not start with the copyright-format 1.0 Format line"
grep -qx 'Files: \*' "$copyright" || fail "the copyright file has no 'Files: *' paragraph"
grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' "$source/LICENSE")" "$copyright" \
    || fail "the copyright file does not name the holder and year of LICENSE"
# A blank line would end the paragraph, so an empty line of the text must be
# " ."; any other line starts with a space and holds more than blanks.
awk 'found { if ($0 == " .") print ""; else if ($0 ~ /^ .*[^ \t]/) print substr($0, 2);
             else print "(not a line of a field: [" $0 "])" }
     /^License: Expat$/ { found = 1 }' "$copyright" >"$work/expat"
sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE" >"$work/license"
[ -s "$work/license" ] || fail "LICENSE holds no MIT permission text"
diff -u "$work/license" "$work/expat" || fail "the copyright file's Expat text differs from LICENSE"
echo "ok: the copyright file is in the copyright format, with the text of LICENSE"

# The changelog: gzip -9 without a name or a time stamp, a Debian changelog
# whose latest entry is the package's version.
changelog="$doc/changelog.Debian.gz"
gzip -t "$changelog" || fail "changelog.Debian.gz is not gzip data"
[ "$(od -An -tu1 -j4 -N4 "$changelog" | tr -s ' ')" = " 0 0 0 0" ] || fail "changelog.Debian.gz holds a time stamp"
head_line=$(zcat "$changelog" | head -n 1)
[[ "$head_line" =~ ^quorvex\ \(([^\)]+)\)\ [a-z-]+\;\ urgency= ]] || fail "not a Debian changelog: $head_line"
[ "${BASH_REMATCH[1]}" = "$version" ] || fail "the changelog is at ${BASH_REMATCH[1]}, the package at $version"
zcat "$changelog" | grep -qE '^ -- Quorvex developers <dev@quorvex\.invalid>  [A-Z][a-z]{2}, ' \
    || fail "the changelog's trailer does not name the maintainer and a date"
echo "ok: the changelog is at the package's version $version"

# The manual page names the upstream version and formats without a warning.
page="$unpacked/usr/share/man/man1/quorvex.1.gz"
zcat "$page" | grep -q "^\.TH QUORVEX 1 .*\"Quorvex ${version%-*}\"" \
    || fail "the manual page's .TH line does not name Quorvex ${version%-*}"
if command -v man >/dev/null; then
    # As lintian runs it.
    (cd "$(dirname "$page")/.." && env -i PATH="$PATH" LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=120 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$page" >/dev/null 2>"$work/man.log") || true
    [ ! -s "$work/man.log" ] || { cat "$work/man.log"; fail "the manual page has formatting messages"; }
    echo "ok: the manual page formats without a message"
else
    echo "note: man is not installed, the manual page was not formatted (scripts/setup.sh installs lintian, which brings it)"
fi

# The packaged program is stripped, so that no debugging data ships.
packaged=$(find "$unpacked/usr/lib" -name Quorvex -type f)
[ -n "$packaged" ] || fail "the package holds no program file"
if command -v readelf >/dev/null; then
    sections=$(readelf -S -W "$packaged")
    debug=$(grep -oE '\.(debug_[a-z_]+|symtab) ' <<<"$sections" | tr -d ' ' | tr '\n' ' ' || true)
    [ -z "$debug" ] || fail "the packaged program is not stripped, it has the sections $debug"
    echo "ok: the packaged program is stripped (no .debug_* or .symtab section)"
elif command -v file >/dev/null; then
    kind=$(file -b "$packaged")
    [[ "$kind" != *"not stripped"* && "$kind" != *"debug_info"* ]] || fail "the packaged program is not stripped: $kind"
    echo "ok: the packaged program is stripped (file: $kind)"
else
    echo "note: neither readelf nor file is installed, the program was not checked for being stripped"
fi

# lintian: any error (E:) or warning (W:) fails. Overrides shipped with the
# package are shown with their reason.
if command -v lintian >/dev/null; then
    lint_args=(--show-overrides)
    [ "$(id -u)" -ne 0 ] || lint_args+=(--allow-root)
    lint_status=0
    # lintian leaves a temporary file of its own (mldbm-elf-*) behind on every
    # run: it gets a temporary folder of its own, removed here.
    mkdir "$work/lintian-tmp"
    TMPDIR="$work/lintian-tmp" lintian "${lint_args[@]}" "$deb" >"$work/lintian.log" 2>&1 || lint_status=$?
    rm -rf "$work/lintian-tmp"
    sed 's/^/lintian: /' "$work/lintian.log"
    if grep -qE '^[EW]: ' "$work/lintian.log"; then
        fail "lintian reports errors or warnings: $(grep -cE '^[EW]: ' "$work/lintian.log") of them, listed above"
    fi
    [ "$lint_status" -eq 0 ] || fail "lintian ended with status $lint_status"
    echo "ok: lintian $(lintian --version | sed 's/^Lintian v//') reports no error and no warning"
else
    echo "note: lintian is not installed, the package was not checked by it (scripts/setup.sh installs it)"
fi
echo "PASS"
