#!/usr/bin/env bash
# Configures and builds into ./build (or $BUILD_DIR) with every core; with
# TARGET set only that target (run.sh builds just the program); with WERROR set
# every warning fails the build (CI sets it).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} ${WERROR:+-DCMAKE_COMPILE_WARNING_AS_ERROR=ON} "$@" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" ${TARGET:+--target "$TARGET"}
