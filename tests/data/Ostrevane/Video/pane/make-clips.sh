#!/bin/sh
# The video pane's own test clip: ten pictures of one flat colour (RGB 0x2060C0; it decodes
# to Y 91, Cb 180, Cr 93), MPEG-1, 320 x 240, I and P pictures only.
set -e
cd "$(dirname "$0")"
ffmpeg -loglevel error -y -f lavfi -i color=c=0x2060C0:s=320x240:d=0.4:r=25 \
    -c:v mpeg1video -q:v 2 -g 5 -bf 0 flat-2060c0-320x240.m1v
