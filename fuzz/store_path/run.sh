#!/usr/bin/env bash
# Store-path fuzzer for a bounded time: run.sh [seconds] (default 60).
exec "$(dirname "$0")/../run-harness.sh" store_path "${1:-60}"
