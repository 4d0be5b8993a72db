#!/usr/bin/env bash
# Checks that every C++ file of the tree is laid out as .clang-format says.
# Lists the files that differ and the command that fixes them; exits 1 when
# any does, and also when clang-format itself fails (a .clang-format it cannot
# read, a file it cannot open) or says what this script does not read: a
# check that could not run never passes. With --fix it formats them.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check-format: clang-format is missing (package clang-format)" >&2; exit 1; }
files="$(mktemp)"
outputs="$(mktemp -d)"
trap 'rm -rf "$files" "$outputs"' EXIT
git ls-files -z -- '*.cpp' '*.h' >"$files"
[ -s "$files" ] || { echo "check-format: git lists no C++ file here" >&2; exit 1; }
# Each batch writes a file of its own, so that the lines of batches running
# side by side never mix.
status=0
xargs -0 -P"$(nproc)" -n 25 sh -c 'exec clang-format --dry-run "$@" >"$(mktemp -p "$0")" 2>&1' "$outputs" <"$files" \
    || status=$?
cat "$outputs"/* >"$outputs/all"
# A file that differs: "<file>:<line>:<column>: warning: code should be
# clang-formatted [-Wclang-format-violations]", then the line and a caret.
mapfile -t bad < <(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' "$outputs/all" | sort -u)
if ((status != 0)); then
    awk '!seen[$0]++' "$outputs/all" | head -n 40 >&2
    echo "check-format: clang-format failed (xargs status $status; its output above): the files are not checked" >&2
    exit 1
fi
if ((${#bad[@]} == 0)) && [ -s "$outputs/all" ]; then
    awk '!seen[$0]++' "$outputs/all" | head -n 40 >&2
    echo "check-format: clang-format said what this script does not read (above): the files are not checked" >&2
    exit 1
fi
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
