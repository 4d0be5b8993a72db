#!/usr/bin/env bash
# Checks that every C++ file of the tree is laid out as .clang-format says.
# Lists the files that differ and the command that fixes them; exits 1 when
# any does. With --fix it formats them.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check-format: clang-format is missing (package clang-format)" >&2; exit 1; }
mapfile -t bad < <(git ls-files -z -- '*.cpp' '*.h' \
    | xargs -0 -P"$(nproc)" -n 25 clang-format --dry-run 2>&1 \
    | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if ((${#bad[@]})); then
    if [ "${1:-}" = "--fix" ]; then
        clang-format -i "${bad[@]}"
        echo "check-format: formatted ${#bad[@]} files"
        exit 0
    fi
    printf '  %s\n' "${bad[@]}"
    echo "check-format: ${#bad[@]} files are not formatted; fix with: scripts/check-format.sh --fix"
    exit 1
fi
echo "check-format: every C++ file is formatted"
