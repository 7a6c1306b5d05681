#!/usr/bin/env bash
# The live mosaic's benchmark: sixteen live sessions of the program's own sites in the
# 16-pane layout (MosaicBench.exe under Wine, on its own Xvfb screen) against the recorder
# simulator on 127.0.0.2 streaming a 10 s 720x576 25 fps MPEG-2 clip with audio on 16
# channels in real time; then, in the same run, FFmpeg's reference: the same 16 streams
# decoded natively by mpeg2video and converted by libswscale to RGB24, one thread each, in
# real time. Prints both CPU figures and their ratio. Runs in a private network namespace.
#
#   scripts/mosaic-bench.sh [SECONDS] [WARMUP_SECONDS] [DIRECTDRAW]   (default 60 10 1)
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$top/scripts/live-rig.sh"
rig_enter_netns "$0" "$@"

seconds=${1:-60}
warmup=${2:-10}
directdraw=${3:-1}
panes=16

echo "[bench] building"
rig_build MosaicBench RecorderSim Drummaveltz AudioCodec TarqPellisarEng
clip=$(rig_d1_clip)
rig_wine_start "$top/build/x64/bench-wine"
rig_register Drummaveltz.dll AudioCodec.dll

out="$top/build/x64/bench"
mkdir -p "$out" "$top/build/x64/screenshots"
report="$out/mosaic-bench.txt"
: >"$report"
echo "[bench] simulator on 127.0.0.2 (live-16), clip $clip"
rig_sim mosaic-sim 127.0.0.2 live-16 "$clip"

echo "[bench] MosaicBench: $panes sessions, ${warmup} s warm-up, ${seconds} s measured, DirectDraw option $directdraw"
(
    cd "$top/build/x64/bin"
    "$rig_wine" MosaicBench.exe --server 127.0.0.2 --warmup "$warmup" --seconds "$seconds" \
        --directdraw "$directdraw" --report "Z:$report" </dev/null
) >"$out/mosaic-bench.log" 2>&1 &
bench=$!
# A picture of the mosaic halfway through the measurement.
sleep $((warmup + seconds / 2))
import -display "$DISPLAY" -window root -crop 1024x768+0+0 "$top/build/x64/screenshots/mosaic-bench.png" ||
    echo "[bench] no screenshot"
status=0
wait "$bench" || status=$?
cat "$out/mosaic-bench.log"
[ "$status" -eq 0 ] || echo "[bench] MosaicBench ended with $status (a pane showed no pictures)"

echo "[bench] FFmpeg reference: $panes x (mpeg2video -threads 1, libswscale to rgb24), ${seconds} s in real time"
ffmpeg_times="$out/ffmpeg-times.txt"
TIMEFORMAT="%R %U %S"
{
    time (
        for i in $(seq 1 "$panes"); do
            ffmpeg -hide_banner -loglevel fatal -nostats -threads 1 -re -stream_loop -1 -c:v mpeg2video \
                -i "$clip" -t "$seconds" -filter_threads 1 -pix_fmt rgb24 -f null - </dev/null &
        done
        wait
    )
} 2>"$ffmpeg_times"
read -r wall user sys < <(tail -n 1 "$ffmpeg_times")
program=$(awk '/^program CPU/ {print $3}' "$report")
awk -v wall="$wall" -v user="$user" -v sys="$sys" -v program="${program:-0}" 'BEGIN {
    ref = (user + sys) / wall
    printf "FFmpeg CPU          %.3f s per s (%.1f s wall, %.1f s user, %.1f s system)\n", ref, wall, user, sys
    if (ref > 0 && program > 0) printf "ratio program/FFmpeg %.2f\n", program / ref
}' | tee -a "$report"
echo "[bench] screenshot: build/x64/screenshots/mosaic-bench.png; figures: $report"
exit "$status"
