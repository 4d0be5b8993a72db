#!/usr/bin/env bash
# Saves a PNG of each page of the main window, as an operator would see it on
# a 96-dpi screen, so the layout can be looked at without a desktop.
#
#   tools/screenshot.sh [program] [output folder]
#
# program        the built program (default: build/mv4820 under the repository)
# output folder  where the pictures go (default: ./screenshots)
#
# Each page is shown by one run of the program in an empty start folder on a
# virtual screen (Xvfb); the main window shows the page named by the
# environment variable MV4820_SHOW_PAGE ("0" download, "1" instruments,
# "2" data, "3" Log Browse table, "3g" Log Browse graph, "4" calibration
# history, "5" options) once its splash has gone. The language follows LANG:
#   LANG=ja_JP.UTF-8 tools/screenshot.sh
# MINIMUM=1 starts the window at its smallest size (where overlaps show
# first); BOTH_LANGUAGES=1 takes every page in English and in Japanese
# (file names end in -en / -ja):
#   MINIMUM=1 BOTH_LANGUAGES=1 tools/screenshot.sh
# Needs Xvfb and ImageMagick's import (scripts/setup.sh installs them).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$here/build/mv4820}")
out=$(realpath -m "${2:-screenshots}")
size=${SCREEN_SIZE:-1280x1024}
wait_seconds=${WAIT_SECONDS:-6}

for tool in Xvfb import; do
    command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is missing" >&2; exit 1; }
done
[ -x "$program" ] || { echo "screenshot.sh: no program at $program" >&2; exit 1; }
mkdir -p "$out"

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 "${size}x24" -dpi 96 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done

declare -A names=([0]=download [1]=instruments [2]=data [3]=browse-table [3g]=browse-graph [4]=history [5]=options)
declare -A locales=([en]=en_US.UTF-8 [ja]=ja_JP.UTF-8)
if [ -n "${BOTH_LANGUAGES:-}" ]; then languages="en ja"; else languages="-"; fi
for language in $languages; do
for page in 0 1 2 3 3g 4 5; do
    folder="$work/start-$language-$page"
    runtime="$work/runtime-$language-$page"
    mkdir -p "$folder" "$runtime"
    chmod 700 "$runtime"
    if [ -n "${MINIMUM:-}" ]; then
        # The smallest window (twips); a count above 1 keeps the size.
        printf 'Execute Count\t5\nSize Values\t0\t11640\t8250\n' >"$folder/MV4820.ini"
    fi
    lang=${LANG:-C.UTF-8}
    suffix=""
    if [ "$language" != "-" ]; then lang=${locales[$language]}; suffix="-$language"; fi
    (cd "$folder" && exec env DISPLAY=":$display" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb \
        LANG="$lang" LANGUAGE="" LC_ALL="" MV4820_SHOW_PAGE="$page" "$program") >"$work/app-$language-$page.log" 2>&1 &
    app_pid=$!
    sleep "$wait_seconds"
    file="$out/page-$page-${names[$page]}${MINIMUM:+-min}$suffix.png"
    DISPLAY=":$display" import -window root "$file"
    echo "$file"
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
done
done
