#!/usr/bin/env bash
# Builds one fuzz target natively with clang, libFuzzer, AddressSanitizer and UBSan into
# build/fuzz and runs it for a bounded time.
#   fuzz.sh NAME SECONDS [libFuzzer options...]
# Targets are declared with ostr_add_fuzzer (cmake/OstrTargets.cmake). The corpus grows in
# build/fuzz/corpus/NAME across runs; the target's seed writer (when it has one) fills
# build/fuzz/seeds/NAME first; a committed seed folder (SEED_DIR) is read as well. A finding (crash-*, leak-*, timeout-*, oom-*) is left in
# build/fuzz/findings/NAME and makes the script fail.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ $# -lt 2 ]; then
    echo "usage: $0 NAME SECONDS [libFuzzer options...]" >&2
    exit 2
fi
name=$1
seconds=$2
shift 2

dir="$top/build/fuzz"
if [ ! -f "$dir/build.ninja" ]; then
    # Optimised, with the debug checks (ASSERT) left on.
    CC=clang CXX=clang++ cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
        -DOSTR_FUZZ=ON -DOSTR_SANITIZE=ON >/dev/null
fi

targets=("fuzz-$name")
has_seeds=0
if ninja -C "$dir" -t targets all | grep -q "^seeds-$name:"; then
    targets+=("seeds-$name")
    has_seeds=1
fi
echo "[fuzz] building ${targets[*]}"
build_log="$dir/build-$name.log"
if ! cmake --build "$dir" --target "${targets[@]}" -- -j"${OSTR_JOBS:-$(nproc)}" >"$build_log" 2>&1; then
    grep -E -B2 -A8 'FAILED|error' "$build_log" | head -n 80
    echo "[fuzz] $name: the build failed (full log: $build_log)" >&2
    exit 1
fi

corpus="$dir/corpus/$name"
seeds="$dir/seeds/$name"
findings="$dir/findings/$name"
mkdir -p "$corpus" "$seeds" "$findings"
if ((has_seeds)); then
    "$dir/bin/seeds-$name" "$seeds"
fi
corpora=("$corpus" "$seeds")
if [ -f "$dir/seed-dirs/$name" ]; then
    corpora+=("$(cat "$dir/seed-dirs/$name")")
fi

echo "[fuzz] $name for $seconds s"
log="$dir/fuzz-$name.log"
if ! "$dir/bin/fuzz-$name" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$findings/" "$@" "${corpora[@]}" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "[fuzz] $name: finding left in $findings (full log: $log)" >&2
    exit 1
fi
grep -E '^stat::(number_of_executed_units|new_units_added|peak_rss_mb)' "$log" | sed 's/^/[fuzz]   /' || true
echo "[fuzz] $name: no finding"
