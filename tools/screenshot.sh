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
# history, "5" options) once its splash has gone. Dialogs follow the pages:
# MV4820_SHOW_DIALOG opens one over the options page ("detail" the
# detail-settings dialog with the station list, "gassel" the gas select
# dialog, "font" the Font button's dialog; "detail-names" the station list
# importing a file with two bad names, the box that tells them at once shown,
# "detail-names-ok" the box OK answers with then, "detail-number" the box
# refusing a file with a line numbered "x"; DIALOGS="font" takes only the
# dialogs named). The filled data page ("2d":
# tree expanded, a stored log selected, its detail grid) and the filled
# calibration history page ("4d": the lists as their button shows them) first
# store the logs of the sample memory image through an automatic download
# from the simulator (built beside the program under tools/mv4820-sim;
# skipped without it). The stored log's graph with its events ("3e": Log
# Browse in the Graph view with the Event box ticked) first stores an
# interval trend whose events come in pairs a few seconds apart (a warning
# and a failed air calibration, a calibration's start and end), the same
# way. The crowded log's graph ("3c": Event and Cursor ticked) first stores
# an interval trend with two crowds of 25 and 30 events within ten seconds
# and two events before its first reading (mv4820-sample-image
# --crowded-events); the cursor stands on the first sample, whose readout
# lists those two. PAGES="0 4d" takes only the pages named. The language
# follows LANG:
#   LANG=ja_JP.UTF-8 tools/screenshot.sh
# The trend search window (trendsearch-table.png, trendsearch-graph.png) is
# shown for an alarm trend downloaded from the simulator, when it is built.
# MINIMUM=1 starts the window at its smallest size (where overlaps show
# first); BOTH_LANGUAGES=1 takes every page in English and in Japanese
# (file names end in -en / -ja):
#   MINIMUM=1 BOTH_LANGUAGES=1 tools/screenshot.sh
# FONT_SIZE=12 gives every window the operator's font at that size (the
# settings file's Font line, the face Arial) and adds -<size>pt to the file
# names. WIDE_IDS=1 gives the instrument and its logs identities at their
# full length (serial number of 20, user and station IDs of 16 of a wide
# letter), and every page run is connected to the simulator serving that
# instrument, so the download page shows them:
#   FONT_SIZE=12 WIDE_IDS=1 BOTH_LANGUAGES=1 tools/screenshot.sh
# DISPLAY_NUMBER=14 starts the search for a free virtual display there
# (default 99).
# Needs Xvfb and ImageMagick's import (scripts/setup.sh installs them; and
# sqlite3 for the trend window).
#
# Log Browse with a stored log: give LOG_FOLDER, a start folder that holds a
# download (MV4820.mdb and Data/), and the script also saves the log
# LOG_SHOW ("kind:SeqNo", default "1:1", the first interval trend) in the
# Table view with its summary and in the Graph view (MV4820_SHOW_LOG). The
# folder is copied; the program never writes to it.
# The instrument pages (Instruments, Option, Calibration History) are also
# saved with data: before and after a download from the instrument simulator,
# taken by the end-to-end test program (build/tests/test_e2e) when it is
# built, in English and in Japanese (instrument-*.png, instrument-ja-*.png),
# at FONT_SIZE in a window of SCREEN_SIZE. Among them the option page with a
# warning point typed above the alarm point (options-red-cell: the cell's
# tooltip drawn in) and the box its Update answers with
# (options-update-refused).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$here/build/mv4820}")
out=$(realpath -m "${2:-screenshots}")
size=${SCREEN_SIZE:-1280x1024}
wait_seconds=${WAIT_SECONDS:-6}
font_size=${FONT_SIZE:-}
font_suffix=${font_size:+-${font_size}pt}
wide_serial=WWWWWWWWWWWWWWWWWWWW
wide_id=WWWWWWWWWWWWWWWW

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

# The options of the sample image and of the simulator for the instrument
# the pictures show; image_options choose the image's logs.
sample_options=()
image_options=()
sim_options=()
if [ -n "${WIDE_IDS:-}" ]; then
    sample_options=(--serial "$wide_serial" --user "$wide_id" --station "$wide_id")
    printf '{"identity": {"serialNo": "%s", "userId": "%s", "stationId": "%s"}, "stations": ["%s", "%s"]}\n' \
        "$wide_serial" "$wide_id" "$wide_id" "$wide_id" "$wide_id" >"$work/wide-state.json"
    sim_options=(--state "$work/wide-state.json" --serial "$wide_serial")
fi

# Gives the folder's settings the chosen font.
add_font() {
    [ -n "$font_size" ] || return 0
    printf "Font\t'Arial'\t%s\tFalse\tFalse\tFalse\n" "$font_size" >>"$1/MV4820.ini"
}

# Starts the simulator on the sample image; its device path in sim_device.
start_sim() {
    local sim_dir
    sim_dir=$(dirname "$program")/tools/mv4820-sim
    [ -x "$sim_dir/mv4820-sim" ] && [ -x "$sim_dir/mv4820-sample-image" ] || return 1
    "$sim_dir/mv4820-sample-image" "$work/sample.DAT" "${sample_options[@]}" "${image_options[@]}" >/dev/null \
        || return 1
    "$sim_dir/mv4820-sim" --image "$work/sample.DAT" "${sim_options[@]}" >"$work/sim.out" 2>&1 &
    sim_pid=$!
    sim_device=""
    for _ in $(seq 50); do
        sim_device=$(grep -m1 '^/dev/' "$work/sim.out" 2>/dev/null || true)
        [ -n "$sim_device" ] && break
        sleep 0.1
    done
    [ -n "$sim_device" ]
}

stop_sim() {
    [ -n "$sim_pid" ] || return 0
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
    sim_pid=""
}

# A display number nobody uses.
display=${DISPLAY_NUMBER:-99}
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
    start_sim || return 1
    local device=$sim_device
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
    stop_sim
    # The automatic mode switch stays off for the look.
    rm -f "$folder/MV4820.ini"
}

declare -A names=([0]=download [1]=instruments [2]=data [2d]=data-filled [3]=browse-table [3g]=browse-graph
    [3e]=browse-graph-events [3c]=browse-graph-crowded [4]=history [4d]=history-filled [5]=options)
declare -A locales=([en]=en_US.UTF-8 [ja]=ja_JP.UTF-8)
if [ -n "${BOTH_LANGUAGES:-}" ]; then languages="en ja"; else languages="-"; fi
for language in $languages; do
for page in ${PAGES:-0 1 2 2d 3 3g 4 4d 5}; do
    folder="$work/start-$language-$page"
    runtime="$work/runtime-$language-$page"
    mkdir -p "$folder" "$runtime"
    chmod 700 "$runtime"
    if { [ "$page" = 2d ] || [ "$page" = 4d ]; } && ! seed_from_simulator "$folder" "$runtime"; then
        echo "screenshot.sh: no simulator beside the program; the filled page $page is left out" >&2
        continue
    fi
    show_log=()
    if [ "$page" = 3e ] || [ "$page" = 3c ]; then
        if [ "$page" = 3e ]; then image_options=(--close-events); else image_options=(--crowded-events); fi
        seeded=0
        seed_from_simulator "$folder" "$runtime" && seeded=1
        image_options=()
        seq_no=""
        if [ "$seeded" = 1 ] && command -v sqlite3 >/dev/null && [ -f "$folder/MV4820.mdb" ]; then
            seq_no=$(sqlite3 "$folder/MV4820.mdb" "SELECT MIN(SeqNo) FROM Log_Head WHERE Types=1" 2>/dev/null || true)
        fi
        if [ -z "$seq_no" ]; then
            echo "screenshot.sh: no interval trend was stored; the page $page is left out" >&2
            continue
        fi
        rm -f "$folder/MV4820.LCK"
        show_log=(MV4820_SHOW_LOG="1:$seq_no:ge")
        [ "$page" = 3c ] && show_log=(MV4820_SHOW_LOG="1:$seq_no:gec")
    fi
    if [ -n "${MINIMUM:-}" ]; then
        # The smallest window (twips); a count above 1 keeps the size.
        printf 'Execute Count\t5\nSize Values\t0\t11640\t8250\n' >>"$folder/MV4820.ini"
    fi
    add_font "$folder"
    port_setting=()
    if [ -n "${WIDE_IDS:-}" ] && start_sim; then
        port_setting=(MV4820_SERIAL_PORT="$sim_device")
    fi
    lang=${LANG:-C.UTF-8}
    suffix=""
    if [ "$language" != "-" ]; then lang=${locales[$language]}; suffix="-$language"; fi
    (cd "$folder" && exec env DISPLAY=":$display" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb \
        LANG="$lang" LANGUAGE="" LC_ALL="" MV4820_SHOW_PAGE="$page" "${port_setting[@]}" "${show_log[@]}" "$program") \
        >"$work/app-$language-$page.log" 2>&1 &
    app_pid=$!
    sleep "$wait_seconds"
    file="$out/page-$page-${names[$page]}${MINIMUM:+-min}$font_suffix$suffix.png"
    DISPLAY=":$display" import -window root "$file"
    echo "$file"
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
    stop_sim
done
done

# The trend search window needs a stored alarm trend: when the simulator is
# built next to the program, one download of its sample image in automatic
# mode stores one, and the window is shown for it in its table view and in
# its graph view (with Event, Cursor and the summary).
folder="$work/start-trend"
runtime="$work/runtime-trend"
mkdir -p "$folder" "$runtime"
chmod 700 "$runtime"
if start_sim; then
    printf 'Auto Load Mode\tTrue\tTrue\n' >"$folder/MV4820.ini"
    (cd "$folder" && exec env DISPLAY=":$display" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb \
        MV4820_SERIAL_PORT="$sim_device" "$program") >"$work/app-download.log" 2>&1 &
    app_pid=$!
    sleep "${DOWNLOAD_SECONDS:-20}"
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
    stop_sim
    sed -i '/^Auto Load Mode/d' "$folder/MV4820.ini"
    add_font "$folder"
    rm -f "$folder/MV4820.LCK"
    seq_no=""
    if command -v sqlite3 >/dev/null && [ -f "$folder/MV4820.mdb" ]; then
        seq_no=$(sqlite3 "$folder/MV4820.mdb" "SELECT MIN(SeqNo) FROM Log_Head WHERE Types=2" 2>/dev/null || true)
    fi
    if [ -n "$seq_no" ]; then
        for language in $languages; do
            lang=${LANG:-C.UTF-8}
            suffix=""
            if [ "$language" != "-" ]; then lang=${locales[$language]}; suffix="-$language"; fi
            for view in table graph; do
                flags=""
                [ "$view" = graph ] && flags="gecs"
                (cd "$folder" && exec env DISPLAY=":$display" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb \
                    LANG="$lang" LANGUAGE="" LC_ALL="" MV4820_SHOW_TREND="$seq_no$flags" "$program") \
                    >"$work/app-trend-$view.log" 2>&1 &
                app_pid=$!
                sleep "$wait_seconds"
                file="$out/trendsearch-$view$font_suffix$suffix.png"
                DISPLAY=":$display" import -window root "$file"
                echo "$file"
                kill "$app_pid" 2>/dev/null || true
                wait "$app_pid" 2>/dev/null || true
                app_pid=""
            done
        done
    else
        echo "screenshot.sh: no alarm trend was stored; the trend search window is left out" >&2
    fi
fi
declare -A dialogs=([detail]=detail-settings [gassel]=gas-select [font]=font
    [detail-names]=detail-settings-bad-names [detail-names-ok]=detail-settings-bad-names-ok
    [detail-number]=detail-settings-bad-number)
# The station list files imported by the bad-file pictures: a name of 33
# characters and one with "*" and "!" (red cells, and OK's box), and the
# same with a line whose number is "x" (the import's refusal).
bad_names=$'1,TANK-01\r\n2,NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN\r\n3,bad*chars!\r\n4,TANK-04\r\n'
declare -A import_files=([detail-names]="$bad_names" [detail-names-ok]="$bad_names"
    [detail-number]="$bad_names"$'x,TANK-05\r\n6,TANK-06\r\n')
for language in $languages; do
for dialog in ${DIALOGS:-detail gassel font detail-names detail-names-ok detail-number}; do
    folder="$work/start-$dialog-$language"
    runtime="$work/runtime-$dialog-$language"
    mkdir -p "$folder" "$runtime"
    chmod 700 "$runtime"
    add_font "$folder"
    lang=${LANG:-C.UTF-8}
    suffix=""
    if [ "$language" != "-" ]; then lang=${locales[$language]}; suffix="-$language"; fi
    port_setting=()
    if [ -n "${WIDE_IDS:-}" ] && start_sim; then
        port_setting=(MV4820_SERIAL_PORT="$sim_device")
    fi
    shown_dialog=$dialog
    import_setting=()
    if [ -n "${import_files[$dialog]:-}" ]; then
        printf '%s' "${import_files[$dialog]}" >"$folder/import.csv"
        import_setting=(MV4820_IMPORT_LIST="$folder/import.csv")
        shown_dialog=detail-import
        [ "$dialog" = detail-names-ok ] && shown_dialog=detail-import-ok
    fi
    (cd "$folder" && exec env DISPLAY=":$display" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb \
        LANG="$lang" LANGUAGE="" LC_ALL="" MV4820_SHOW_PAGE=5 MV4820_SHOW_DIALOG="$shown_dialog" \
        "${import_setting[@]}" "${port_setting[@]}" "$program") >"$work/app-$dialog.log" 2>&1 &
    app_pid=$!
    # An import waits for the dialog to stand.
    sleep "$((wait_seconds + 2 + ${#import_setting[@]} * 2))"
    file="$out/dialog-${dialogs[$dialog]}$font_suffix$suffix.png"
    DISPLAY=":$display" import -window root "$file"
    echo "$file"
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
    stop_sim
done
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
# The instrument pages before and after a download from the simulator.
e2e="$(dirname "$program")/tests/test_e2e"
if [ -x "$e2e" ]; then
    for lang in en ja; do
        pictures="$work/pictures-$lang"
        mkdir -p "$pictures"
        env QT_QPA_PLATFORM=offscreen MV4820_PAGE_PICTURES="$pictures" MV4820_PAGE_LANGUAGE="$lang" \
            MV4820_PAGE_POINTS="$font_size" MV4820_PAGE_SIZE="${SCREEN_SIZE:-}" \
            "$e2e" --gtest_filter='*InstrumentPagesShowTheDownloadedInstrument' >"$work/e2e-$lang.log" 2>&1 || {
            echo "screenshot.sh: the instrument pages run failed ($lang)" >&2
            continue
        }
        prefix="instrument"
        [ "$lang" = ja ] && prefix="instrument-ja"
        for file in "$pictures"/*.png; do
            cp "$file" "$out/$prefix-$(basename "$file")"
            echo "$out/$prefix-$(basename "$file")"
        done
    done
fi
