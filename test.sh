#!/usr/bin/env bash
# Sets up, builds and runs every test (unit, offscreen UI, end-to-end with the
# simulator, a bounded fuzz run).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh" -DMV4820_TESTS=ON -DMV4820_BENCH=ON
# The fuzz run goes first so that the test summary closes the output.
"$ROOT/scripts/fuzz.sh"
cd "$ROOT/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j"$(nproc)"
