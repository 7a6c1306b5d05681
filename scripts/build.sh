#!/usr/bin/env bash
# Configures (first time) and builds the trees: build/x64 and build/x86 (Windows), and
# build/host (the portable code, natively, under AddressSanitizer and UBSan).
#   build.sh [x64|x86|host]...   (default: all three)
# OSTR_BUILD_TARGETS="A B ..." builds those targets only (default: everything).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
targets=("$@")
((${#targets[@]})) || targets=(x64 x86 host)

for t in "${targets[@]}"; do
    case "$t" in
        x64) triplet=x86_64-w64-mingw32 ;;
        x86) triplet=i686-w64-mingw32 ;;
        host) triplet= ;;
        *) echo "unknown target $t" >&2; exit 2 ;;
    esac
    dir="$top/build/$t"
    if [ ! -f "$dir/build.ninja" ]; then
        # The native sanitizer build keeps the debug checks (ASSERT) switched on.
        build_type=${OSTR_BUILD_TYPE:-RelWithDebInfo}
        [ "$t" = host ] && build_type=Debug
        args=(-DCMAKE_BUILD_TYPE="$build_type")
        [ -n "$triplet" ] && args+=(-DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-$triplet.cmake")
        # 32-bit programs cannot run here: the x86 tree builds the deliverables and their
        # libraries only, not the test programs.
        [ "$t" = x86 ] && args+=(-DBUILD_TESTING=OFF)
        cmake -S "$top" -B "$dir" -G Ninja "${args[@]}" >/dev/null
    fi
    echo "[build] $t"
    target_args=()
    for name in ${OSTR_BUILD_TARGETS:-}; do target_args+=(--target "$name"); done
    cmake --build "$dir" "${target_args[@]}" -- -j"${OSTR_JOBS:-$(nproc)}"
done
