#!/usr/bin/env bash
# Start-up database fuzzer for a bounded time: run.sh [seconds] (default 60).
exec "$(dirname "$0")/../run-harness.sh" database_file "${1:-60}"
