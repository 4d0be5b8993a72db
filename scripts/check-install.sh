#!/usr/bin/env bash
# Installs a build into a scratch folder and checks what a desktop needs: the
# program (stripped) and its launcher, a menu entry that passes desktop-file-validate,
# the icon, and a launcher that starts in its own data folder.
#   scripts/check-install.sh <build folder>
# Exit 77 (skipped) when desktop-file-validate is missing (scripts/setup.sh
# installs it).
set -euo pipefail
BUILD="${1:?usage: check-install.sh <build folder>}"
STAGE="$(mktemp -d)"
trap 'rm -rf "$STAGE"' EXIT
PREFIX=/usr/local
DESTDIR="$STAGE" cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
ROOT="$STAGE$PREFIX"

fail() { echo "check-install: $*" >&2; exit 1; }
[ -x "$ROOT/bin/mv4820" ] || fail "bin/mv4820 missing or not executable"
[ -x "$ROOT/bin/mv4820-launch" ] || fail "bin/mv4820-launch missing or not executable"
DESKTOP="$ROOT/share/applications/mv4820.desktop"
[ -f "$DESKTOP" ] || fail "share/applications/mv4820.desktop missing"
[ -f "$ROOT/share/icons/hicolor/scalable/apps/mv4820.svg" ] || fail "icon missing"
grep -q '^Icon=mv4820$' "$DESKTOP" || fail "the menu entry names another icon"
grep -q '^Exec=mv4820-launch' "$DESKTOP" || fail "the menu entry does not start the launcher"
# The program goes in stripped: its symbols and debug information are many
# times its code and serve only a developer, who runs it from the build folder.
if command -v readelf >/dev/null; then
  SECTIONS="$(readelf -S "$ROOT/bin/mv4820")"
  case "$SECTIONS" in
    *.symtab* | *.debug_info*) fail "bin/mv4820 is installed with its symbols and debug information (not stripped)" ;;
  esac
fi

# The launcher makes the data folder and starts the program there; --version
# answers without a display and writes nothing.
HOME_DIR="$STAGE/home/MV4820"
OUT="$(env -u DISPLAY -u WAYLAND_DISPLAY MV4820_HOME="$HOME_DIR" "$ROOT/bin/mv4820-launch" --version)"
case "$OUT" in mv4820\ *) ;; *) fail "launcher --version printed: $OUT" ;; esac
[ -d "$HOME_DIR" ] || fail "the launcher did not make its data folder"
[ -z "$(ls -A "$HOME_DIR")" ] || fail "--version wrote into the data folder: $(ls -A "$HOME_DIR")"
# Started by a relative path from its own folder, as from a terminal there.
OUT="$(cd "$ROOT/bin" && env -u DISPLAY -u WAYLAND_DISPLAY MV4820_HOME="$HOME_DIR" ./mv4820-launch --version)" ||
  fail "the launcher started as ./mv4820-launch did not find the program"
case "$OUT" in mv4820\ *) ;; *) fail "launcher ./mv4820-launch --version printed: $OUT" ;; esac

if ! command -v desktop-file-validate >/dev/null; then
  echo "check-install: desktop-file-validate not installed (desktop-file-utils); entry not validated" >&2
  exit 77
fi
desktop-file-validate "$DESKTOP" || fail "desktop-file-validate found faults in the menu entry"
echo "check-install: ok"
