#!/usr/bin/env bash
# Builds the memory-image parser fuzzer with clang into build-fuzz and runs it
# for a bounded time: run.sh [seconds] (default 60). Crashes are left in
# build-fuzz/fuzz-artifacts; each one becomes a fixture test.
set -euo pipefail
SECONDS_TO_RUN=${1:-60}
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
BUILD="${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"

cmake -S "$ROOT" -B "$BUILD" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" \
  -DMV4820_FUZZ=ON -DMV4820_SANITIZE=ON -DMV4820_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target fuzz_image_parsers

CORPUS="$BUILD/fuzz-corpus/image_parsers"
ARTIFACTS="$BUILD/fuzz-artifacts"
mkdir -p "$CORPUS" "$ARTIFACTS"
cd "$BUILD"
"$BUILD/fuzz/image_parsers/fuzz_image_parsers" \
  -max_total_time="$SECONDS_TO_RUN" -timeout=20 -rss_limit_mb=4096 \
  -artifact_prefix="$ARTIFACTS/" "$CORPUS" "$HERE/seeds"
