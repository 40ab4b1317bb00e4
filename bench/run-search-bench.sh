#!/bin/sh
# Search benchmark: generates a tree, then in one run times quorvex-drive
# ("Search" until the extension table is filled, program start included)
# against a reference walk (getdents64 + fstatat, 2 threads and 1), find,
# ncdu and gdu, in alternating rounds, and prints the medians, the CPU user
# and system time of each and the ratios. Quorvex's own figures (longest GUI
# stall, bytes per listed file above the empty program, with the path index
# built) are medians of the same rounds.
# Usage: bench/run-search-bench.sh [FILES] [FOLDERS] [DEPTH]
# Environment: BUILD (build folder, default build), TREE (where the tree goes,
# default under /tmp), RUNS (rounds, default 5), REFWALK_SRC (the reference
# walk's source, default ../shared/bench/reference-walk.cpp beside the
# project), PEERS (which peers to run, default "walk-j2 walk-j1 find ncdu
# gdu"), KEEP_TREE=1 keeps the tree afterwards. For bench/run-scaling-bench.sh,
# which calls this once a round: REFWALK (a reference walk already built),
# WARMUP=0 (no warm-up round) and COUNT_CHECK=0 (no count of the tree by
# find); the last line, "summary", sums the run up for it.
set -eu
FILES=${1:-1000000}
FOLDERS=${2:-60000}
DEPTH=${3:-6}
RUNS=${RUNS:-5}
HERE=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$HERE/build}
TREE=${TREE:-/tmp/quorvex-search-tree-$FILES-$FOLDERS}
REFWALK_SRC=${REFWALK_SRC:-$HERE/../shared/bench/reference-walk.cpp}
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

# quorvex-time gives each command's wall, CPU user and system time to the
# microsecond (time(1) prints hundredths, 5% of a run on 250,000 files).
TIMER="$BUILD/bench/quorvex-time"
if [ ! -x "$TIMER" ]; then
    echo "$TIMER is missing: build the target quorvex-time first" >&2
    exit 1
fi
PEERS=${PEERS:-walk-j2 walk-j1 find ncdu gdu}
for tool in gdu ncdu; do
    case " $PEERS " in *" $tool "*) ;; *) continue ;; esac
    if ! command -v $tool >/dev/null 2>&1 && command -v apt-get >/dev/null 2>&1; then
        apt-get install -y -qq $tool >/dev/null 2>&1 || echo "($tool could not be installed: skipped)"
    fi
done

if [ -z "${REFWALK:-}" ] || [ ! -x "$REFWALK" ]; then
    REFWALK=
    if [ -f "$REFWALK_SRC" ] && command -v g++ >/dev/null 2>&1; then
        if g++ -O2 -std=c++20 -pthread -o "$OUT/reference-walk" "$REFWALK_SRC" 2>"$OUT/refwalk.err"; then
            REFWALK="$OUT/reference-walk"
        else
            echo "(reference walk did not build: skipped)"
        fi
    else
        echo "(no reference walk at $REFWALK_SRC: skipped)"
    fi
fi

if [ ! -f "$TREE.done" ]; then
    rm -rf "$TREE"
    echo "generating $FILES files in $FOLDERS folders under $TREE"
    "$BUILD/bench/quorvex-gen-tree" "$TREE" "$FILES" "$FOLDERS" "$DEPTH"
    touch "$TREE.done"
fi

# The commands, by name; each round runs every one once, in this order.
NAMES="quorvex"
for peer in $PEERS; do
    case $peer in
    walk-*) [ -n "$REFWALK" ] && NAMES="$NAMES $peer" ;;
    find) NAMES="$NAMES find" ;;
    *) if command -v "$peer" >/dev/null 2>&1; then NAMES="$NAMES $peer"; else echo "($peer missing: skipped)"; fi ;;
    esac
done

run_one() { # name: appends "wall user sys peakKiB" to $OUT/name.times
    name=$1
    case $name in
    quorvex) set -- "$BUILD/bench/quorvex-drive" "$TREE" ;;
    walk-j2) set -- "$REFWALK" -j2 -q "$TREE" ;;
    walk-j1) set -- "$REFWALK" -q "$TREE" ;;
    find) set -- find "$TREE" -type f -printf '%s\n' ;;
    ncdu) set -- ncdu -0 -o /dev/null "$TREE" ;;
    gdu) set -- gdu -n -p -a "$TREE" ;;
    esac
    "$TIMER" -o "$OUT/time" "$@" >"$OUT/stdout" 2>"$OUT/stderr" || true
    cat "$OUT/time" >>"$OUT/$name.times"
    if [ "$name" = quorvex ]; then
        cp "$OUT/stdout" "$OUT/table"
        cat "$OUT/stderr" >>"$OUT/drive.log"
    fi
}

echo "load before: $(uptime)"
# One warm-up round, not counted: every peer starts from the same warm cache.
if [ "${WARMUP:-1}" != 0 ]; then
    for name in $NAMES; do run_one "$name"; done
    for name in $NAMES; do rm -f "$OUT/$name.times"; done
    rm -f "$OUT/drive.log"
fi
round=1
while [ $round -le "$RUNS" ]; do
    for name in $NAMES; do run_one "$name"; done
    round=$((round + 1))
done
echo "load after:  $(uptime)"

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column_median() { awk -v c="$2" '{ print $c }' "$1" | median; }
drive_median() { grep "^$1 " "$OUT/drive.log" | awk '{ print $2 }' | median; }

LISTED=$(awk -F'\t' '{ gsub(/ /, "", $2); n += $2 } END { print n + 0 }' "$OUT/table")
if [ "${COUNT_CHECK:-1}" != 0 ]; then
    VISIBLE=$(find "$TREE" -type f -not -path '*/.*' -printf '.' | wc -c)
    echo "tree: $FILES files, $FOLDERS folders; listed by quorvex $LISTED, non-hidden files by find $VISIBLE"
fi
echo "rounds: $RUNS, alternating; medians"
Q_WALL=$(column_median "$OUT/quorvex.times" 1)
printf '%-10s %8s %8s %8s %10s %8s\n' command wall_s user_s sys_s peak_KiB "x quorvex"
for name in $NAMES; do
    W=$(column_median "$OUT/$name.times" 1)
    U=$(column_median "$OUT/$name.times" 2)
    S=$(column_median "$OUT/$name.times" 3)
    M=$(column_median "$OUT/$name.times" 4)
    printf '%-10s %8s %8s %8s %10s %8.3f\n' "$name" "$W" "$U" "$S" "$M" "$(awk -v a="$W" -v b="$Q_WALL" 'BEGIN { print a / b }')"
    eval "WALL_$(echo "$name" | tr '-' '_')=$W"
done
for key in files startup_ms search_ms analysis_ms longest_gui_stall_ms first_gap_ms path_index_ms bytes_per_file \
    gui_thread_user_ms gui_thread_sys_ms; do
    echo "$key $(drive_median $key)"
done
ratio() { # label ours peer [limit]
    if [ -n "$3" ]; then
        awk -v l="$1" -v a="$2" -v b="$3" -v m="${4:-}" 'BEGIN {
            r = a / b
            if (m == "") printf "ratio %-16s %6.3f\n", l, r
            else printf "ratio %-16s %6.3f  (target at most %s) %s\n", l, r, m, r <= m ? "ok" : "OVER"
        }'
    fi
}
ratio "quorvex/walk-j2" "$Q_WALL" "${WALL_walk_j2:-}" 1.15
ratio "quorvex/walk-j1" "$Q_WALL" "${WALL_walk_j1:-}"
ratio "quorvex/find" "$Q_WALL" "${WALL_find:-}" 0.5
ratio "quorvex/ncdu" "$Q_WALL" "${WALL_ncdu:-}"
ratio "quorvex/gdu" "$Q_WALL" "${WALL_gdu:-}"
awk -v b="$(drive_median bytes_per_file)" 'BEGIN { printf "memory: %.1f bytes per listed file above the empty program (target at most 40) %s\n", b, b <= 40 ? "ok" : "OVER" }'
awk -v s="$(drive_median longest_gui_stall_ms)" 'BEGIN { printf "longest GUI stall: %d ms (target at most 30) %s\n", s, s <= 30 ? "ok" : "OVER" }'
awk -v w="$Q_WALL" -v n="$LISTED" 'BEGIN { if (n > 0) printf "time per listed file: %.2f us\n", w * 1e6 / n }'
echo "summary files=$LISTED wall_s=$Q_WALL search_ms=$(drive_median search_ms) walk_j2_s=${WALL_walk_j2:--} bytes_per_file=$(drive_median bytes_per_file) stall_ms=$(drive_median longest_gui_stall_ms) first_gap_ms=$(drive_median first_gap_ms)"
if [ "${KEEP_TREE:-0}" != 1 ]; then
    rm -rf "$TREE" "$TREE.done"
fi
