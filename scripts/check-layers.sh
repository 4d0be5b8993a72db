#!/usr/bin/env bash
# Checks the layer rules that the compiler does not: the UI folders format and
# show the stored logs but never talk to the database themselves. No file under
# them may include the database header or hold SQL text; they ask logbook/.
# Exits 1 and names every offending line.
set -euo pipefail
cd "$(dirname "$0")/.."
ui=(src/app src/datatree src/browse src/instrument src/print src/trendsearch src/graph)
status=0

report() {
    local what=$1 found=$2
    if [ -n "$found" ]; then
        printf '%s\n' "$found"
        echo "check-layers: $what" >&2
        status=1
    fi
}

report "the UI folders include platform/LogDatabase.h; ask logbook/ for typed rows instead" \
    "$(grep -rnE --include='*.cpp' --include='*.h' '#include[[:space:]]+"platform/LogDatabase\.h"' "${ui[@]}" || true)"

# SQL text: a statement or clause keyword inside a string literal, the way
# statements are written in this code (upper case).
sql='"[^"]*\b(SELECT|INSERT[[:space:]]+INTO|DELETE[[:space:]]+FROM|UPDATE[[:space:]]+[A-Za-z_]+[[:space:]]+SET|CREATE[[:space:]]+(TABLE|INDEX)|DROP[[:space:]]+TABLE|ALTER[[:space:]]+TABLE|WHERE|ORDER[[:space:]]+BY|GROUP[[:space:]]+BY|COLLATE|PRAGMA)\b'
report "the UI folders hold SQL text; it belongs in platform/, the schema, the instrument's rows or logbook/" \
    "$(grep -rnE --include='*.cpp' --include='*.h' "$sql" "${ui[@]}" || true)"

[ "$status" = 0 ] && echo "check-layers: the UI folders hold no SQL and do not include the database"
exit "$status"
