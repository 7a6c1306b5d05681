#!/usr/bin/env bash
# The main program at work, from the distribution folder dist/x64 (run-main.sh lays it
# out): starts the recorder simulator on 127.0.0.2 and "Ostrevane.exe /L 127.0.0.2:1" under
# Wine (on $DISPLAY, else on a private Xvfb screen), logs on through the log-on dialog as an
# operator would (build/x64/bin/LogOnDriver.exe types the demo account "Administrator" with
# the password "demo"; a first run sets that password), saves a screenshot of the main
# window as dist/ostrevane-demo.png and closes both.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ -f "$top/dist/x64/Ostrevane.exe" ] || { echo "no dist/x64/Ostrevane.exe: run scripts/run-main.sh first" >&2; exit 1; }
driver="$top/build/x64/bin/LogOnDriver.exe"
[ -f "$driver" ] || { echo "no $driver: build the x64 tree first" >&2; exit 1; }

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

echo "[demo] the recorder simulator on 127.0.0.2"
# The simulator runs until Enter: its input is a pipe this script holds open.
stdin_fifo="$state/demo-main-sim.stdin"
rm -f "$stdin_fifo"
mkfifo "$stdin_fifo"
"$wine" "$top/build/x64/bin/RecorderSim.exe" --address 127.0.0.2 --scenario accept \
    <"$stdin_fifo" >"$state/demo-main-sim.log" 2>&1 &
sim=$!
exec 3>"$stdin_fifo"

echo "[demo] Ostrevane.exe /L 127.0.0.2:1"
(cd "$top/dist/x64" && "$wine" Ostrevane.exe /L 127.0.0.2:1 </dev/null >"$state/demo-ostrevane.log" 2>&1) &
program=$!

echo "[demo] logging on as Administrator"
status=0
"$wine" "$driver" Administrator demo 90 </dev/null || status=$?
if [ "$status" -eq 0 ]; then
    # The driver saw the main window; give it a moment to paint for the picture.
    sleep 3
    import -display "$DISPLAY" -window root -crop 1024x768+0+0 "$top/dist/ostrevane-demo.png" || echo "[demo] no screenshot"
    echo "[demo] screenshot: dist/ostrevane-demo.png"
else
    echo "[demo] the log-on did not reach the main window (driver status $status)" >&2
fi

"$wine" taskkill /im Ostrevane.exe </dev/null >/dev/null 2>&1 || true
wait "$program" 2>/dev/null || true
echo >&3 # Enter: the simulator ends
exec 3>&-
wait "$sim" 2>/dev/null || true
rm -f "$stdin_fifo"
echo "[demo] the simulator's log:"
sed 's/^/  /' "$state/demo-main-sim.log" | tail -20
exit "$status"
