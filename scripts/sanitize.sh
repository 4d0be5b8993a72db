#!/usr/bin/env bash
# Builds the whole suite with AddressSanitizer and UBSan (MV4820_SANITIZE: no
# recovery, Debug) into ./build-asan (or $BUILD_DIR) and runs every test
# program under them offscreen, the end-to-end ones included. Exits non-zero
# on a failed test and on any sanitizer report, also one from a program a
# test starts (the end-to-end tests run the program and the simulator, whose
# exit a test may not read): every report is written under
# <build>/sanitizer-reports/, shown at the end, and fails the run.
#   scripts/sanitize.sh                  the whole suite
#   scripts/sanitize.sh -R '^Store'      ctest's own arguments pick tests
#   TARGETS="test_link test_download" scripts/sanitize.sh -L '^(link|download)$'
#                                        builds only those programs (and what
#                                        they need) and runs their tests: each
#                                        test carries its folder as its label
# JOBS sets the parallelism of the build and of the tests (default: every core).
# BUILD_ONLY=1 builds and stops there (CI builds beside the other work first).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
BUILD_DIR=${BUILD_DIR:-build-asan}
JOBS=${JOBS:-$(nproc)}

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug -DMV4820_SANITIZE=ON -DMV4820_TESTS=ON -DMV4820_BENCH=OFF \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "${launcher[@]}" >/dev/null
targets=()
for target in ${TARGETS:-}; do
    targets+=(--target "$target")
done
cmake --build "$BUILD_DIR" -j"$JOBS" "${targets[@]}"
[ -n "${BUILD_ONLY:-}" ] && exit 0

REPORTS="$(cd "$BUILD_DIR" && pwd)/sanitizer-reports"
rm -rf "$REPORTS"
mkdir -p "$REPORTS"
# Leaks are checked too: what the suite leaks at exit is ours, except what
# scripts/sanitize-leaks.supp names. A report stops the program that made it.
# ASan's reports go to files (log_path), so that one from a program a test
# started is kept; UBSan's go to the program's output whatever log_path says,
# and with no recovery the program stops there, so the test that ran it
# fails; the run's output is searched for them as well.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:check_initialization_order=1:strict_init_order=1:log_path=$REPORTS/asan"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$REPORTS/ubsan"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/sanitize-leaks.supp:print_suppressions=0"

status=0
OUTPUT="$REPORTS/../sanitize-output.log"
(cd "$BUILD_DIR" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j"$JOBS" -O "$OUTPUT" "$@") \
    || status=1
if grep -q -E 'runtime error:|ERROR: (Address|Leak)Sanitizer' "$OUTPUT"; then
    grep -E -A3 'runtime error:|ERROR: (Address|Leak)Sanitizer' "$OUTPUT" >"$REPORTS/from-the-output"
fi

shopt -s nullglob
reports=("$REPORTS"/*)
if ((${#reports[@]})); then
    for report in "${reports[@]}"; do
        echo "== $report"
        cat "$report"
    done
    echo "sanitize: ${#reports[@]} sanitizer reports (above, and in $REPORTS)" >&2
    status=1
fi
if ((status == 0)); then
    echo "sanitize: every test passed, no sanitizer report"
fi
exit $status
