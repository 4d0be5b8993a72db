#!/usr/bin/env bash
# Bounded fuzz run of every harness under fuzz/ that ships a run.sh
# (FUZZ_SECONDS per harness, 35 by default). The harnesses are built one
# after the other (one instrumented build serves them all), then run side by
# side, each on a core of its own where there are enough; their outputs
# follow one another once all have ended.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_PER_HARNESS=${FUZZ_SECONDS:-35}
runners=()
for runner in "$ROOT"/fuzz/*/run.sh; do
  [ -x "$runner" ] && runners+=("$runner")
done
for runner in "${runners[@]}"; do
  FUZZ_BUILD_ONLY=1 "$runner" "$SECONDS_PER_HARNESS"
done
OUTPUTS="$(mktemp -d)"
trap 'rm -rf "$OUTPUTS"' EXIT
pids=()
for i in "${!runners[@]}"; do
  FUZZ_NO_BUILD=1 "${runners[$i]}" "$SECONDS_PER_HARNESS" >"$OUTPUTS/$i.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!runners[@]}"; do
  name="$(basename "$(dirname "${runners[$i]}")")"
  if wait "${pids[$i]}"; then outcome="passed"; else outcome="FAILED"; status=1; fi
  echo "== fuzz: $name for ${SECONDS_PER_HARNESS}s: $outcome"
  cat "$OUTPUTS/$i.log"
done
exit $status
