#!/bin/sh
# Search benchmark: generates a tree, then in one run times quorvex-drive
# ("Search" until the extension table is filled, program start included)
# against a reference walk (getdents64 + fstatat, at 2, 8, 16, 32 and 64
# threads and 1), find, ncdu and gdu, in alternating rounds, and prints the
# medians, the CPU user and system time of each and the ratios, to the
# 2-thread walk and to the best walk of the round. Quorvex's own figures
# (longest GUI stall, bytes per listed file above the empty program, with
# the path index built, the walk's requests in flight) are medians of the
# same rounds.
# Usage: bench/run-search-bench.sh [FILES] [FOLDERS] [DEPTH]
# Environment: BUILD (build folder, default build), TREE (where the tree goes,
# default under /tmp; a folder that is there already and was not made by
# this script is searched as it stands and never removed), NAME_BYTES=MIN-MAX
# (names of MIN to MAX bytes in a made tree), COLD=1 (drop the page cache
# before every command of every round, so each starts from the storage; as
# root only, and the script refuses to run cold where it cannot; the list of
# a cold search is then compared byte for byte with a warm one's), RUNS
# (rounds, default 5), REFWALK_SRC (the reference walk's source, default
# ../shared/bench/reference-walk.cpp beside the project), PEERS (which peers
# to run, default "walk-j2 walk-j8 walk-j16 walk-j32 walk-j64 walk-j1 find
# ncdu gdu"; walk-jN is the walk at N threads), KEEP_TREE=1 keeps a made tree
# afterwards. For bench/run-scaling-bench.sh, which calls this once a round:
# REFWALK (a reference walk already built), WARMUP=0 (no warm-up round) and
# COUNT_CHECK=0 (no count of the tree by find); the last line, "summary",
# sums the run up for it.
set -eu
FILES=${1:-1000000}
FOLDERS=${2:-60000}
DEPTH=${3:-6}
RUNS=${RUNS:-5}
HERE=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$HERE/build}
NAME_BYTES=${NAME_BYTES:-}
COLD=${COLD:-0}
# A tree made elsewhere is searched as it stands and never removed.
MADE_ELSEWHERE=0
if [ -n "${TREE:-}" ] && [ -d "$TREE" ] && [ ! -f "$TREE.done" ]; then
    MADE_ELSEWHERE=1
fi
TREE=${TREE:-/tmp/quorvex-search-tree-$FILES-$FOLDERS${NAME_BYTES:+-names$NAME_BYTES}}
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
PEERS=${PEERS:-walk-j2 walk-j8 walk-j16 walk-j32 walk-j64 walk-j1 find ncdu gdu}

# Cold: every command starts with the page cache, dentries and inodes
# dropped. Only root can; a cold run that cannot drop them would measure a
# warm cache, so it refuses.
drop_caches() {
    sync
    echo 3 >/proc/sys/vm/drop_caches
}
if [ "$COLD" = 1 ]; then
    if ! (drop_caches) 2>/dev/null; then
        echo "COLD=1: cannot drop the page cache here (needs root and a writable /proc/sys/vm/drop_caches); not run" >&2
        exit 1
    fi
    echo "cold: the page cache is dropped before every command"
fi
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

if [ "$MADE_ELSEWHERE" = 1 ]; then
    echo "searching the tree at $TREE as it stands"
elif [ ! -f "$TREE.done" ]; then
    rm -rf "$TREE"
    echo "generating $FILES files in $FOLDERS folders under $TREE${NAME_BYTES:+, names of $NAME_BYTES bytes}"
    "$BUILD/bench/quorvex-gen-tree" ${NAME_BYTES:+--names "$NAME_BYTES"} "$TREE" "$FILES" "$FOLDERS" "$DEPTH"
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
    walk-j*) set -- "$REFWALK" -j"${name#walk-j}" -q "$TREE" ;;
    find) set -- find "$TREE" -type f -printf '%s\n' ;;
    ncdu) set -- ncdu -0 -o /dev/null "$TREE" ;;
    gdu) set -- gdu -n -p -a "$TREE" ;;
    esac
    [ "$COLD" = 1 ] && drop_caches
    QUORVEX_WALK_STATS=1 "$TIMER" -o "$OUT/time" "$@" >"$OUT/stdout" 2>"$OUT/stderr" || true
    cat "$OUT/time" >>"$OUT/$name.times"
    if [ "$name" = quorvex ]; then
        cp "$OUT/stdout" "$OUT/table"
        cat "$OUT/stderr" >>"$OUT/drive.log"
    fi
}

echo "load before: $(uptime)"
# One warm-up round, not counted: every peer starts from the same warm cache.
if [ "${WARMUP:-1}" != 0 ] && [ "$COLD" != 1 ]; then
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
    gui_thread_user_ms gui_thread_sys_ms walk_in_flight_mean walk_in_flight_max walk_blocked_share; do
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
# The best walk of the round, of those with 2 or more threads.
BEST_WALK=
BEST_NAME=
for name in $NAMES; do
    case $name in walk-j1) continue ;; walk-j*) ;; *) continue ;; esac
    w=$(eval echo "\${WALL_$(echo "$name" | tr '-' '_')}")
    if [ -z "$BEST_WALK" ] || awk -v a="$w" -v b="$BEST_WALK" 'BEGIN { exit !(a < b) }'; then
        BEST_WALK=$w
        BEST_NAME=$name
    fi
done
if [ "$COLD" = 1 ]; then
    ratio "quorvex/walk-j2" "$Q_WALL" "${WALL_walk_j2:-}"
else
    ratio "quorvex/walk-j2" "$Q_WALL" "${WALL_walk_j2:-}" 1.15
fi
for name in $NAMES; do
    case $name in walk-j2) ;; walk-j*) ratio "quorvex/$name" "$Q_WALL" "$(eval echo "\${WALL_$(echo "$name" | tr '-' '_')}")" ;; esac
done
[ -n "$BEST_WALK" ] && ratio "quorvex/best walk" "$Q_WALL" "$BEST_WALK" $([ "$COLD" = 1 ] && echo 1.10) &&
    echo "(the best walk: $BEST_NAME, $BEST_WALK s)"
ratio "quorvex/find" "$Q_WALL" "${WALL_find:-}" 0.5
ratio "quorvex/ncdu" "$Q_WALL" "${WALL_ncdu:-}"
ratio "quorvex/gdu" "$Q_WALL" "${WALL_gdu:-}"
awk -v b="$(drive_median bytes_per_file)" 'BEGIN { printf "memory: %.1f bytes per listed file above the empty program (target at most 40) %s\n", b, b <= 40 ? "ok" : "OVER" }'
awk -v s="$(drive_median longest_gui_stall_ms)" 'BEGIN { printf "longest GUI stall: %d ms (target at most 30) %s\n", s, s <= 30 ? "ok" : "OVER" }'
awk -v w="$Q_WALL" -v n="$LISTED" 'BEGIN { if (n > 0) printf "time per listed file: %.2f us\n", w * 1e6 / n }'
# Cold and warm searches must list the same: the whole file list of one of
# each, compared byte for byte (untimed runs after the rounds).
if [ "$COLD" = 1 ] && [ "${LIST_CHECK:-1}" != 0 ]; then
    drop_caches
    "$BUILD/bench/quorvex-drive" "$TREE" --print-file-list "$OUT/list.cold" >/dev/null 2>&1 || true
    "$BUILD/bench/quorvex-drive" "$TREE" --print-file-list "$OUT/list.warm" >/dev/null 2>&1 || true
    if [ -s "$OUT/list.cold" ] && cmp -s "$OUT/list.cold" "$OUT/list.warm"; then
        echo "file list: cold and warm the same, byte for byte ($(wc -l <"$OUT/list.cold") lines, sha256 $(sha256sum <"$OUT/list.cold" | cut -c1-16))"
    else
        echo "file list: cold and warm DIFFER"
    fi
fi
echo "summary files=$LISTED wall_s=$Q_WALL search_ms=$(drive_median search_ms) walk_j2_s=${WALL_walk_j2:--} bytes_per_file=$(drive_median bytes_per_file) stall_ms=$(drive_median longest_gui_stall_ms) first_gap_ms=$(drive_median first_gap_ms)"
if [ "${KEEP_TREE:-0}" != 1 ] && [ "$MADE_ELSEWHERE" != 1 ]; then
    rm -rf "$TREE" "$TREE.done"
fi
