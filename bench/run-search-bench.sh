#!/bin/sh
# Search benchmark: generates a tree, then in one run times quorvex-drive
# ("Search" until the extension table is filled, program start included)
# against find, and gdu and ncdu when they can be had, and prints ratios.
# Usage: bench/run-search-bench.sh [FILES] [FOLDERS] [DEPTH]
# Environment: BUILD (build folder, default build), TREE (where the tree goes).
set -eu
FILES=${1:-1000000}
FOLDERS=${2:-60000}
DEPTH=${3:-6}
HERE=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$HERE/build}
TREE=${TREE:-/tmp/quorvex-search-tree-$FILES-$FOLDERS}
OUT=$(mktemp -d)

for tool in gdu ncdu; do
    if ! command -v $tool >/dev/null 2>&1 && command -v apt-get >/dev/null 2>&1; then
        apt-get install -y -qq $tool >/dev/null 2>&1 || echo "($tool could not be installed)"
    fi
done

if [ ! -f "$TREE.done" ]; then
    rm -rf "$TREE"
    echo "generating $FILES files in $FOLDERS folders under $TREE"
    "$BUILD/bench/quorvex-gen-tree" "$TREE" "$FILES" "$FOLDERS" "$DEPTH"
    touch "$TREE.done"
fi

# Warm the cache once for everyone.
find "$TREE" -type f -printf '%s\n' >/dev/null

seconds() { # command... ; prints wall seconds and peak KiB
    /usr/bin/time -f '%e %M' -o "$OUT/time" "$@" >"$OUT/stdout" 2>"$OUT/stderr" || true
    cat "$OUT/time"
}

set -- $(seconds find "$TREE" -type f -printf '%s\n'); FIND_S=$1; FIND_KB=$2
set -- $(seconds "$BUILD/bench/quorvex-drive" "$TREE"); DRIVE_S=$1; DRIVE_KB=$2
cp "$OUT/stdout" "$OUT/table"; cp "$OUT/stderr" "$OUT/drive.log"
GDU_S=-; NCDU_S=-
if command -v gdu >/dev/null 2>&1; then set -- $(seconds gdu -n -p "$TREE"); GDU_S=$1; fi
if command -v ncdu >/dev/null 2>&1; then set -- $(seconds ncdu -0 -o /dev/null "$TREE"); NCDU_S=$1; fi

LISTED=$(awk -F'\t' '{ gsub(/ /, "", $2); n += $2 } END { print n + 0 }' "$OUT/table")
VISIBLE=$(find "$TREE" -type f -not -path '*/.*' -printf '.' | wc -c)
echo "tree: $FILES files, $FOLDERS folders; listed by quorvex $LISTED, non-hidden files by find $VISIBLE"
grep -E '^(files|startup_ms|search_ms|total_ms|analysis_ms|longest_gui_stall_ms|bytes_per_file)' "$OUT/drive.log"
echo "find -printf %s:  ${FIND_S} s  (peak ${FIND_KB} KiB)"
echo "quorvex-drive:    ${DRIVE_S} s  (peak ${DRIVE_KB} KiB)"
echo "gdu:              ${GDU_S} s"
echo "ncdu:             ${NCDU_S} s"
awk -v d="$DRIVE_S" -v f="$FIND_S" -v g="$GDU_S" -v n="$NCDU_S" 'BEGIN {
    printf "ratio quorvex/find: %.2f\n", d / f
    if (g != "-") printf "ratio quorvex/gdu:  %.2f\n", d / g
    if (n != "-") printf "ratio quorvex/ncdu: %.2f\n", d / n
}'
rm -rf "$OUT"
