#!/usr/bin/env bash
# List-file reader fuzzer for a bounded time: run.sh [seconds] (default 60).
exec "$(dirname "$0")/../run-harness.sh" list_file "${1:-60}" -dict="$(cd "$(dirname "$0")" && pwd)/list.dict" -print_final_stats=1
