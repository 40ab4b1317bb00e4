#!/usr/bin/env bash
# Builds the tests under the sanitizers and runs them:
#   asan  AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer over
#         the whole suite (build-asan/), the real-window tests included;
#   tsan  ThreadSanitizer over the scanner, Stop and restart tests and the
#         deletion windows' tests (their runs have a worker thread), repeated
#         (build-tsan/), since a race shows only in some interleavings.
# Usage: scripts/sanitize.sh [asan] [tsan]   (both when none is named)
# QUORVEX_TSAN_REPEAT sets how often each tsan test runs (default 20).
# Any report fails the run. Qt, GLib and libdbus are not instrumented; what
# their own threads do is left out as described in scripts/sanitizers/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
supp="$here/scripts/sanitizers"
jobs=$(nproc 2>/dev/null || echo 2)
repeat=${QUORVEX_TSAN_REPEAT:-20}
# The tests that start, stop and restart the scanner threads, and those that
# run, stop and interrupt deletion workers.
tsan_tests=(tst_ScanRun tst_FileList tst_FolderWalk tst_WholeRoad tst_DeletionFaults tst_DeletionWindows)

runs=("$@")
[ ${#runs[@]} -gt 0 ] || runs=(asan tsan)

# The packages are those of the normal build; setup.sh installs what is
# missing (and builds build/ on the way).
if ! command -v cmake >/dev/null || ! command -v ninja >/dev/null || ! command -v xvfb-run >/dev/null; then
    "$here/scripts/setup.sh" "$here/build"
fi

configure() {
    # Warnings as errors as in the normal build; the presets carry the
    # sanitizer flags, -O1 and no benchmarks.
    (cd "$here" && cmake --preset "$1" -DQUORVEX_WERROR=ON >/dev/null)
}

for run in "${runs[@]}"; do
    case $run in
    asan)
        echo "sanitize: AddressSanitizer + UndefinedBehaviorSanitizer, whole suite"
        configure asan
        cmake --build "$here/build-asan" -- -j"$jobs"
        (
            cd "$here/build-asan"
            export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1"
            export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
            export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
            QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 900 -j"$jobs"
        )
        ;;
    tsan)
        echo "sanitize: ThreadSanitizer, scanner and deletion tests $repeat times each"
        configure tsan
        cmake --build "$here/build-tsan" --target "${tsan_tests[@]}" -- -j"$jobs"
        (
            cd "$here/build-tsan"
            # Qt's mutexes are futex based and invisible to TSan, so the
            # allocations and copies Qt makes on its own threads (thread pool,
            # D-Bus, the QtTest watchdog) would look unordered: interceptors
            # called from uninstrumented libraries are ignored. Our code's own
            # reads and writes are all still checked.
            export TSAN_OPTIONS="suppressions=$supp/tsan.supp:halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1"
            pattern=$(IFS='|'; echo "^(${tsan_tests[*]})\$")
            QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 900 -j"$jobs" \
                -R "$pattern" --repeat until-fail:"$repeat"
        )
        ;;
    *)
        echo "sanitize: unknown run '$run' (asan or tsan)" >&2
        exit 2
        ;;
    esac
done
echo "sanitize: clean"
