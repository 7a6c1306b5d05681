# Sourced by mosaic-bench.sh and soak.sh: what both need around the program under Wine.
#   rig_enter_netns "$0" "$@"  re-runs the calling script in a private network namespace
#   rig_build TARGET...        configures build/x64 when needed and builds the targets
#   rig_wine_start STATE       starts the Wine environment of STATE (stopped on exit) and
#                              takes its variables
#   rig_sim_wine_start STATE   starts a second Wine environment, STATE, for the simulator
#                              alone (stopped on exit): then the program's Wine server
#                              works for the program only
#   rig_register DLL...        registers COM servers of build/x64/bin in that prefix
#   rig_d1_clip                prints the path of a 10 s 720x576 25 fps MPEG-2 clip (made once)
#   rig_sim NAME ADDRESS SCENARIO CLIP
#                              starts RecorderSim.exe (stopped on exit), log in STATE/NAME.log,
#                              in the simulator's environment if there is one; its Linux
#                              process id in rig_sim_pid
# Expects $top (the repository) to be set.

rig_cleanups=()
rig_cleanup() {
    local i
    for ((i = ${#rig_cleanups[@]} - 1; i >= 0; i--)); do
        eval "${rig_cleanups[$i]}" || true
    done
}
trap rig_cleanup EXIT

rig_enter_netns() {
    if [ -z "${OSTR_RIG_NETNS:-}" ]; then
        exec unshare --net env OSTR_RIG_NETNS=1 bash "$@"
    fi
    ip link set lo up
}

rig_build() {
    export OSTR_JOBS=${OSTR_JOBS:-3}
    if [ ! -f "$top/build/x64/build.ninja" ]; then
        bash "$top/scripts/setup.sh" >/dev/null
        cmake -S "$top" -B "$top/build/x64" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-x86_64-w64-mingw32.cmake" >/dev/null
    fi
    cmake --build "$top/build/x64" --target "$@" -- -j"$OSTR_JOBS" >/dev/null
}

rig_wine_start() {
    rig_state=$1
    bash "$top/scripts/wine-env.sh" start "$rig_state" >/dev/null
    rig_cleanups+=("bash '$top/scripts/wine-env.sh' stop '$rig_state' >/dev/null 2>&1")
    eval "$(bash "$top/scripts/wine-env.sh" env "$rig_state")"
    rig_wine=$WINELOADER
}

rig_sim_wine_start() {
    rig_sim_state=$1
    bash "$top/scripts/wine-env.sh" start "$rig_sim_state" >/dev/null
    rig_cleanups+=("bash '$top/scripts/wine-env.sh' stop '$rig_sim_state' >/dev/null 2>&1")
}

rig_register() {
    local dll
    for dll in "$@"; do
        "$rig_wine" regsvr32.exe /s "Z:$top/build/x64/bin/$dll" </dev/null >/dev/null 2>&1 ||
            { echo "regsvr32 $dll failed" >&2; return 1; }
    done
}

rig_d1_clip() {
    local clip="$top/build/x64/bench/d1-testsrc2-10s.m2v"
    if [ ! -s "$clip" ]; then
        mkdir -p "$(dirname "$clip")"
        # Moving test pattern, GOPs of 12 with two B pictures, about 4 Mbit/s: D1 as a
        # recorder sends it. A sequence end code lets a decoder show the last pictures.
        ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=720x576:rate=25" -t 10 \
            -c:v mpeg2video -pix_fmt yuv420p -g 12 -bf 2 -b:v 4M -maxrate 6M -bufsize 2M -f mpeg2video "$clip"
        printf '\x00\x00\x01\xb7' >>"$clip"
    fi
    echo "$clip"
}

rig_sim() {
    local name=$1 address=$2 scenario=$3 clip=$4
    local fifo="$rig_state/$name.stdin"
    rm -f "$fifo"
    mkfifo "$fifo"
    (
        if [ -n "${rig_sim_state:-}" ]; then
            eval "$(bash "$top/scripts/wine-env.sh" env "$rig_sim_state")"
        fi
        # exec: the subshell's process becomes the simulator's, so $! is its Linux pid.
        exec "$WINELOADER" "$top/build/x64/bin/RecorderSim.exe" --address "$address" --scenario "$scenario" \
            --stream "Z:$clip" --loop
    ) <"$fifo" >"$rig_state/$name.log" 2>&1 &
    local pid=$!
    rig_sim_pid=$pid
    # The simulator runs until Enter: hold its input open on a descriptor of our own.
    local fd
    exec {fd}>"$fifo"
    rig_cleanups+=("echo >&$fd; exec $fd>&-; wait $pid 2>/dev/null; rm -f '$fifo'")
    local i
    for i in $(seq 1 100); do
        grep -q "press Enter" "$rig_state/$name.log" 2>/dev/null && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    echo "the simulator $name did not start:" >&2
    cat "$rig_state/$name.log" >&2
    return 1
}
