#!/usr/bin/env bash
# Makes the decoder's test clips from ffmpeg's synthetic test pattern (Debian's ffmpeg 5.1).
# Each clip is a raw video elementary stream of 10 pictures at a low fixed quantiser; GOPs of
# 6 pictures, with two B pictures between references ("ipb") or none ("ip"). ffmpeg ends a
# raw stream without a sequence end code; one is appended so that a decoder shows the last
# pictures too. Run from this folder: bash make-clips.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

# clip NAME FORMAT SIZE B_PICTURES
clip() {
    local name=$1 format=$2 size=$3 bframes=$4
    ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc=size=$size:rate=25" -frames:v 10 \
        -c:v "$format" -pix_fmt yuv420p -g 6 -bf "$bframes" -q:v 12 -f "$format" "$name"
    printf '\x00\x00\x01\xb7' >>"$name"
}

clip mpeg1_320x240_ip.m1v   mpeg1video 320x240 0
clip mpeg2_320x240_ipb.m2v  mpeg2video 320x240 2
clip mpeg1_352x288_ipb.m1v  mpeg1video 352x288 2
clip mpeg2_352x288_ip.m2v   mpeg2video 352x288 0
clip mpeg1_704x480_ipb.m1v  mpeg1video 704x480 2
clip mpeg2_704x480_ip.m2v   mpeg2video 704x480 0
clip mpeg1_720x576_ip.m1v   mpeg1video 720x576 0
clip mpeg2_720x576_ipb.m2v  mpeg2video 720x576 2
# The width of the 320x240 clips with another height, for a change of picture size.
clip mpeg1_320x176_ip.m1v   mpeg1video 320x176 0
# Neither dimension a multiple of 16: the decoder's planes have a wider stride than the picture.
clip mpeg2_200x150_ipb.m2v  mpeg2video 200x150 2
