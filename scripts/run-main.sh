#!/usr/bin/env bash
# Sets everything up, builds both targets and lays out the Windows distribution folders
# dist/x64 and dist/x86 (every program and library with what it needs beside it).
#
# Then it shows a program at work:
#   run-main.sh                      (or OSTR_DEMO=main)
#       the main job: the main program with sixteen live cameras of the recorder simulator,
#       logged on by a driver that types the demo account, a screenshot of the main window
#       after ten seconds, then running until Ctrl+C (scripts/main-demo.sh);
#   run-main.sh --skellandrio-demo   (or OSTR_DEMO=skellandrio)
#       the two-way audio program against the recorder simulator (scripts/skellandrio-demo.sh);
#   run-main.sh --no-demo            (or OSTR_DEMO=none)
#       nothing: the distribution folders only.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

demo="${OSTR_DEMO:-main}"
for arg in "$@"; do
    case "$arg" in
        --skellandrio-demo) demo=skellandrio ;;
        --no-demo) demo=none ;;
        *) echo "usage: run-main.sh [--skellandrio-demo | --no-demo]" >&2; exit 2 ;;
    esac
done

"$top/scripts/setup.sh"
# Only what the distribution folders and the demos need: the deliverables and the stand-ins
# (both trees), and on x64 the simulator and the demo's helpers. The tests are built and run
# by scripts/test.sh.
deliverables=(Ostrevane Skellandrio Fennowrithe Drummaveltz ImageSave AudioCodec Vaskmore TarqPellisarEng)
OSTR_BUILD_TARGETS="${deliverables[*]} RecorderSim DemoSeed LogOnDriver" "$top/scripts/build.sh" x64
OSTR_BUILD_TARGETS="${deliverables[*]}" "$top/scripts/build.sh" x86

for t in x64 x86; do
    rm -rf "$top/dist/$t"
    cmake --install "$top/build/$t" --prefix "$top/dist/$t" >/dev/null
    echo "[dist] $t:"
    (cd "$top/dist/$t" 2>/dev/null && find . -type f | sort | sed 's/^/  /') || true
done

case "$demo" in
    main) "$top/scripts/main-demo.sh" ;;
    skellandrio) "$top/scripts/skellandrio-demo.sh" ;;
    *) ;;
esac
