#!/usr/bin/env bash
# The main job, from the distribution folder dist/x64 (run-main.sh lays it out): sixteen live
# cameras of one recorder in the 16-pane layout.
#
#   1. the Wine prefix build/x64/demo-wine (never a real user's profile): dist/x64/register.cmd
#      registers the COM servers; build/x64/bin/DemoSeed.exe stores the demo account
#      "Administrator" with the password "demo", the recorder site "Demo recorder" at
#      127.0.0.2 and the 16-pane layout;
#   2. the recorder simulator on 127.0.0.2 ("live-16": a 16-channel recorder) streaming a
#      720x576 MPEG-2 clip with audio to every session, over and over;
#   3. "Ostrevane.exe /L 127.0.0.2:1 ... /L 127.0.0.2:16" under Wine, on $DISPLAY when there is
#      one, else on a private Xvfb screen that x11vnc shows on localhost:5900;
#      build/x64/bin/LogOnDriver.exe types the demo account into the log-on dialog;
#   4. ten seconds after the main window came, build/x64/screenshots/main-job.png;
#   5. runs until Ctrl+C (or, with OSTR_MAIN_SECONDS=N, for N seconds), then stops the program
#      and the simulator by process id.
#
# OSTR_MAIN_SESSIONS=N opens N sessions (1..16) instead of 16; OSTR_MAIN_ADDRESS another
# 127.x.y.z address.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dist="$top/dist/x64"
bin="$top/build/x64/bin"
[ -f "$dist/Ostrevane.exe" ] || { echo "no dist/x64/Ostrevane.exe: run scripts/run-main.sh first" >&2; exit 1; }
for tool in LogOnDriver DemoSeed RecorderSim; do
    [ -f "$bin/$tool.exe" ] || { echo "no $bin/$tool.exe: build the x64 tree first" >&2; exit 1; }
done

sessions="${OSTR_MAIN_SESSIONS:-16}"
address="${OSTR_MAIN_ADDRESS:-127.0.0.2}"
run_seconds="${OSTR_MAIN_SECONDS:-0}"
case "$sessions" in ([1-9]|1[0-6]) ;; (*) echo "OSTR_MAIN_SESSIONS must be 1..16" >&2; exit 2 ;; esac
layout=16
((sessions <= 9)) && layout=9
((sessions <= 4)) && layout=4
((sessions <= 1)) && layout=1

state="$top/build/x64/demo-wine"
screenshots="$top/build/x64/screenshots"
mkdir -p "$state" "$screenshots"

# The clip: ten seconds of ffmpeg's test pattern at 720x576, 25 pictures/s, made once (the
# test clip of the decoder, ten pictures, when ffmpeg is missing).
clip="$state/main-job-720x576.m2v"
if [ ! -s "$clip" ]; then
    if command -v ffmpeg >/dev/null; then
        echo "[main] making the 720x576 MPEG-2 clip"
        ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=720x576:rate=25" -frames:v 250 \
            -c:v mpeg2video -pix_fmt yuv420p -g 12 -bf 2 -b:v 4M -maxrate 4M -bufsize 1835k \
            -f mpeg2video "$clip.part"
        printf '\x00\x00\x01\xb7' >>"$clip.part"
        mv "$clip.part" "$clip"
    else
        cp "$top/tests/data/Drummaveltz/mpeg2_720x576_ipb.m2v" "$clip"
    fi
fi

user_display="${DISPLAY:-}"
user_xauthority="${XAUTHORITY:-$HOME/.Xauthority}"
"$top/scripts/wine-env.sh" start "$state" >/dev/null
eval "$("$top/scripts/wine-env.sh" env "$state")"
if [ -n "$user_display" ]; then
    export DISPLAY="$user_display" XAUTHORITY="$user_xauthority"
fi
wine="$WINELOADER"

sim=""
program=""
vnc=""
stdin_fifo="$state/main-sim.stdin"
stopping=0
stop_all() {
    ((stopping)) && return 0
    stopping=1
    if [ -n "$program" ] && kill -0 "$program" 2>/dev/null; then
        echo "[main] stopping Ostrevane.exe (process $program)"
        kill "$program" 2>/dev/null || true
        wait "$program" 2>/dev/null || true
    fi
    if [ -n "$sim" ] && kill -0 "$sim" 2>/dev/null; then
        echo "[main] stopping the simulator (process $sim)"
        { echo >&3; } 2>/dev/null || true # Enter: the simulator ends
        exec 3>&- 2>/dev/null || true
        for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$sim" 2>/dev/null || break; sleep 0.5; done
        kill "$sim" 2>/dev/null || true
        wait "$sim" 2>/dev/null || true
    fi
    [ -n "$vnc" ] && kill "$vnc" 2>/dev/null || true
    rm -f "$stdin_fifo"
    "$top/scripts/wine-env.sh" stop "$state" >/dev/null 2>&1 || true
}
trap stop_all EXIT
trap 'exit 130' INT TERM

echo "[main] registering the COM servers (dist/x64/register.cmd)"
(cd "$dist" && "$wine" cmd /c register.cmd </dev/null >"$state/main-register.log" 2>&1) ||
    { echo "[main] register.cmd failed; see $state/main-register.log" >&2; exit 1; }

echo "[main] seeding the demo account and the site at $address (layout $layout)"
# The program's keys are named after it: a first start of this prefix must not ask for a
# first password, so any account stored before goes.
"$wine" reg delete 'HKLM\SoftWare\Brellvik\Ostrevane' /f </dev/null >/dev/null 2>&1 || true
"$wine" reg delete 'HKCU\Software\Brellvik\Ostrevane' /f </dev/null >/dev/null 2>&1 || true
"$wine" "$bin/DemoSeed.exe" Ostrevane Administrator demo "$address" "$layout" </dev/null

echo "[main] the recorder simulator on $address streaming $(basename "$clip") on 16 channels"
rm -f "$stdin_fifo"
mkfifo "$stdin_fifo"
"$wine" "$bin/RecorderSim.exe" --address "$address" --scenario live-16 --stream "$clip" --loop \
    <"$stdin_fifo" >"$state/main-sim.log" 2>&1 &
sim=$!
exec 3>"$stdin_fifo"

args=()
for ((i = 1; i <= sessions; ++i)); do args+=(/L "$address:$i"); done
echo "[main] Ostrevane.exe ${args[*]}"
cd "$dist"
"$wine" Ostrevane.exe "${args[@]}" </dev/null >"$state/main-ostrevane.log" 2>&1 &
program=$!
cd "$top"

if [ -z "$user_display" ]; then
    if command -v x11vnc >/dev/null; then
        x11vnc -display "$DISPLAY" -localhost -rfbport 5900 -forever -shared -nopw -quiet \
            </dev/null >"$state/x11vnc.log" 2>&1 &
        vnc=$!
        echo "[main] no DISPLAY: the program shows on the private screen $DISPLAY; to look at it from"
        echo "[main] your own machine: ssh -L 5900:localhost:5900 THIS_HOST, then a VNC viewer on localhost:5900"
    else
        echo "[main] no DISPLAY and no x11vnc: only the screenshot shows the program"
    fi
fi

echo "[main] logging on as Administrator"
if ! "$wine" "$bin/LogOnDriver.exe" Administrator demo 120 </dev/null; then
    echo "[main] the log-on did not reach the main window" >&2
    exit 1
fi

sleep 10
shot="$screenshots/main-job.png"
if import -display "$DISPLAY" -window root -crop 1024x768+0+0 +repage "$shot"; then
    echo "[main] screenshot of the main window: build/x64/screenshots/main-job.png"
else
    echo "[main] no screenshot" >&2
fi
logons=$(grep -c 'log-on request 0x1,' "$state/main-sim.log" || true)
echo "[main] the simulator counted $logons log-ons so far (its log: $state/main-sim.log)"

if ((run_seconds > 0)); then
    echo "[main] running for $run_seconds more seconds"
    sleep "$run_seconds"
else
    echo "[main] running; Ctrl+C stops the program and the simulator"
    while kill -0 "$program" 2>/dev/null; do sleep 1; done
    echo "[main] Ostrevane.exe ended"
fi
