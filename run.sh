#!/usr/bin/env bash
# Sets up, builds and starts the program in the current folder.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh"
exec "$ROOT/build/mv4820" "$@"
