#!/usr/bin/env bash
# Memory-image parser fuzzer for a bounded time: run.sh [seconds] (default 60).
exec "$(dirname "$0")/../run-harness.sh" image_parsers "${1:-60}"
