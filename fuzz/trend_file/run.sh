#!/usr/bin/env bash
# Trend-file reader fuzzer for a bounded time: run.sh [seconds] (default 60).
exec "$(dirname "$0")/../run-harness.sh" trend_file "${1:-60}"
