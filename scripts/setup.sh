#!/usr/bin/env bash
# Installs the Debian 12 packages the program needs to build and run; without
# --program also those of the tests, benchmarks, fuzzing, format check and the
# screenshots (test.sh and CI install everything, run.sh only the program's).
#   scripts/setup.sh [--program]
set -euo pipefail
# Build and run: compiler and build tools, Qt, SQLite, libsodium (the password
# hash), the faces the windows name (Liberation Sans, IPAPGothic) and the CJK
# face of the Japanese texts, Qt's own texts in Japanese.
PROGRAM_PACKAGES=(cmake g++ make pkg-config qt6-base-dev qt6-serialport-dev libsqlite3-dev libsodium-dev
                  fonts-noto-cjk fonts-liberation2 fonts-ipafont-gothic qt6-translations-l10n)
# Tests and tools: GoogleTest, Google Benchmark, the offscreen screen and
# screenshots, clang for the fuzz harnesses and the format check, the PDF and
# menu-entry checks.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth imagemagick clang clang-format
               libclang-rt-14-dev poppler-utils desktop-file-utils)
case "${1:-}" in
  --program) PACKAGES=("${PROGRAM_PACKAGES[@]}") ;;
  "") PACKAGES=("${PROGRAM_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  *) echo "usage: scripts/setup.sh [--program]" >&2; exit 2 ;;
esac
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
