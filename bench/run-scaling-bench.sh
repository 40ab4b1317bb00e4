#!/bin/sh
# Scaling benchmark: the search benchmark on 250,000, 1,000,000 and 4,000,000
# files (folders in the same proportion, 60,000 per million), against the
# 2-thread reference walk in the same rounds, and a table of time and bytes
# per listed file at each size with their spread (largest over smallest), and
# the memory each further file costs between two sizes. What any search
# holds whatever its size (the file-list window, the threads) is measured on
# a tree of 1,000 files, and the bytes per file are given without it too.
# Usage: bench/run-scaling-bench.sh [SIZES]   (default "250000 1000000 4000000")
# Environment: as bench/run-search-bench.sh (BUILD, RUNS, KEEP_TREE...); the
# trees go under /tmp unless TREE_DIR says otherwise. PLOT=FILE.svg also
# draws the table as a picture (bench/plot-scaling.awk).
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
SIZES=${1:-250000 1000000 4000000}
TREE_DIR=${TREE_DIR:-/tmp}
OUT=$(mktemp)
trap 'rm -f "$OUT" "$OUT.size"' EXIT

for files in $SIZES; do
    folders=$((files * 6 / 100))
    # A tree below a million files gets more rounds (four times RUNS at
    # 250,000): its runs are short, and each takes about as long in all.
    rounds=$((${RUNS:-5} * (files < 1000000 ? 1000000 / files : 1)))
    echo "== $files files, $folders folders, $rounds rounds"
    TREE="$TREE_DIR/quorvex-search-tree-$files-$folders" PEERS="${PEERS:-walk-j2}" RUNS=$rounds \
        "$HERE/run-search-bench.sh" "$files" "$folders" 6 >"$OUT.size" 2>&1 || true
    cat "$OUT.size"
    grep '^summary' "$OUT.size" >>"$OUT"
done
rm -f "$OUT.size"

# The fixed memory of a search: the median over RUNS searches of a small tree.
BUILD=${BUILD:-$HERE/../build}
SMALL="$TREE_DIR/quorvex-search-tree-small"
rm -rf "$SMALL"
"$BUILD/bench/quorvex-gen-tree" "$SMALL" 1000 60 3 >/dev/null
FIXED=$(for i in $(seq "${RUNS:-5}"); do
    "$BUILD/bench/quorvex-drive" "$SMALL" 2>&1 >/dev/null |
        awk '$1 == "empty_rss_bytes" { e = $2 } $1 == "peak_rss_bytes" { p = $2 } END { print p - e }'
done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
rm -rf "$SMALL"
echo
echo "fixed memory of a search (1,000 files, median): $FIXED bytes"

echo
echo "scaling (medians; us = microseconds of wall time per listed file, program start included)"
awk -v fixed="$FIXED" '{
    for (i = 2; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
    us = v["wall_s"] * 1e6 / v["files"]
    walk = v["walk_j2_s"] == "-" ? "-" : sprintf("%.2f", v["wall_s"] / v["walk_j2_s"])
    beyond = (v["bytes_per_file"] * v["files"] - fixed) / v["files"]
    printf "%10d files  %6.2f us/file  %6.1f bytes/file (%4.1f beyond the fixed)  x walk-j2 %5s  stall %3d ms  first show %3d ms\n",
           v["files"], us, v["bytes_per_file"], beyond, walk, v["stall_ms"], v["first_gap_ms"]
    if (NR == 1 || beyond < minr) minr = beyond
    if (NR == 1 || beyond > maxr) maxr = beyond
    nf[NR] = v["files"]; nb[NR] = v["bytes_per_file"] * v["files"]
    if (NR == 1 || us < minus) minus = us
    if (NR == 1 || us > maxus) maxus = us
    if (NR == 1 || v["bytes_per_file"] < minb) minb = v["bytes_per_file"]
    if (NR == 1 || v["bytes_per_file"] > maxb) maxb = v["bytes_per_file"]
    if (walk != "-") { w = walk + 0; if (NR == 1 || w < minw) minw = w; if (NR == 1 || w > maxw) maxw = w }
} END {
    printf "spread: time per file %+.0f%%, bytes per file %+.0f%%, ratio to walk-j2 %+.0f%% (target within 15%%)\n",
           (maxus / minus - 1) * 100, (maxb / minb - 1) * 100, (minw > 0 ? (maxw / minw - 1) * 100 : 0)
    printf "spread of bytes per file beyond the fixed memory of a search: %+.0f%%\n", (maxr / minr - 1) * 100
    # What each further file costs, without the fixed cost of a search (the
    # file-list window shown for the first time, the threads).
    for (i = 2; i <= NR; ++i)
        printf "marginal memory from %d to %d files: %.1f bytes per file\n", nf[i - 1], nf[i], (nb[i] - nb[i - 1]) / (nf[i] - nf[i - 1])
}' "$OUT"
if [ -n "${PLOT:-}" ]; then
    awk -v fixed="$FIXED" -f "$HERE/plot-scaling.awk" "$OUT" >"$PLOT"
    echo "picture: $PLOT"
fi
