#!/usr/bin/env bash
# Builds DitherBench natively and optimised (build/bench: -O2, no sanitizers, linked with
# Debian's libswscale) and runs it: our colour converter against libswscale at 720x576.
#   dither-bench.sh [ROUNDS] [FRAMES_PER_ROUND]
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$top/build/bench"
if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
        -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DOSTR_SANITIZE=OFF -DBUILD_TESTING=OFF -DOSTR_BENCH=ON >/dev/null
fi
cmake --build "$dir" --target DitherBench -- -j"${OSTR_JOBS:-$(nproc)}" >/dev/null
"$dir/Tools/DitherBench/DitherBench" "$@"
