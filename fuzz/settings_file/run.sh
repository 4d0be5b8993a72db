#!/usr/bin/env bash
# Settings file fuzzer for a bounded time: run.sh [seconds] (default 60).
exec "$(dirname "$0")/../run-harness.sh" settings_file "${1:-60}" -dict="$(cd "$(dirname "$0")" && pwd)/settings.dict" -print_final_stats=1
