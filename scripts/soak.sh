#!/usr/bin/env bash
# The soak: the main program with sixteen live sessions for MINUTES (default 30) under Wine
# on its own Xvfb screen, in a private network namespace. Panes 1-12 watch a steady
# recorder (the simulator on 127.0.0.2, "live-16"); panes 13-16 watch one that goes through
# the fault cycle (127.0.0.3, "fault-cycle": dropped links, a stalled log-on, a reset log-on,
# a wrong password, a reset data link, with live video between them). The program's
# reconnect option is on ("Eternity" 1, "Reconnect Interval" 3 s in the soak prefix's
# registry), so every dropped session must come back.
#
# SoakProbe.exe prints, every minute, the program's handle count, thread count and private
# bytes and whether its main window answered a message within 5 s (checked every 10 s); at
# the end the verdict on growth after minute 5, then how many sessions re-opened their data
# link in each live phase of the fault cycle. Everything lands in build/x64/soak/.
#
#   scripts/soak.sh [MINUTES]
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$top/scripts/live-rig.sh"
rig_enter_netns "$0" "$@"

minutes=${1:-30}
out="$top/build/x64/soak"
mkdir -p "$out" "$top/build/x64/screenshots"

echo "[soak] building"
rig_build Ostrevane RecorderSim SoakProbe SoakSeed LogOnDriver Drummaveltz AudioCodec Vaskmore TarqPellisarEng
clip=$(rig_d1_clip)
state="$top/build/x64/soak-wine"
rm -rf "$state"   # a fresh prefix: first run, seeded account and sites
rig_wine_start "$state"
rig_register Drummaveltz.dll AudioCodec.dll
bin="$top/build/x64/bin"
"$rig_wine" "$bin/SoakSeed.exe" Ostrevane Administrator demo 127.0.0.2 127.0.0.3 </dev/null

echo "[soak] simulators: 127.0.0.2 live-16, 127.0.0.3 fault-cycle"
rig_sim soak-steady 127.0.0.2 live-16 "$clip"
rig_sim soak-faults 127.0.0.3 fault-cycle "$clip"

sessions=()
for ch in $(seq 1 12); do sessions+=(/L "127.0.0.2:$ch"); done
for ch in $(seq 13 16); do sessions+=(/L "127.0.0.3:$ch"); done
echo "[soak] Ostrevane.exe with 16 sessions"
(cd "$bin" && "$rig_wine" Ostrevane.exe "${sessions[@]}" </dev/null >"$out/ostrevane.log" 2>&1) &
program=$!
rig_cleanups+=("'$rig_wine' taskkill /im Ostrevane.exe </dev/null >/dev/null 2>&1; wait $program 2>/dev/null")
"$rig_wine" "$bin/LogOnDriver.exe" Administrator demo 240 </dev/null >"$out/logon.log" 2>&1 ||
    { echo "[soak] the log-on did not reach the main window" >&2; cat "$out/logon.log" >&2; exit 1; }

echo "[soak] watching for $minutes minutes (log: build/x64/soak/series.txt)"
: >"$out/series.txt"
status=0
# Under Wine the handle count is taken by duplicating handle values out of the program, and
# private bytes are its Unix process's resident anonymous memory.
unix_pid=$(pgrep -x -n Ostrevane.exe || echo 0)
"$rig_wine" "$bin/SoakProbe.exe" --program Ostrevane.exe --minutes "$minutes" --log "Z:$out/series.txt" \
    --unix-pid "$unix_pid" </dev/null ||
    status=$?
import -display "$DISPLAY" -window root -crop 1024x768+0+0 "$top/build/x64/screenshots/soak-end.png" ||
    echo "[soak] no screenshot"

echo "[soak] sessions re-opened per live phase of the fault cycle (4 sessions on 127.0.0.3):"
awk '/fault cycle: phase/ { phase = $0; sub(/.*fault cycle: /, "", phase); live = (phase ~ /"live/) }
     /request 0x7F0002/ { if (live) opened[phase]++ }
     /fault cycle: phase/ { order[++n] = phase }
     END { for (i = 1; i <= n; i++) if (order[i] ~ /"live/) printf "  %s: %d data links opened\n", order[i], opened[order[i]] }' \
    "$rig_state/soak-faults.log" | tee "$out/reconnects.txt"
steady=$(grep -c "request 0x7F0002" "$rig_state/soak-steady.log" || true)
echo "  steady recorder: $steady data links opened for 12 sessions" | tee -a "$out/reconnects.txt"
exit "$status"
