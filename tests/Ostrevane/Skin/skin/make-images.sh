#!/bin/bash
# Writes the solid-colour test images of the skinned controls (24-bit BMPs, one colour per
# state, so that one pixel read back tells which image was drawn). Run from this folder;
# the images are kept in the repository.
set -euo pipefail
solid() { convert -size "$2" "xc:$3" -type TrueColor "BMP3:$1"; }
solid SkinNormal.bmp   48x32 '#FF0000'
solid SkinHover.bmp    48x32 '#00FF00'
solid SkinDisabled.bmp 48x32 '#808080'
solid SkinPressed.bmp  48x32 '#0000FF'
solid SkinChannel.bmp  10x4  '#FFFF00'
solid SkinThumb.bmp    8x16  '#FF00FF'
solid SkinSplash.bmp   120x80 '#00FFFF'
