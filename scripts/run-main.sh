#!/usr/bin/env bash
# Sets everything up, builds both targets and lays out the Windows distribution folders
# dist/x64 and dist/x86 (every program and library with what it needs beside it).
#
# On request it then shows a program at work:
#   run-main.sh --skellandrio-demo   (or OSTR_DEMO=skellandrio)
#       the two-way audio program against the recorder simulator (scripts/skellandrio-demo.sh).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

demo="${OSTR_DEMO:-}"
for arg in "$@"; do
    case "$arg" in
        --skellandrio-demo) demo=skellandrio ;;
        *) echo "usage: run-main.sh [--skellandrio-demo]" >&2; exit 2 ;;
    esac
done

"$top/scripts/setup.sh"
"$top/scripts/build.sh" x64 x86

for t in x64 x86; do
    rm -rf "$top/dist/$t"
    cmake --install "$top/build/$t" --prefix "$top/dist/$t" >/dev/null
    echo "[dist] $t:"
    (cd "$top/dist/$t" 2>/dev/null && find . -type f | sort | sed 's/^/  /') || true
done

[ "$demo" = skellandrio ] || exit 0

"$top/scripts/skellandrio-demo.sh"
