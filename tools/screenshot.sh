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
# history, "5" options) once its splash has gone. The filled data page ("2d":
# tree expanded, a stored log selected, its detail grid) first stores the
# logs of the sample memory image through an automatic download from the
# simulator (built beside the program under tools/mv4820-sim; skipped
# without it). The language follows LANG:
#   LANG=ja_JP.UTF-8 tools/screenshot.sh
# Needs Xvfb and ImageMagick's import.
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
sim_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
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

# Stores the sample image's logs in the folder: the simulator serves the image
# and the program downloads it by itself in automatic mode (no removal).
seed_from_simulator() {
    local folder=$1 runtime=$2
    local sim_dir
    sim_dir=$(dirname "$program")/tools/mv4820-sim
    [ -x "$sim_dir/mv4820-sim" ] && [ -x "$sim_dir/mv4820-sample-image" ] || return 1
    "$sim_dir/mv4820-sample-image" "$work/sample.DAT" >/dev/null || return 1
    "$sim_dir/mv4820-sim" --image "$work/sample.DAT" >"$work/sim.out" 2>&1 &
    sim_pid=$!
    local device=""
    for _ in $(seq 50); do
        device=$(head -n 1 "$work/sim.out" 2>/dev/null || true)
        [ -n "$device" ] && break
        sleep 0.1
    done
    [ -n "$device" ] || return 1
    printf 'Auto Load Mode\tTrue\tFalse\n' >"$folder/MV4820.ini"
    (cd "$folder" && exec env DISPLAY=":$display" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb \
        MV4820_SERIAL_PORT="$device" "$program") >"$work/app-seed.log" 2>&1 &
    app_pid=$!
    for _ in $(seq "${SEED_SECONDS:-40}"); do
        [ -d "$folder/Data" ] && [ -n "$(find "$folder/Data" -name '*.Dat' -print -quit)" ] && break
        sleep 1
    done
    # Time for the rest of the logs and the power-off after the trends.
    sleep 5
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
    sim_pid=""
    # The automatic mode switch stays off for the look.
    rm -f "$folder/MV4820.ini"
}

declare -A names=([0]=download [1]=instruments [2]=data [2d]=data-filled [3]=browse-table [3g]=browse-graph [4]=history [5]=options)
for page in 0 1 2 2d 3 3g 4 5; do
    folder="$work/start-$page"
    runtime="$work/runtime-$page"
    mkdir -p "$folder" "$runtime"
    chmod 700 "$runtime"
    if [ "$page" = 2d ] && ! seed_from_simulator "$folder" "$runtime"; then
        echo "screenshot.sh: no simulator beside the program; the filled data page is left out" >&2
        continue
    fi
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
