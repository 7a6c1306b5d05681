#!/usr/bin/env bash
# Runs one Windows program of a build tree under Wine in that tree's test environment.
#   wine-run.sh STATE_DIR PROGRAM.exe [ARGS...]
# ctest calls it as the cross-compiling emulator; people can call it by hand too
# (it starts the environment if it is not running; stop it with wine-env.sh stop).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
state=${1:?usage: wine-run.sh STATE_DIR PROGRAM [ARGS...]}
shift
if [ ! -f "$state/running.env" ]; then
    "$here/wine-env.sh" start "$state" >&2
fi
eval "$("$here/wine-env.sh" env "$state")"

# At a terminal the program writes straight to it.
if [ -t 1 ]; then
    exec "$WINELOADER" "$@"
fi

# Otherwise (ctest) the program writes into a file that is copied out when it ends. A Wine
# process that the program starts without meaning to (the desktop process, when the first
# window finds none) inherits the program's output; were that ctest's pipe, ctest would wait
# for its end until the test's time-out, long after the program itself had ended.
mkdir -p "$state/output"
out=$(mktemp "$state/output/run.XXXXXX")
"$WINELOADER" "$@" >"$out" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' TERM INT HUP
rc=0
wait "$pid" || rc=$?
# A signal ends the first wait early: wait again for the program's own end.
while kill -0 "$pid" 2>/dev/null; do
    wait "$pid" || rc=$?
done
cat "$out"
rm -f "$out"
exit "$rc"
