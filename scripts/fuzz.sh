#!/usr/bin/env bash
# Bounded fuzz run of every harness under fuzz/ that ships a run.sh
# (FUZZ_SECONDS per harness, 35 by default). The harnesses are built one
# after the other (one instrumented build serves them all), then run side by
# side, each on a core of its own where there are enough; their outputs
# follow one another once all have ended.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_PER_HARNESS=${FUZZ_SECONDS:-35}
# A harness whose run.sh is not executable fails the run rather than being
# left out unseen; so does a tree with no harness at all.
shopt -s nullglob
runners=("$ROOT"/fuzz/*/run.sh)
shopt -u nullglob
if ((${#runners[@]} == 0)); then
  echo "fuzz: no harness under $ROOT/fuzz (no fuzz/*/run.sh)" >&2
  exit 1
fi
not_executable=0
for runner in "${runners[@]}"; do
  if [ ! -x "$runner" ]; then
    echo "fuzz: ${runner#"$ROOT"/} is not executable (chmod +x it, and git update-index --chmod=+x)" >&2
    not_executable=1
  fi
done
((not_executable == 0)) || exit 1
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
