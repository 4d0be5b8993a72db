#!/usr/bin/env bash
# Builds the settings file fuzzer with clang and runs it for the given number
# of seconds (60 by default). Exits non-zero when it finds a fault; the input
# that shows it is left in the build folder as crash-* (or leak-*, timeout-*).
set -euo pipefail
RUN_SECONDS=${1:-60}
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
BUILD="${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
JOBS=${FUZZ_JOBS:-$(nproc)}
# The whole core is instrumented, so the fuzzer sees the reader's branches.
# Same configuration as the other harnesses, so one instrumented build serves all.
cmake -S "$ROOT" -B "$BUILD" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" \
  -DMV4820_FUZZ=ON -DMV4820_SANITIZE=ON -DMV4820_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target fuzz_settings_file

OUT="$BUILD/fuzz/settings_file"
mkdir -p "$OUT/corpus"
export QT_QPA_PLATFORM=offscreen
"$OUT/fuzz_settings_file" -max_total_time="$RUN_SECONDS" -dict="$HERE/settings.dict" \
  -artifact_prefix="$OUT/" -print_final_stats=1 "$OUT/corpus" "$HERE/seeds"
