#!/usr/bin/env bash
# Sets everything up, builds both Windows targets and runs every test: the x64 tests under
# Wine (the x86 tree is built and linked only: 32-bit programs do not run on these
# machines), and the portable code's tests natively under AddressSanitizer and UBSan.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$top/scripts/setup.sh"
"$top/scripts/build.sh" x64 x86 host

jobs=${OSTR_JOBS:-$(nproc)}
echo "[test] x86 COM servers: their export tables"
"$top/scripts/check-exports.sh" "$top/build/x86"

echo "[test] portable code, natively, under the sanitizers"
ctest --test-dir "$top/build/host" --output-on-failure -j"$jobs"

echo "[test] fuzz targets, natively, for a bounded time"
for target in ParseResponse Demux YrbFileFormat DibFile; do
    "$top/scripts/fuzz.sh" "$target" 60
done

echo "[test] x64 under Wine"
ctest --test-dir "$top/build/x64" --output-on-failure -j"$jobs"

shots=("$top"/build/x64/screenshots/*.png)
if [ -e "${shots[0]}" ]; then
    echo "[test] screenshots left for review in build/x64/screenshots:"
    for s in "${shots[@]}"; do echo "  $(basename "$s")"; done
fi
