#!/bin/sh
# Scaling benchmark: the search benchmark on 250,000, 1,000,000 and 4,000,000
# files (folders in the same proportion, 60,000 per million), against the
# 2-thread reference walk in the same rounds, each round going over all the
# sizes; then a table of the medians of time and bytes per listed file at
# each size with their spread (largest over smallest), and the memory each
# further file costs between two sizes. What any search
# holds whatever its size (the file-list window, the threads) is measured on
# a tree of 1,000 files, and the bytes per file are given without it too.
# Usage: bench/run-scaling-bench.sh [SIZES]   (default "250000 1000000 4000000";
# add 10000000 for ten million files: making that tree alone takes a quarter
# of an hour or more on the 2-core machine, and 10M inodes on its volume)
# Environment: as bench/run-search-bench.sh (BUILD, RUNS, KEEP_TREE...); the
# trees go under /tmp unless TREE_DIR says otherwise. PLOT=FILE.svg also
# draws the table as a picture (bench/plot-scaling.awk).
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
SIZES=${1:-250000 1000000 4000000}
TREE_DIR=${TREE_DIR:-/tmp}
RUNS=${RUNS:-5}
BUILD=${BUILD:-$HERE/../build}
REFWALK_SRC=${REFWALK_SRC:-$HERE/../../shared/bench/reference-walk.cpp}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
OUT="$WORK/summary"

# One reference walk for all rounds.
REFWALK=
if [ -f "$REFWALK_SRC" ] && command -v g++ >/dev/null 2>&1 &&
    g++ -O2 -std=c++20 -pthread -o "$WORK/reference-walk" "$REFWALK_SRC" 2>/dev/null; then
    REFWALK="$WORK/reference-walk"
fi

# Each round goes over every size in turn, so that a machine that gets
# slower or faster during the minutes of a run weighs on all sizes alike. A
# tree below a million files is searched several times a round (four at
# 250,000): its runs are short. The first round also makes the trees, warms
# the cache and prints each size's whole table.
round=1
while [ "$round" -le "$RUNS" ]; do
    for files in $SIZES; do
        folders=$((files * 6 / 100))
        repeats=$((files < 1000000 ? 1000000 / files : 1))
        first=$((round == 1))
        [ "$first" = 1 ] && echo "== $files files, $folders folders"
        TREE="$TREE_DIR/quorvex-search-tree-$files-$folders" PEERS="${PEERS:-walk-j2}" REFWALK="$REFWALK" \
            RUNS=$repeats WARMUP=$first COUNT_CHECK=$first KEEP_TREE=1 \
            "$HERE/run-search-bench.sh" "$files" "$folders" 6 >"$WORK/size" 2>&1 || true
        [ "$first" = 1 ] && cat "$WORK/size"
        grep '^summary' "$WORK/size" | sed "s/^summary/summary round=$round/" | tee -a "$OUT.$files"
    done
    round=$((round + 1))
done
# Per size, the median of the rounds' figures.
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for files in $SIZES; do
    line="summary"
    for key in files wall_s search_ms walk_j2_s bytes_per_file stall_ms first_gap_ms; do
        line="$line $key=$(tr ' ' '\n' <"$OUT.$files" | sed -n "s/^$key=//p" | median)"
    done
    echo "$line" >>"$OUT"
    if [ "${KEEP_TREE:-0}" != 1 ]; then
        tree="$TREE_DIR/quorvex-search-tree-$files-$((files * 6 / 100))"
        rm -rf "$tree" "$tree.done"
    fi
done

# The fixed memory of a search: the median over RUNS searches of a small tree.
SMALL="$TREE_DIR/quorvex-search-tree-small"
rm -rf "$SMALL"
"$BUILD/bench/quorvex-gen-tree" "$SMALL" 1000 60 3 >/dev/null
FIXED=$(for i in $(seq "$RUNS"); do
    "$BUILD/bench/quorvex-drive" "$SMALL" 2>&1 >/dev/null |
        awk '$1 == "empty_rss_bytes" { e = $2 } $1 == "peak_rss_bytes" { p = $2 } END { print p - e }'
done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
rm -rf "$SMALL"
echo
echo "fixed memory of a search (1,000 files, median): $FIXED bytes"

echo
echo "scaling (medians; us = microseconds of wall time per listed file, program start included, and from"
echo "pressing Search to the filled table)"
awk -v fixed="$FIXED" '{
    for (i = 2; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
    us = v["wall_s"] * 1e6 / v["files"]
    sus = v["search_ms"] * 1e3 / v["files"]
    walk = v["walk_j2_s"] == "-" ? "-" : sprintf("%.2f", v["wall_s"] / v["walk_j2_s"])
    beyond = (v["bytes_per_file"] * v["files"] - fixed) / v["files"]
    printf "%10d files  %5.2f us/file (%4.2f from Search)  %5.1f bytes/file (%4.1f beyond the fixed)  x walk-j2 %5s  stall %3d ms  first show %3d ms\n",
           v["files"], us, sus, v["bytes_per_file"], beyond, walk, v["stall_ms"], v["first_gap_ms"]
    if (NR == 1 || sus < minsus) minsus = sus
    if (NR == 1 || sus > maxsus) maxsus = sus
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
    printf "spread of time per file from pressing Search: %+.0f%%\n", (maxsus / minsus - 1) * 100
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
