#!/usr/bin/env bash
# Plants the faults of tests/mutants.tsv one at a time and runs the tests that
# cover each: every fault must make one of them fail. The code that decides
# what is listed, deleted, trashed, saved or offered is guarded this way.
#
# Usage: scripts/mutants.sh [ID | FILE]...
#   no argument  every line of the table
#   ID           that line (F14, E02...)
#   FILE         every line planted in that file (platform/Trash.cpp)
#
# Each line is reported "caught by <tests>" (a test that ran out of time
# counts as caught, and says so), "SURVIVED", or "equivalent: <reason>" for
# the lines marked so, which are not run. The run fails when a fault survives,
# when a line's text is not found exactly once in its file (the table must be
# kept true as the code changes), when a fault does not build, or when the
# covering tests fail with no fault planted at all.
#
# The checkout is never changed: the tree is copied into build-mutants/
# (its files that differ, as they stand, committed or not) and built there
# in build-mutants/build; the fault is undone after each line and on
# interruption.
#
# QUORVEX_MUTANT_TIMEOUT  seconds a fault's tests may take at least (120);
#                         the limit is the larger of this and four times what
#                         they took with no fault planted
# QUORVEX_MUTANT_JOBS     tests run at once (2)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
table=$here/tests/mutants.tsv
work=$here/build-mutants
build=$work/build
logs=$work/logs
min_limit=${QUORVEX_MUTANT_TIMEOUT:-120}
jobs=${QUORVEX_MUTANT_JOBS:-2}
started=$(date +%s)

if ! command -v cmake >/dev/null || ! command -v ninja >/dev/null || ! command -v python3 >/dev/null; then
    "$here/scripts/setup.sh" "$here/build"
fi

# Reads the table, checks each chosen line's text against the checkout and
# plants or undoes one fault in the copy.
helper=$(
    cat <<'PY'
import os, shutil, subprocess, sys

def load(table):
    lines = []
    with open(table, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            raw = raw.rstrip("\n")
            if not raw.strip() or raw.startswith("#"):
                continue
            cols = raw.split("\t")
            if len(cols) != 6:
                sys.exit(f"mutants: {table}:{number}: {len(cols)} columns, 6 wanted")
            lines.append(cols)
    return lines

def text_of(column):
    return column.replace("@NL", "\n")

def count_in(root, file, text):
    try:
        with open(os.path.join(root, file), encoding="utf-8") as f:
            return f.read().count(text_of(text))
    except FileNotFoundError:
        return -1

def choose(table, root, args):
    # One line per chosen fault: id, file, tests, state (ok, equivalent,
    # missing or a count), harm.
    lines = load(table)
    ids = [l[0] for l in lines]
    if len(set(ids)) != len(ids):
        sys.exit("mutants: an id stands twice in the table")
    chosen = []
    for a in args:
        a = a[2:] if a.startswith("./") else a
        hits = [l for l in lines if l[0] == a or l[1] == a]
        if not hits:
            sys.exit(f"mutants: '{a}' is neither an id nor a file of the table")
        chosen += [l for l in hits if l not in chosen]
    for l in (chosen if args else lines):
        id, file, text, fault, harm, tests = l
        n = count_in(root, file, text)
        state = "equivalent" if tests.startswith("equivalent:") else "ok"
        if n != 1:
            state = "missing" if n < 0 else f"found {n} times"
        print("\t".join([id, file, tests, state, harm]))

def plant(table, root, id):
    for l in load(table):
        if l[0] != id:
            continue
        path = os.path.join(root, l[1])
        with open(path, encoding="utf-8") as f:
            source = f.read()
        text = text_of(l[2])
        at = source.index(text)
        if l[3] == "@DEL":
            start = source.rfind("\n", 0, at) + 1
            end = source.find("\n", at + len(text))
            end = len(source) if end < 0 else end + 1
            planted = source[:start] + source[end:]
        else:
            planted = source[:at] + text_of(l[3]) + source[at + len(text):]
        with open(path, "w", encoding="utf-8") as f:
            f.write(planted)
        return
    sys.exit(f"mutants: no line {id}")

def sync(root, copy):
    # Copies what differs (a new modification time, so that the build sees
    # it) and drops what the checkout no longer has.
    listed = subprocess.run(["git", "-C", root, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                            check=True, capture_output=True).stdout.decode().split("\0")
    wanted = set()
    for name in filter(None, listed):
        source = os.path.join(root, name)
        if not os.path.isfile(source) or os.path.islink(source):
            continue
        wanted.add(name)
        target = os.path.join(copy, name)
        with open(source, "rb") as f:
            data = f.read()
        try:
            with open(target, "rb") as f:
                if f.read() == data:
                    continue
        except FileNotFoundError:
            os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(data)
        shutil.copymode(source, target)
    for folder, dirs, files in os.walk(copy):
        rel = os.path.relpath(folder, copy)
        if rel == ".":
            dirs[:] = [d for d in dirs if d not in ("build", "logs")]
        for name in files:
            relname = os.path.normpath(os.path.join(rel, name))
            if relname not in wanted and not relname.startswith("."):
                os.remove(os.path.join(folder, name))

command = sys.argv[1]
if command == "choose":
    choose(sys.argv[2], sys.argv[3], sys.argv[4:])
elif command == "plant":
    plant(sys.argv[2], sys.argv[3], sys.argv[4])
elif command == "sync":
    sync(sys.argv[2], sys.argv[3])
PY
)
py() { python3 -c "$helper" "$@"; }

chosen=$(py choose "$table" "$here" "$@")

# The fault in place, if any: undone whatever ends the run.
held=""
held_file=""
undo() {
    if [ -n "$held_file" ]; then
        cp "$held" "$work/$held_file"
        held_file=""
    fi
}
# The message goes to the script's own error output (3), whatever the step
# that was interrupted had its output sent to.
exec 3>&2
trap 'undo' EXIT
trap 'undo; echo "mutants: interrupted; the fault was undone" >&3; exit 130' INT TERM

mkdir -p "$work" "$logs"
held=$work/.held
py sync "$here" "$work"
# Optimised as the normal build, without debug information, which would make
# each of the many links slow; warnings do not stop a fault. Configured every
# time (quick when nothing changed), so that tests added since the copy was
# last built are known.
cmake -S "$work" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
    -DQUORVEX_WERROR=OFF -DQUORVEX_BUILD_BENCH=OFF >"$logs/configure.log" 2>&1 \
    || { cat "$logs/configure.log" >&2; exit 1; }

# The tests of the lines to run, and their build targets.
mapfile -t records <<<"$chosen"
declare -A wanted_tests=()
for rec in "${records[@]}"; do
    IFS=$'\t' read -r id file tests state harm <<<"$rec"
    [ "$state" = ok ] || continue
    IFS='|' read -ra names <<<"$tests"
    for t in "${names[@]}"; do wanted_tests[$t]=1; done
done
known=$(cd "$build" && ctest -N | sed -n 's/^ *Test *#[0-9]*: //p')
for t in "${!wanted_tests[@]}"; do
    if ! grep -qx "$t" <<<"$known"; then
        echo "mutants: the table names a test that does not exist: $t" >&2
        exit 1
    fi
done

# Builds the tests' executables (a test that is no target of its own, like
# the install test, builds everything).
build_for() {
    local targets=() t
    for t in "$@"; do
        if ninja -C "$build" -t query "$t" >/dev/null 2>&1; then
            targets+=("$t")
        else
            targets=(all)
            break
        fi
    done
    ninja -C "$build" -j"$(nproc 2>/dev/null || echo 2)" "${targets[@]}"
}

# Runs the named tests; prints the failed ones as "name (how)", one a line.
declare -A took=()
run_tests() {
    local limit=$1 log=$2
    shift 2
    local pattern status=0
    pattern="^($(IFS='|'; echo "$*"))\$"
    (cd "$build" && QT_QPA_PLATFORM=offscreen timeout --kill-after=10 "$limit" \
        ctest -R "$pattern" -j"$jobs" --output-on-failure) >"$log" 2>&1 || status=$?
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        echo "a time-out (the tests ran past ${limit} s)"
        return
    fi
    sed -n '/^The following tests FAILED:/,$ s/^[[:space:]]*[0-9]* - \([^ ]*\) (\(.*\))$/\1 (\2)/p' "$log"
}

if [ ${#wanted_tests[@]} -gt 0 ]; then
    echo "mutants: building and running the covering tests with no fault planted"
    names=("${!wanted_tests[@]}")
    build_for "${names[@]}" >"$logs/baseline-build.log" 2>&1 \
        || { tail -40 "$logs/baseline-build.log" >&2; exit 1; }
    failed=$(run_tests 3600 "$logs/baseline.log" "${names[@]}")
    if [ -n "$failed" ]; then
        echo "mutants: these tests fail with no fault planted (see $logs/baseline.log):" >&2
        echo "$failed" >&2
        exit 1
    fi
    while read -r name secs; do
        took[$name]=$secs
    done < <(sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .*Passed *\([0-9.]*\) sec$/\1 \2/p' "$logs/baseline.log")
fi

survived=0
broken=0
caught=0
equivalent=0
for rec in "${records[@]}"; do
    [ -n "$rec" ] || continue
    IFS=$'\t' read -r id file tests state harm <<<"$rec"
    case $state in
    equivalent)
        echo "$id  $file  ${tests}"
        equivalent=$((equivalent + 1))
        continue
        ;;
    ok) ;;
    *)
        echo "$id  $file  TEXT $state (expected once): update the line"
        broken=$((broken + 1))
        continue
        ;;
    esac
    IFS='|' read -ra names <<<"$tests"
    base=0
    for t in "${names[@]}"; do
        base=$(python3 -c "print(round($base + ${took[$t]:-0}))")
    done
    limit=$((base * 4 > min_limit ? base * 4 : min_limit))
    t0=$(date +%s)
    cp "$work/$file" "$held"
    held_file=$file
    py plant "$table" "$work" "$id"
    if ! build_for "${names[@]}" >"$logs/$id-build.log" 2>&1; then
        undo
        echo "$id  $file  DOES NOT BUILD (see $logs/$id-build.log): mend the fault"
        broken=$((broken + 1))
        continue
    fi
    failed=$(run_tests "$limit" "$logs/$id.log" "${names[@]}")
    undo
    secs=$(($(date +%s) - t0))
    if [ -n "$failed" ]; then
        echo "$id  $file  caught by $(echo "$failed" | paste -sd, - | sed 's/,/, /g')  [${secs} s]"
        caught=$((caught + 1))
    else
        echo "$id  $file  SURVIVED  [${secs} s]: $harm"
        survived=$((survived + 1))
    fi
done

total=$(($(date +%s) - started))
echo "mutants: $caught caught, $survived survived, $equivalent equivalent, $broken to mend; $((total / 60)) min $((total % 60)) s"
[ "$survived" -eq 0 ] && [ "$broken" -eq 0 ]
