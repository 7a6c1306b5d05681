#!/usr/bin/env bash
# The live mosaic's benchmark: the program's own sites (MosaicBench.exe under Wine, on its
# own Xvfb screen, in a Wine prefix of its own) against the recorder simulator on 127.0.0.2
# (in a second Wine prefix, so that the program's Wine server works for the program alone)
# streaming a 10 s 720x576 25 fps MPEG-2 clip with audio on 16 channels in real time; and
# FFmpeg's reference: the same 16 streams decoded natively by mpeg2video and converted by
# libswscale to RGB24, one thread each, in real time (also measured from /proc, after a
# warm-up).
#
# The program's cost is its process plus the Wine server and the X server that work for it
# (CPU time from /proc). The main row (16 panes, pane 1 heard and the others muted as the
# view routes sound, the "DirectDraw" option on as by default) and FFmpeg run in alternating
# rounds, A B A B ..., and the medians are compared; then one round each of the other rows:
# "AllAudio" (all 16 panes heard), the "DirectDraw" option off, and one D1 pane filling the
# 1024x768 screen. Socket receives are counted as the program's recvmsg/recvfrom system
# calls (perf's syscall tracepoints, in the kernel), the simulator's sends likewise.
# Runs in a private network namespace.
#
#   scripts/mosaic-bench.sh [ROUNDS] [SECONDS] [WARMUP_SECONDS]   (default 3 15 8)
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$top/scripts/live-rig.sh"
rig_enter_netns "$0" "$@"

rounds=${1:-3}
seconds=${2:-15}
warmup=${3:-8}
streams=16
started=$(date +%s)

echo "[bench] building"
rig_build MosaicBench RecorderSim Drummaveltz AudioCodec TarqPellisarEng
clip=$(rig_d1_clip)
rig_sim_wine_start "$top/build/x64/bench-sim-wine"
rig_wine_start "$top/build/x64/bench-wine"
rig_register Drummaveltz.dll AudioCodec.dll
echo "[bench] program's desktop: sound ${OSTR_AUDIO:-alsa}, DISPLAY $DISPLAY"

out="$top/build/x64/bench"
mkdir -p "$out" "$top/build/x64/screenshots"
report="$out/mosaic-bench.txt"
figures="$out/rounds.txt"
: >"$report"
: >"$figures"
echo "[bench] simulator on 127.0.0.2 (live-16, in its own prefix), clip $clip"
rig_sim mosaic-sim 127.0.0.2 live-16 "$clip"

# The processes that work for the program: its Wine server and its X server count into its
# cost; its sound daemon is shown apart (a real desktop has one running anyway).
others=()
while IFS='=' read -r name pid; do
    case "$name" in
        wineserver | xserver) others+=(--count "$name=$pid") ;;
        sound) others+=(--apart "$name=$pid") ;;
    esac
done < <(bash "$top/scripts/wine-env.sh" pids "$rig_state")
clock_ticks=$(getconf CLK_TCK)

perf_ok=0
if command -v perf >/dev/null 2>&1 && perf stat -e syscalls:sys_enter_recvmsg -- true >/dev/null 2>&1; then
    perf_ok=1
else
    echo "[bench] perf or its syscall tracepoints are not available: socket receives are not counted"
fi

# Waits (up to $2 s) until log $1 holds a line $3 (the program writes Windows line ends).
wait_for_line() {
    local i
    for ((i = 0; i < $2 * 10; i++)); do
        tr -d '\r' <"$1" 2>/dev/null | grep -qx "$3" && return 0
        sleep 0.1
    done
    return 1
}

# The sum of the counts in perf's file $1.
sum_calls() {
    awk -F, '$3 ~ /syscalls:/ && $1 ~ /^[0-9]+$/ {n += $1} END {print n + 0}' "$1" 2>/dev/null || echo 0
}

# One round of MosaicBench: program_round ROW SCREENSHOT ARGS...; its figures go to $figures
# as "ROW KEY VALUE" lines.
program_round() {
    local row=$1 shot=$2
    shift 2
    local log="$out/round.log"
    : >"$log"
    (
        cd "$top/build/x64/bin"
        # exec: this subshell's process becomes the program's, so $BASHPID is its Linux pid.
        exec "$rig_wine" MosaicBench.exe --linux-pid "$BASHPID" \
            --server 127.0.0.2 --warmup "$warmup" --seconds "$seconds" --clock-ticks "$clock_ticks" \
            "${others[@]}" --report "Z:$report" "$@" </dev/null
    ) >"$log" 2>&1 &
    local program=$!
    local perfs=() t0="" t1=""
    if wait_for_line "$log" $((warmup + 60)) measuring; then
        t0=$(date +%s.%N)
        if ((perf_ok)); then
            # Counted in the kernel until SIGINT, then written to the file.
            rm -f "$out/receives.perf" "$out/sends.perf"
            perf stat -x, -e syscalls:sys_enter_recvmsg,syscalls:sys_enter_recvfrom -p "$program" \
                -o "$out/receives.perf" </dev/null >/dev/null 2>&1 &
            perfs+=($!)
            perf stat -x, -e syscalls:sys_enter_sendmsg,syscalls:sys_enter_sendto -p "$rig_sim_pid" \
                -o "$out/sends.perf" </dev/null >/dev/null 2>&1 &
            perfs+=($!)
        fi
        if [ "$shot" = 1 ]; then
            sleep $((seconds / 2))
            import -display "$DISPLAY" -window root -crop 1024x768+0+0 "$top/build/x64/screenshots/mosaic-bench.png" ||
                echo "[bench] no screenshot"
        fi
        wait_for_line "$log" $((seconds + 60)) measured || true
        t1=$(date +%s.%N)
        local p
        for p in "${perfs[@]}"; do kill -INT "$p" 2>/dev/null || true; done
        for p in "${perfs[@]}"; do wait "$p" 2>/dev/null || true; done
    fi
    local status=0
    wait "$program" || status=$?
    sed 's/^/    /' "$log"
    [ "$status" -eq 0 ] || echo "[bench] MosaicBench ended with $status (a pane showed no pictures)"
    tr -d '\r' <"$log" | awk -v row="$row" '
        /^program CPU/        {print row, "program", $3}
        /^wineserver /        {print row, "wineserver", $2}
        /^xserver /           {print row, "xserver", $2}
        /^sound \(apart\)/    {print row, "sound", $3}
        /^whole cost/         {print row, "whole", $3}
        /^  decode /          {print row, "decode", $2}
        /^  convert /         {print row, "convert", $2}
        /^  draw /            {print row, "draw", $2}
        /^  captions /        {print row, "captions", $2}
        /^  everything else / {print row, "else", $3}
        /^lowest pane/        {print row, "lowest", $3}
        /^panes heard/        {print row, "heard", $3}
        /^pictures .*dropped/ {print row, "dropped", $6}' >>"$figures"
    if ((perf_ok)) && [ -n "$t1" ]; then
        awk -v row="$row" -v r="$(sum_calls "$out/receives.perf")" -v s="$(sum_calls "$out/sends.perf")" \
            -v t0="$t0" -v t1="$t1" 'BEGIN {
                if (t1 > t0) { print row, "receives", r / (t1 - t0); print row, "sends", s / (t1 - t0) } }' >>"$figures"
    fi
}

# The CPU ticks (user + system) of the processes given, from /proc (a process already gone
# counts nothing).
cpu_ticks() {
    local pid total=0 t
    for pid in "$@"; do
        t=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | awk '{print $12 + $13}') || t=0
        total=$((total + ${t:-0}))
    done
    echo "$total"
}

# One round of the reference: $streams FFmpeg decoders in real time, measured as the program
# is: from /proc, over $seconds after a warm-up of $ffmpeg_warmup s (their start-up left out).
ffmpeg_warmup=3
ffmpeg_round() {
    local pids=() i
    for ((i = 0; i < streams; i++)); do
        ffmpeg -hide_banner -loglevel fatal -nostats -threads 1 -re -stream_loop -1 -c:v mpeg2video \
            -i "$clip" -t $((ffmpeg_warmup + seconds + 2)) -filter_threads 1 -pix_fmt rgb24 -f null - </dev/null &
        pids+=($!)
    done
    sleep "$ffmpeg_warmup"
    local t0 c0 t1 c1
    t0=$(date +%s.%N)
    c0=$(cpu_ticks "${pids[@]}")
    sleep "$seconds"
    t1=$(date +%s.%N)
    c1=$(cpu_ticks "${pids[@]}")
    local running=0 pid
    for pid in "${pids[@]}"; do [ -d "/proc/$pid" ] && running=$((running + 1)); done
    wait "${pids[@]}" || true
    awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$clock_ticks" -v running="$running" -v n="$streams" 'BEGIN {
        cores = (c1 - c0) / hz / (t1 - t0)
        printf "    FFmpeg CPU %.3f s per s (%.1f s measured, %d of %d decoders still running at its end)\n", cores, t1 - t0, running, n
        printf "ffmpeg whole %.3f\n", cores > "/dev/stderr" }' 2>>"$figures"
}

main="16-panes"
for ((round = 1; round <= rounds; round++)); do
    echo "[bench] round $round of $rounds: A, the program ($streams panes, pane 1 heard, DirectDraw on)"
    program_round "$main" "$([ "$round" = 1 ] && echo 1 || echo 0)" --panes 16 --all-audio 0 --directdraw 1
    echo "[bench] round $round of $rounds: B, FFmpeg ($streams x mpeg2video -threads 1, libswscale to rgb24)"
    ffmpeg_round
done
if [ -z "${OSTR_BENCH_MAIN_ONLY:-}" ]; then
    echo "[bench] row: 16 panes, AllAudio (all heard)"
    program_round all-audio 0 --panes 16 --all-audio 1 --directdraw 1
    echo "[bench] row: 16 panes, the DirectDraw option off"
    program_round directdraw-off 0 --panes 16 --all-audio 0 --directdraw 0
    echo "[bench] row: one D1 pane filling the 1024x768 screen"
    program_round one-pane 0 --panes 1 --all-audio 0 --directdraw 1
fi

# The table: medians over the rounds of each row.
{
    echo
    echo "== mosaic benchmark: $rounds alternating rounds of ${seconds} s (after ${warmup} s warm-up), sound: ${OSTR_AUDIO:-alsa}"
    awk -v rounds="$rounds" '
        function median(row, key,    n, i, j, t, v) {
            n = count[row, key]
            if (n == 0) return -1
            for (i = 1; i <= n; i++) v[i] = value[row, key, i]
            for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
            return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
        }
        function fig(row, key,    m) { m = median(row, key); return m < 0 ? "    -" : sprintf("%5.3f", m) }
        function rate(row, key,    m) { m = median(row, key); return m < 0 ? "     -" : sprintf("%6.0f", m) }
        { count[$1, $2]++; value[$1, $2, count[$1, $2]] = $3 }
        END {
            label["16-panes"] = "16 panes, pane 1 heard (median)"
            label["all-audio"] = "16 panes, AllAudio"
            label["directdraw-off"] = "16 panes, DirectDraw off"
            label["one-pane"] = "1 pane, 1024x768"
            printf "%-32s %6s %7s %7s %7s %7s %6s %6s %6s %7s %5s\n", "CPU s per s", "whole", "program", "winesrv", "X srv",
                   "sound*", "lowest", "drop", "recv/s", "sends/s", "heard"
            n = split("16-panes all-audio directdraw-off one-pane", rows, " ")
            for (i = 1; i <= n; i++) {
                r = rows[i]
                if (count[r, "whole"] == 0) continue
                printf "%-32s %6s %7s %7s %7s %7s %6.1f %6d %6s %7s %5s\n", label[r], fig(r, "whole"), fig(r, "program"),
                       fig(r, "wineserver"), fig(r, "xserver"), fig(r, "sound"), median(r, "lowest"), median(r, "dropped"),
                       rate(r, "receives"), rate(r, "sends"), count[r, "heard"] ? median(r, "heard") : "-"
            }
            ref = median("ffmpeg", "whole")
            printf "%-32s %6s\n", "FFmpeg, 16 streams (median)", fig("ffmpeg", "whole")
            whole = median("16-panes", "whole")
            if (ref > 0 && whole > 0)
                printf "ratio whole/FFmpeg               %.2f (program alone %.2f)\n", whole / ref, median("16-panes", "program") / ref
            printf "stages of the main row (median): decode %s, convert %s, draw %s, captions %s, everything else %s\n",
                   fig("16-panes", "decode"), fig("16-panes", "convert"), fig("16-panes", "draw"), fig("16-panes", "captions"),
                   fig("16-panes", "else")
            printf "rounds: program"
            for (i = 1; i <= count["16-panes", "whole"]; i++) printf " %.3f", value["16-panes", "whole", i]
            printf "; FFmpeg"
            for (i = 1; i <= count["ffmpeg", "whole"]; i++) printf " %.3f", value["ffmpeg", "whole", i]
            printf "\n"
            print "whole = program + Wine server + X server; sound* = the sound daemon, apart; recv/s = the program'"'"'s"
            print "recvmsg/recvfrom calls a second, sends/s = the simulator'"'"'s sendmsg/sendto calls a second;"
            print "heard = panes whose sound buffer plays at its volume (the others are muted at -10000)"
        }' "$figures"
    echo "run time $(($(date +%s) - started)) s"
} | tee -a "$report"
echo "[bench] screenshot: build/x64/screenshots/mosaic-bench.png; figures: $report"
