#!/usr/bin/env bash
# Dump-sequence fuzzer for a bounded time: run.sh [seconds] (default 60).
exec "$(dirname "$0")/../run-harness.sh" dump_sequences "${1:-60}"
