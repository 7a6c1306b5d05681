#!/usr/bin/env bash
# Sets everything up, builds both targets and lays out the Windows distribution folders
# dist/x64 and dist/x86 (every program and library with what it needs beside it).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$top/scripts/setup.sh"
"$top/scripts/build.sh" x64 x86

for t in x64 x86; do
    rm -rf "$top/dist/$t"
    cmake --install "$top/build/$t" --prefix "$top/dist/$t" >/dev/null
    echo "[dist] $t:"
    (cd "$top/dist/$t" 2>/dev/null && find . -type f | sort | sed 's/^/  /') || true
done
