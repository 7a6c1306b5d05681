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
pid=""
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi' TERM INT HUP

# Runs the program once, its output into the file; leaves its exit status in rc.
run_once() {
    : >"$out"
    "$WINELOADER" "$@" >"$out" 2>&1 &
    pid=$!
    rc=0
    wait "$pid" || rc=$?
    # A signal ends the first wait early: wait again for the program's own end.
    while kill -0 "$pid" 2>/dev/null; do
        wait "$pid" || rc=$?
    done
}

run_once "$@"
# A program that fails without writing a word never reached its main: Wine could not map it,
# or a library it needs failed to load or to start (0xC0000135 ends as status 53, 0xC0000142
# as 66). Under WINEDEBUG=-all the loader says nothing of it, so it is said here, and the
# program is started once more with the loader's errors shown.
if [ "$rc" -ne 0 ] && [ ! -s "$out" ]; then
    said="wine-run: $(basename "$1") ended with exit status $rc before writing anything: Wine did not start it."
    echo "$said Starting it once more, with the loader's errors shown."
    WINEDEBUG="${WINEDEBUG:--all},err+module" run_once "$@"
    # Kept beside the environment, so that a start that worked only the second time is still
    # seen in a run that passes (scripts/test.sh lists them).
    echo "$(date -u +%FT%TZ) $said The second start ended with status $rc." >>"$state/start-failures.log"
fi
cat "$out"
rm -f "$out"
exit "$rc"
