#!/usr/bin/env bash
# Checks the layers of src/ (CONTRIBUTING.md, "Layers"): a folder includes
# only the folders it may use, so no include runs back up and no two folders
# include each other. Lists every include that breaks the table and exits 1
# when any does. With --table it prints the folder-to-folder include counts.
set -euo pipefail
cd "$(dirname "$0")/.."

# The folders each folder may include, besides itself. Core first, each on
# the ones before it; the UI on the whole core; the pages on app and graph,
# never on one another.
declare -A may_use=(
    [platform]=""
    [common]="platform"
    [model]="platform common"
    [link]="platform common model"
    [logbook]="platform common model link"
    [records]="platform common model link logbook"
    [download]="platform common model link logbook records"
    [graph]="platform common"
)
core="platform common model link logbook records download"
may_use[app]="$core graph"
for page in datatree browse instrument print trendsearch; do
    may_use[$page]="$core graph app"
done
ui_folders="app graph datatree browse instrument print trendsearch"

# "from to file" for every include of another folder, #include "folder/...".
folder_includes() {
    find src -mindepth 2 \( -name '*.cpp' -o -name '*.h' \) -print0 \
        | xargs -0 -r grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z0-9_]+/' \
        | sed -E 's|^src/([^/]+)/[^:]*:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/]+)/.*|\1 \2|; t; d' \
        | awk '$1 != $2'
}

if [ "${1:-}" = "--table" ]; then
    folder_includes | sort | uniq -c | awk '{ printf "%-12s -> %-12s %4d\n", $2, $3, $1 }'
    exit 0
fi

check_layers() {
    local failed=0 from to
    while read -r from to; do
        if [ -z "${may_use[$from]+set}" ]; then
            echo "check-layers: src/$from/ is not in the layer table (scripts/check-layers.sh, CONTRIBUTING.md)"
            failed=1
        elif [[ " ${may_use[$from]} " != *" $to "* ]]; then
            echo "check-layers: src/$from/ may not include src/$to/:"
            grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$to/" "src/$from/" | sed 's/^/  /'
            failed=1
        fi
    done < <(folder_includes | sort -u)
    return $failed
}

# The pages format and show what they are given: stored logs are read and
# deleted through logbook/, so no UI file holds SQL text or includes the
# database header. SQL is written upper case in this code.
check_ui_without_sql() {
    local failed=0 dirs=() folder found
    for folder in $ui_folders; do
        [ -d "src/$folder" ] && dirs+=("src/$folder")
    done
    ((${#dirs[@]})) || return 0
    found=$(grep -rnE --include='*.cpp' --include='*.h' '#include[[:space:]]+"platform/LogDatabase\.h"' "${dirs[@]}" || true)
    if [ -n "$found" ]; then
        printf '  %s\n' "$found"
        echo "check-layers: the UI folders above include platform/LogDatabase.h; ask logbook/ for typed rows instead"
        failed=1
    fi
    local sql='"[^"]*\b(SELECT|INSERT[[:space:]]+INTO|DELETE[[:space:]]+FROM|UPDATE[[:space:]]+[A-Za-z_]+[[:space:]]+SET|CREATE[[:space:]]+(TABLE|INDEX)|DROP[[:space:]]+TABLE|ALTER[[:space:]]+TABLE|WHERE|ORDER[[:space:]]+BY|GROUP[[:space:]]+BY|COLLATE|PRAGMA)\b'
    found=$(grep -rnE --include='*.cpp' --include='*.h' "$sql" "${dirs[@]}" || true)
    if [ -n "$found" ]; then
        printf '  %s\n' "$found"
        echo "check-layers: SQL text in the UI folders above; it belongs in platform/, the schema, the instrument's rows or logbook/"
        failed=1
    fi
    return $failed
}

status=0
check_layers || status=1
check_ui_without_sql || status=1
((status)) || echo "check-layers: every folder includes only the folders it may use; the UI folders hold no SQL"
exit $status
