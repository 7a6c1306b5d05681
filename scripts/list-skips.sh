#!/usr/bin/env bash
# Names the tests a ctest run skipped, so that a skip is seen:
#   list-skips.sh BUILD_DIR CTEST_OUTPUT
# Whole ctest entries that were skipped (SKIP_RETURN_CODE, missing requirements) come from
# ctest's own output (CTEST_OUTPUT); single GoogleTest cases that called GTEST_SKIP come
# from the full test output ctest keeps in BUILD_DIR/Testing/Temporary/LastTest.log,
# each with the reason it printed.
set -uo pipefail
dir=$1
output=$2
log="$dir/Testing/Temporary/LastTest.log"

entries=$(grep -E '\*\*\*(Skipped|Not Run)' "$output" 2>/dev/null | sed -E 's/^.*Test +#[0-9]+: ([^ ]+) .*\*\*\*(Skipped|Not Run).*$/\1 (\2)/' || true)
cases=""
if [ -f "$log" ]; then
    # GoogleTest prints the reason ("...: Skipped" and the message) before "[  SKIPPED ] Suite.Name (N ms)".
    # A case that one entry skips and another runs (the multicast tests skip in the plain
    # run and run in their namespace entry) counts as run.
    cases=$(awk '
        /^[^ ]*: Skipped$/ { getline; reason = $0; next }
        /^\[       OK \] / { ran[$4] = 1; next }
        /^\[  SKIPPED \] [A-Za-z0-9_\/]+\.[A-Za-z0-9_\/]+ \(/ {
            name = $4
            if (!(name in why)) { order[++n] = name; why[name] = reason }
            reason = ""
        }
        END { for (i = 1; i <= n; ++i) if (!(order[i] in ran)) print "  " order[i] (why[order[i]] != "" ? ": " why[order[i]] : "") }' "$log")
fi

if [ -z "$entries" ] && [ -z "$cases" ]; then
    echo "[test] $(basename "$dir"): no test skipped"
    exit 0
fi
echo "[test] $(basename "$dir"): SKIPPED tests"
[ -n "$entries" ] && echo "$entries" | sed 's/^/  /'
[ -n "$cases" ] && echo "$cases"
exit 0
