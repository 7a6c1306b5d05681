#!/usr/bin/env bash
# The two-way audio program at work, from the distribution folder dist/x64 (run-main.sh
# lays it out): registers the audio codec stand-in, starts the recorder simulator's two-way
# peer on 127.0.0.2 and "Skellandrio.exe /a127.0.0.2" under Wine (on $DISPLAY, else on a
# private Xvfb screen), lets them talk for a few seconds, saves a screenshot as
# dist/skellandrio-demo.png, prints the peer's frame counts and closes both.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ -f "$top/dist/x64/Skellandrio.exe" ] || { echo "no dist/x64/Skellandrio.exe: run scripts/run-main.sh first" >&2; exit 1; }

state="$top/build/x64/demo-wine"
user_display="${DISPLAY:-}"
user_xauthority="${XAUTHORITY:-$HOME/.Xauthority}"
"$top/scripts/wine-env.sh" start "$state" >/dev/null
stop_env() { "$top/scripts/wine-env.sh" stop "$state" >/dev/null 2>&1 || true; }
trap stop_env EXIT
eval "$("$top/scripts/wine-env.sh" env "$state")"
if [ -n "$user_display" ]; then
    export DISPLAY="$user_display" XAUTHORITY="$user_xauthority"
fi
wine="$WINELOADER"
dist_win="Z:$top/dist/x64"

echo "[demo] registering the audio codec stand-in"
"$wine" regsvr32 /s "$dist_win/AudioCodec.dll" </dev/null >/dev/null 2>&1

echo "[demo] the recorder simulator's two-way peer on 127.0.0.2"
# The simulator runs until Enter: its input is a pipe this script holds open.
stdin_fifo="$state/demo-sim.stdin"
rm -f "$stdin_fifo"
mkfifo "$stdin_fifo"
"$wine" "$top/build/x64/bin/RecorderSim.exe" --address 127.0.0.2 --scenario twoway \
    <"$stdin_fifo" >"$state/demo-sim.log" 2>&1 &
sim=$!
exec 3>"$stdin_fifo"

echo "[demo] Skellandrio.exe /a127.0.0.2"
(cd "$top/dist/x64" && "$wine" Skellandrio.exe /a127.0.0.2 </dev/null >"$state/demo-skellandrio.log" 2>&1) &
program=$!

# Talking for a while: the demo is for eyes, nothing waits on it.
sleep 8
import -display "$DISPLAY" -window root "$top/dist/skellandrio-demo.png" || echo "[demo] no screenshot"
echo "[demo] screenshot: dist/skellandrio-demo.png"

"$wine" taskkill /im Skellandrio.exe </dev/null >/dev/null 2>&1 || true
wait "$program" 2>/dev/null || true
echo >&3 # Enter: the simulator prints its links' frame counts and ends
exec 3>&-
wait "$sim" 2>/dev/null || true
rm -f "$stdin_fifo"
echo "[demo] the peer's log:"
sed 's/^/  /' "$state/demo-sim.log" | tail -20
"$wine" regsvr32 /s /u "$dist_win/AudioCodec.dll" </dev/null >/dev/null 2>&1 || true
