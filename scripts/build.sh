#!/usr/bin/env bash
# Configures (first time) and builds the Windows trees: build/x64 and build/x86.
#   build.sh [x64|x86]...   (default: both)
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
targets=("$@")
((${#targets[@]})) || targets=(x64 x86)

for t in "${targets[@]}"; do
    case "$t" in
        x64) triplet=x86_64-w64-mingw32 ;;
        x86) triplet=i686-w64-mingw32 ;;
        *) echo "unknown target $t" >&2; exit 2 ;;
    esac
    dir="$top/build/$t"
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S "$top" -B "$dir" -G Ninja \
            -DCMAKE_BUILD_TYPE="${OSTR_BUILD_TYPE:-RelWithDebInfo}" \
            -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-$triplet.cmake" >/dev/null
    fi
    echo "[build] $t"
    cmake --build "$dir" -- -j"$(nproc)"
done
