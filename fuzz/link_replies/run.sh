#!/usr/bin/env bash
# Link reply fuzzer for a bounded time: run.sh [seconds] (default 60).
exec "$(dirname "$0")/../run-harness.sh" link_replies "${1:-60}"
