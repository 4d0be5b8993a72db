#!/usr/bin/env bash
# Sets up and builds the program (only the program: no tests, no benchmarks) and
# starts it in its data folder ${MV4820_HOME:-$HOME/MV4820}, made when missing,
# so that settings, database and logs stay out of the checkout.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Start it from a terminal of a desktop session." >&2
  exit 1
fi
# Only what the program needs: no test toolchain, no tests or benchmarks
# configured (test.sh turns them on again in the same build folder).
"$ROOT/scripts/setup.sh" --program
# Said once, before the one build that compiles everything: no program built yet.
if [ ! -x "$ROOT/build/mv4820" ]; then
  echo "run.sh: the first build compiles the whole program and takes a while (often several minutes);"
  echo "run.sh: later starts rebuild only what changed."
fi
TARGET=mv4820 "$ROOT/scripts/build.sh" -DMV4820_TESTS=OFF -DMV4820_BENCH=OFF
DATA="${MV4820_HOME:-$HOME/MV4820}"
mkdir -p "$DATA"
cd "$DATA"
echo "run.sh: data folder $DATA"
exec "$ROOT/build/mv4820" "$@"
