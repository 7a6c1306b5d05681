#!/usr/bin/env bash
# Sets everything up, builds both Windows targets and runs every test: the x64 tests under
# Wine (the x86 tree is built and linked only: 32-bit programs do not run on these
# machines), and the portable code's tests natively under AddressSanitizer and UBSan.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$top/scripts/setup.sh"
"$top/scripts/build.sh" x64 x86 host

jobs=${OSTR_JOBS:-$(nproc)}
echo "[test] the main program's includes go down its layering table"
python3 "$top/scripts/check-layers.py" "$top"
echo "[test] no message box on a link, data, decode, audio or timer thread"
python3 "$top/scripts/check-worker-boxes.py"

echo "[test] export tables of the COM servers and the dial-up library (x86 and x64)"
"$top/scripts/check-exports.sh" "$top/build/x86" "$top/build/x64"

# Each ctest run's console output is kept beside its tree, so that the skipped tests can
# be named at the end.
run_ctest() {
    local tree=$1
    shift
    ctest --test-dir "$tree" --output-on-failure -j"$jobs" "$@" 2>&1 | tee "$tree/ctest-output.txt"
}

echo "[test] portable code, natively, under the sanitizers"
run_ctest "$top/build/host"

echo "[test] fuzz targets, natively, for a bounded time"
for target in ParseResponse Demux YrbFileFormat UserDataFile SiteListFile DibFile EventLogFile EventMessage DragRowsBlock; do
    "$top/scripts/fuzz.sh" "$target" 60
done

echo "[test] x64 under Wine"
rm -f "$top"/build/x64/wine*/start-failures.log
run_ctest "$top/build/x64" -LE stress
# The view's stress test (a minute of sixteen live panes opened, closed, handed over and
# zoomed) runs after the rest, alone: it times real work (a pane's decoder has 4 s to start,
# as the program gives it), which a machine running a dozen other test programs can starve.
echo "[test] x64 under Wine: the view's stress test"
ctest --test-dir "$top/build/x64" --output-on-failure -L stress 2>&1 | tee -a "$top/build/x64/ctest-output.txt"

shots=("$top"/build/x64/screenshots/*.png)
if [ -e "${shots[0]}" ]; then
    echo "[test] screenshots left for review in build/x64/screenshots:"
    for s in "${shots[@]}"; do echo "  $(basename "$s")"; done
fi

# A test program that Wine failed to start is started once more (scripts/wine-run.sh); name
# those that passed only so, so that they are seen too.
for log in "$top"/build/x64/wine*/start-failures.log; do
    [ -e "$log" ] || continue
    echo "[test] test programs that Wine did not start the first time ($log):"
    sed 's/^/  /' "$log"
done

# Skips depend on where the tests run (a network namespace, the user, printers, COM):
# name them, so that a skip in CI is seen.
for tree in host x64; do
    "$top/scripts/list-skips.sh" "$top/build/$tree" "$top/build/$tree/ctest-output.txt"
done
