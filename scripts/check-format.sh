#!/usr/bin/env bash
# Checks that the C++ lines changed since BASE (default: the commit before
# HEAD) are laid out as .clang-format says; lines nobody touched are left
# alone. Prints what would change and the command that fixes it; exits 1 when
# anything would.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v git-clang-format >/dev/null || { echo "check-format: git-clang-format is missing (package clang-format)" >&2; exit 1; }
base=${1:-HEAD~1}
git rev-parse --verify -q "$base" >/dev/null || { echo "check-format: no commit $base, nothing to check"; exit 0; }
# Moved files keep their layout: only added and modified files are checked.
mapfile -t files < <(git diff -M --diff-filter=AM --name-only "$base" HEAD -- '*.cpp' '*.h')
((${#files[@]})) || { echo "check-format: no changed C++ files"; exit 0; }
out=$(git clang-format --quiet --diff --extensions cpp,h "$base" HEAD -- "${files[@]}" 2>&1 || true)
if [ -n "$out" ] && [ "$out" != "no modified files to format" ]; then
    echo "$out"
    echo "check-format: changed lines are not formatted; fix with: git clang-format $base"
    exit 1
fi
echo "check-format: changed lines are formatted"
