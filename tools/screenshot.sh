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
# Needs Xvfb and ImageMagick's import.
#
# Log Browse with a stored log: give LOG_FOLDER, a start folder that holds a
# download (MV4820.mdb and Data/), and the script also saves the log
# LOG_SHOW ("kind:SeqNo", default "1:1", the first interval trend) in the
# Table view with its summary and in the Graph view (MV4820_SHOW_LOG). The
# folder is copied; the program never writes to it.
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
for page in 0 1 2 3 3g 4 5; do
    folder="$work/start-$page"
    runtime="$work/runtime-$page"
    mkdir -p "$folder" "$runtime"
    chmod 700 "$runtime"
    (cd "$folder" && exec env DISPLAY=":$display" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb \
        MV4820_SHOW_PAGE="$page" "$program") >"$work/app-$page.log" 2>&1 &
    app_pid=$!
    sleep "$wait_seconds"
    file="$out/page-$page-${names[$page]}.png"
    DISPLAY=":$display" import -window root "$file"
    echo "$file"
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
done

if [ -n "${LOG_FOLDER:-}" ]; then
    log=${LOG_SHOW:-1:1}
    declare -A views=([s]=browse-log-table [g]=browse-log-graph)
    for view in s g; do
        folder="$work/log-$view"
        runtime="$work/runtime-log-$view"
        mkdir -p "$runtime"
        chmod 700 "$runtime"
        cp -r "$LOG_FOLDER" "$folder"
        rm -f "$folder/MV4820.LCK"
        (cd "$folder" && exec env DISPLAY=":$display" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb \
            MV4820_SHOW_LOG="$log:$view" "$program") >"$work/app-log-$view.log" 2>&1 &
        app_pid=$!
        sleep "$wait_seconds"
        file="$out/page-3-${views[$view]}.png"
        DISPLAY=":$display" import -window root "$file"
        echo "$file"
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
        app_pid=""
    done
fi
