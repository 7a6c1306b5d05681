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
exec "$WINELOADER" "$@"
