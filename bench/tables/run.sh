#!/bin/sh
# Usage: bench/tables/run.sh [build folder] [lines]
# Builds and runs the table benchmark RUNS times (default 5), then prints the
# median of every figure: times and ratios against grep and sort measured in
# the same runs, "Add all to selected" and every other single command.
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
lines=${2:-1000000}
runs=${RUNS:-5}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
ninja -C "$build" -j2 bench_tables
echo "load before: $(uptime)"
i=1
while [ $i -le "$runs" ]; do
    QT_QPA_PLATFORM=offscreen "$build/bench/tables/bench_tables" "$lines" 2>/dev/null | tee -a "$out" | grep -E "ratio|add all|longest"
    i=$((i + 1))
done
echo "load after:  $(uptime)"
echo
echo "medians of $runs runs, $lines file-list lines:"
awk '
function median(list,    n, v, i, j, t) {
    n = split(list, v, " ")
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
}
/ peer .* ratio / {
    label = substr($0, 1, 44); sub(/ +$/, "", label)
    rest = substr($0, 45); split(rest, f, " ")
    if (!(label in ours)) order[++count] = label
    ours[label] = ours[label] " " f[1]; peer[label] = peer[label] " " f[4]
    limit[label] = substr(rest, index(rest, "(limit ") + 7) + 0
}
/^add all to selected, / { addall = addall " " $(NF - 6) + 0 }
/^  [a-z]/ && !/timed alone/ { name = $0; sub(/^  /, "", name); sub(/ +[0-9.]+ ms$/, "", name)
    if (!(name in cmd)) corder[++ccount] = name
    cmd[name] = cmd[name] " " $(NF - 1) }
END {
    for (i = 1; i <= count; ++i) {
        l = order[i]; o = median(ours[l]); p = median(peer[l]); r = o / p
        printf "%-44s %8.1f ms  peer %8.1f ms  ratio %5.2f  (target at most %.1f) %s\n", l, o, p, r, limit[l], r <= limit[l] ? "ok" : "OVER"
    }
    a = median(addall)
    printf "%-44s %8.1f ms  (target at most 250) %s\n", "add all to selected (GUI busy)", a, a <= 250 ? "ok" : "OVER"
    worst = 0
    for (i = 1; i <= ccount; ++i) {
        m = median(cmd[corder[i]]); printf "  %-42s %8.1f ms\n", corder[i], m
        if (m > worst) { worst = m; wname = corder[i] }
    }
    printf "longest single command: %s, %.1f ms (target at most 250) %s\n", wname, worst, worst <= 250 ? "ok" : "OVER"
}' "$out"
