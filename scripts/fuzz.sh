#!/usr/bin/env bash
# Bounded fuzz run of every harness under fuzz/ that ships a run.sh
# (FUZZ_SECONDS per harness, 35 by default: seven harnesses take about the
# four minutes that four took at 60 s each).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_PER_HARNESS=${FUZZ_SECONDS:-35}
status=0
for runner in "$ROOT"/fuzz/*/run.sh; do
  [ -x "$runner" ] || continue
  echo "== fuzz: $(basename "$(dirname "$runner")") for ${SECONDS_PER_HARNESS}s"
  "$runner" "$SECONDS_PER_HARNESS" || status=1
done
exit $status
