#!/bin/sh
# The video pane's own test clip: ten pictures of one flat colour (RGB 0x2060C0; it decodes
# to Y 91, Cb 180, Cr 93), MPEG-1, 320 x 240, I and P pictures only.
set -e
cd "$(dirname "$0")"
ffmpeg -loglevel error -y -f lavfi -i color=c=0x2060C0:s=320x240:d=0.4:r=25 \
    -c:v mpeg1video -q:v 2 -g 5 -bf 0 flat-2060c0-320x240.m1v

# Thin horizontal stripes for shrinking: 720 x 576, every third row black (Y 16), the other
# two white (Y 235), MPEG-2, two I pictures at the finest quantiser.
ffmpeg -loglevel error -y -f lavfi -i "nullsrc=s=720x576:d=0.08:r=25,format=yuv420p,geq=lum='if(eq(mod(Y\,3)\,2)\,16\,235)':cb=128:cr=128" \
    -c:v mpeg2video -q:v 1 -qmin 1 -g 1 -bf 0 -f mpeg2video stripes-720x576.m2v
printf '\000\000\001\267' >>stripes-720x576.m2v
