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
# Core folders that hand stored logs to logbook/ and hold no SQL of their own.
sql_free_core="records download link"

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

# The pages format and show what they are given, and the records, the
# download and the link hand typed values to logbook/: stored logs are read,
# written and deleted through logbook/ (the instrument's own rows through
# model/), so none of these folders holds SQL text, and the UI folders do not
# include the database header either. Statements are matched whatever their
# case; clause words written upper case, as this code writes SQL, are matched
# too.
check_without_sql() {
    local failed=0 dirs=() ui_dirs=() folder found
    for folder in $ui_folders $sql_free_core; do
        [ -d "src/$folder" ] && dirs+=("src/$folder")
    done
    for folder in $ui_folders; do
        [ -d "src/$folder" ] && ui_dirs+=("src/$folder")
    done
    ((${#dirs[@]})) || return 0
    if ((${#ui_dirs[@]})); then
        found=$(grep -rnE --include='*.cpp' --include='*.h' '#[[:space:]]*include[[:space:]]*[<"]([^">]*/)?platform/LogDatabase\.h[">]' "${ui_dirs[@]}" || true)
        if [ -n "$found" ]; then
            printf '  %s\n' "$found"
            echo "check-layers: the UI folders above include platform/LogDatabase.h; ask logbook/ for typed rows instead"
            failed=1
        fi
    fi
    local statement='"[^"]*\b(select\b[^"]*\bfrom|insert[[:space:]]+into|delete[[:space:]]+from|update[[:space:]]+[a-z_]+[[:space:]]+set|create[[:space:]]+(table|index)|drop[[:space:]]+table|alter[[:space:]]+table|pragma)\b'
    local clause='"[^"]*\b(SELECT|WHERE|ORDER[[:space:]]+BY|GROUP[[:space:]]+BY|COLLATE)\b'
    found=$( (grep -rniE --include='*.cpp' --include='*.h' "$statement" "${dirs[@]}" || true; grep -rnE --include='*.cpp' --include='*.h' "$clause" "${dirs[@]}" || true; split_statements "${dirs[@]}") | sort -u)
    if [ -n "$found" ]; then
        printf '  %s\n' "$found"
        echo "check-layers: SQL text in the folders above; it belongs in platform/, the schema, the instrument's rows or logbook/"
        failed=1
    fi
    return $failed
}

# A statement split over string literals ("DELETE " "FROM Log_Head", or
# QStringLiteral("select x ") + QStringLiteral("from y")) passes by the line
# checks above: the literals of each file are read joined, as the compiler
# joins them, and the statement patterns matched on that. Prints
# "file: statement" for each.
split_statements() {
    find "$@" \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 -r perl -0777 -ne '
        my $text = $_;
        my $wrap = qr/(?:QStringLiteral|QLatin1String|QLatin1StringView|QString|u8|u)?/;
        $text =~ s/"\s*\)?\s*\+?\s*$wrap\s*\(?\s*"//g;
        while ($text =~ /"([^"\n]*\b(?:select\b[^"\n]*\bfrom|insert\s+into|delete\s+from|update\s+[a-z_]+\s+set|create\s+(?:table|index)|drop\s+table|alter\s+table|pragma)\b[^"\n]*)"/gi) {
            print "$ARGV: \"$1\" (joined from several literals)\n";
        }'
}

# Every include names its file from src/ ("folder/File.h"), never by a
# relative path: "../platform/LogDatabase.h" would pass by the checks above.
check_no_relative_includes() {
    local found
    found=$(grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(\.\.?/|[^"]*/\.\.?/)' src || true)
    if [ -n "$found" ]; then
        printf '  %s\n' "$found"
        echo "check-layers: relative includes above; name the file from src/ (\"folder/File.h\")"
        return 1
    fi
    return 0
}

# Includes of the program's own files name them in quotes from src/: the
# angle form (#include <platform/LogDatabase.h>) would pass by the checks
# above.
check_no_angle_includes() {
    local folders found
    folders=$(find src -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | paste -sd'|')
    found=$(grep -rnE --include='*.cpp' --include='*.h' "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($folders)/" src || true)
    if [ -n "$found" ]; then
        printf '  %s\n' "$found"
        echo "check-layers: includes of the program's own files in angle brackets above; name them in quotes from src/ (\"folder/File.h\")"
        return 1
    fi
    return 0
}

status=0
check_layers || status=1
check_without_sql || status=1
check_no_relative_includes || status=1
check_no_angle_includes || status=1
((status)) || echo "check-layers: every folder includes only the folders it may use, by its path from src/; the UI folders, the records, the download and the link hold no SQL"
exit $status
