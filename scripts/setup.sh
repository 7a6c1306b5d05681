#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian 12 machine (run as root).
# Idempotent: when everything is present it only checks and returns within seconds.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deps="$top/build/deps"

log() { printf '[setup] %s\n' "$*"; }

apt_packages=(
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64-tools
    wine wine64 libwine-dev xvfb xauth x11-utils cmake ninja-build imagemagick
    googletest dpkg-dev make g++ file
    clang libclang-rt-14-dev
    libmpeg2-4-dev
    librsvg2-bin fonts-dejavu-core fonts-wine
    libswscale-dev pkgconf
    iproute2
    # the test desktop: a sound daemon that plays in real time (Wine's pulse driver loads
    # libpulse), and xrdb for the screen's resource database
    pulseaudio pulseaudio-utils libpulse0 x11-xserver-utils
    # the main job: its clip, and a look at its private screen over VNC
    ffmpeg x11vnc
)

missing=()
for p in "${apt_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

need_update=0
if ((${#missing[@]})); then need_update=1; fi

# Source packages (libmpeg2 comes from Debian's mpeg2dec source package) need a deb-src entry.
src_list=/etc/apt/sources.list.d/debian.sources
if [ -f "$src_list" ] && ! grep -q '^Types:.*deb-src' "$src_list"; then
    log "enabling Debian source packages"
    sed -i 's/^Types: deb$/Types: deb deb-src/' "$src_list"
    need_update=1
fi

if ((need_update)); then
    log "apt-get update"
    apt-get update -qq
fi
if ((${#missing[@]})); then
    log "installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# ---- libmpeg2 (static, cross-built for both targets) ----------------------
mpeg2_version=0.5.1
srcdir="$deps/src"
mkdir -p "$srcdir"
orig="$srcdir/mpeg2dec_${mpeg2_version}.orig.tar.gz"
dsc="$srcdir/mpeg2dec_${mpeg2_version}-"*.dsc

fetch_mpeg2() {
    log "fetching the mpeg2dec source package"
    # The Debian packaging tarball may be missing from the mirror, which makes apt-get
    # exit non-zero; the upstream tarball and the .dsc are all we need.
    (cd "$srcdir" && apt-get source --download-only -qq mpeg2dec >/dev/null 2>&1) || true
}

verify_mpeg2() {
    local d
    d=$(ls "$srcdir"/mpeg2dec_*.dsc 2>/dev/null | head -n1)
    [ -n "$d" ] && [ -f "$orig" ] || return 1
    local want got
    want=$(awk '/^Checksums-Sha256:/{f=1;next} /^[^ ]/{f=0} f && $3 ~ /orig\.tar\.gz$/ {print $1}' "$d")
    got=$(sha256sum "$orig" | cut -d' ' -f1)
    [ -n "$want" ] && [ "$want" = "$got" ]
}

# MinGW's string.h defines strcasecmp inline, and libmpeg2's own "inline" macro turns those
# into out-of-line definitions in every object: __CRT__NO_INLINE keeps them macros.
mpeg2_cflags="-O2 -D__CRT__NO_INLINE"
# Our fixes to libmpeg2's x86 SIMD on x64, kept as patch files with the reasons inside.
mpeg2_patches=("$top/scripts/patches/libmpeg2-sse2-idct-xmm-clobbers.patch")
# Changes whenever the way we build libmpeg2 changes, so that existing trees rebuild it.
mpeg2_stamp="$mpeg2_version $mpeg2_cflags simd-on-x64 aligned-64 $(cat "${mpeg2_patches[@]}" | sha256sum | cut -c1-16)"

build_mpeg2() {
    local host=$1 prefix=$2
    [ "$(cat "$prefix/.mpeg2-build" 2>/dev/null)" = "$mpeg2_stamp" ] && [ -f "$prefix/lib/libmpeg2.a" ] && [ -f "$prefix/include/mpeg2dec/mpeg2.h" ] && return 0
    log "cross-building libmpeg2 for $host"
    local work="$deps/work/$host"
    rm -rf "$work"; mkdir -p "$work"
    tar -xzf "$orig" -C "$work"
    local d="$work/libmpeg2-$mpeg2_version"
    (
        set -e
        cd "$d"
        local p
        for p in "${mpeg2_patches[@]}"; do
            patch -p1 -s <"$p" >"$work/patch.log" 2>&1
        done
        # configure's test for the largest __attribute__((aligned)) casts a pointer to long,
        # which truncates on 64-bit Windows and fails under its -Werror: ATTR_ALIGN then
        # aligns nothing and the SSE2 IDCT faults on its unaligned block. State the value.
        ./configure --host="$host" --prefix="$prefix" --disable-shared --enable-static \
            --disable-sdl --without-x CC="$host-gcc-posix" CFLAGS="$mpeg2_cflags" \
            ac_cv_c_attribute_aligned=64 >"$work/configure.log" 2>&1
        grep -q '^#define ATTRIBUTE_ALIGNED_MAX 64$' include/config.h
        grep -q '^#define ARCH_X86' include/config.h
        make -C libmpeg2 -j"${OSTR_JOBS:-$(nproc)}" >"$work/make.log" 2>&1
        make -C libmpeg2 install >"$work/install.log" 2>&1
        make -C include install >>"$work/install.log" 2>&1
    ) || { log "libmpeg2 build for $host failed; see $work/*.log"; exit 1; }
    echo "$mpeg2_stamp" >"$prefix/.mpeg2-build"
    rm -rf "$work"
}

if ! verify_mpeg2; then
    fetch_mpeg2
    if ! verify_mpeg2; then
        log "mpeg2dec source tarball missing or its checksum does not match the .dsc"; exit 1
    fi
fi
build_mpeg2 x86_64-w64-mingw32 "$deps/x64"
build_mpeg2 i686-w64-mingw32 "$deps/x86"

# ---- Google Benchmark source (cross-built by CMake when benchmarks are configured) --
# (added when the first benchmark lands)

log "ready"
