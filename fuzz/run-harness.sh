#!/usr/bin/env bash
# Builds one fuzz harness with clang into build-fuzz and runs it for a bounded
# time: run-harness.sh <harness> <seconds> [extra libFuzzer args].
# <harness> is the folder under fuzz/ (its target is fuzz_<harness>). Every
# harness uses the same configuration, so one instrumented build serves all;
# the whole core is instrumented so the fuzzer sees the parsers' branches.
# Crashes are left in build-fuzz/fuzz-artifacts; each one becomes a fixture
# test. Extra arguments come last, so they override the defaults here.
# With WERROR set (CI sets it) every warning fails the build, as in the
# program's own build; the setting is passed either way, so a build folder
# made with it once does not keep it when WERROR is unset.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 <harness> <seconds> [libFuzzer args...]" >&2
  exit 2
fi
NAME=$1
SECONDS_TO_RUN=$2
shift 2
FUZZ_DIR="$(cd "$(dirname "$0")" && pwd)"
HERE="$FUZZ_DIR/$NAME"
ROOT="$(cd "$FUZZ_DIR/.." && pwd)"
BUILD="${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
JOBS=${FUZZ_JOBS:-$(nproc)}
[ -d "$HERE" ] || { echo "no fuzz harness '$NAME' under $FUZZ_DIR" >&2; exit 2; }

# FUZZ_BUILD_ONLY=1 builds the harness and stops; FUZZ_NO_BUILD=1 runs the
# harness as built (scripts/fuzz.sh builds every harness first, then runs
# them side by side).
if [ -z "${FUZZ_NO_BUILD:-}" ]; then
cmake -S "$ROOT" -B "$BUILD" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" \
  -DCMAKE_COMPILE_WARNING_AS_ERROR="$([ -n "${WERROR:-}" ] && echo ON || echo OFF)" \
  -DMV4820_FUZZ=ON -DMV4820_SANITIZE=ON -DMV4820_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target "fuzz_$NAME"
fi
[ -n "${FUZZ_BUILD_ONLY:-}" ] && exit 0

CORPUS="$BUILD/fuzz-corpus/$NAME"
ARTIFACTS="$BUILD/fuzz-artifacts"
mkdir -p "$CORPUS" "$ARTIFACTS"
export QT_QPA_PLATFORM=offscreen
# Allocation stacks of 8 frames instead of 30: every malloc and free records
# one, which was a quarter of the time of the allocation-heavy harnesses. A
# report still names the allocating and freeing frames; nothing goes
# unchecked. Freed memory is kept by the process instead of being handed
# back to the system every few seconds: each hand-back flushed every core's
# address cache and the next allocations faulted the pages in again (about a sixth
# of the store-path harness's time); the quarantine and every check stay as
# they are, only the resident size stays at its peak. Set ASAN_OPTIONS to
# override.
export ASAN_OPTIONS="${ASAN_OPTIONS:-malloc_context_size=8:allocator_release_to_os_interval_ms=-1}"
# A lone worker reads its corpus folder once. Reading it again (libFuzzer
# does every second, for files that other workers add) ran every kept file
# that added no coverage a second time: a tenth of a 30-second run spent on
# inputs this process had just run. Workers sharing the folder keep reading.
RELOAD=(-reload=0)
for arg in "$@"; do
  case "$arg" in
    -jobs=* | -workers=* | -fork=* | -reload=*) RELOAD=() ;;
  esac
done
cd "$BUILD"
"$BUILD/fuzz/$NAME/fuzz_$NAME" \
  -max_total_time="$SECONDS_TO_RUN" -timeout=20 -rss_limit_mb=4096 "${RELOAD[@]}" \
  -artifact_prefix="$ARTIFACTS/" "$@" "$CORPUS" "$HERE/seeds"
