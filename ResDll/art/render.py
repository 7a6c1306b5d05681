#!/usr/bin/env python3
"""Renders one art source of the resource library to the file its resource needs.

    render.py bitmap SVG PALETTE OUT.bmp WIDTH HEIGHT DEPTH [BRIGHTNESS]
    render.py bitmap GLYPHS PALETTE OUT.bmp WIDTH HEIGHT DEPTH STATE:GLYPH
    render.py icon   SVG PALETTE OUT.ico SIZE[,SIZE...]
    render.py cursor SVG PALETTE OUT.cur SIZE HOTX HOTY

rsvg-convert draws the SVG with the shared palette at exactly the pixel size asked for;
ImageMagick writes the Windows format: an uncompressed BMP of the given bit depth (24 or
8) with no alpha (BRIGHTNESS in percent makes a lighter or darker face of the same art,
for a control's hover and pressed states), a multi-size icon, or a cursor whose hot spot is then set here.

With STATE:GLYPH the row is a skin button's face: STATE is normal, hover, on (latched or
pressed) or off (disabled); GLYPH names a symbol of the GLYPHS file ("@play"), or is a text
label ("|" breaks the line, "_" is a space).
"""
import os
import struct
import subprocess
import sys
import tempfile


def svg_to_png(svg, palette, png, width, height):
    subprocess.run(["rsvg-convert", "--stylesheet", palette, "--width", str(width),
                    "--height", str(height), "--output", png, svg], check=True)


def bitmap(svg, palette, out, width, height, depth, brightness=100):
    with tempfile.TemporaryDirectory() as tmp:
        png = os.path.join(tmp, "art.png")
        svg_to_png(svg, palette, png, width, height)
        args = ["convert", png, "-background", "black", "-alpha", "remove", "-alpha", "off"]
        if brightness != 100:
            args += ["-modulate", str(brightness)]
        if depth == 24:
            args += ["-type", "TrueColor"]
        elif depth == 8:
            args += ["-colors", "256", "-type", "Palette"]
        else:
            sys.exit(f"unsupported bit depth {depth}")
        subprocess.run(args + ["BMP3:" + out], check=True)
    check_bmp(out, width, height, depth)


BUTTON_STATES = {
    # state: face class, ink suffix, glyph offset (a pressed face moves its glyph)
    "normal": ("btn-face", "", 0),
    "hover": ("btn-face-hover", "-hover", 0),
    "on": ("btn-face-on", "-on", 1),
    "off": ("btn-face-off", "-off", 0),
}


def button_svg(glyphs, width, height, spec):
    state, _, glyph = spec.partition(":")
    if state not in BUTTON_STATES or not glyph:
        sys.exit(f"bad button face {spec}")
    face, ink, shift = BUTTON_STATES[state]
    w, h = width, height
    parts = [f'<rect class="bg1" x="0" y="0" width="{w}" height="{h}"/>',
             f'<rect class="{face}" x="1" y="1" width="{w - 2}" height="{h - 2}"/>']
    lit, shade = ("edge-lo", "edge-hi") if state == "on" else ("edge-hi", "edge-lo")
    parts.append(f'<path class="{lit}" d="M1.5 {h - 1.5} V1.5 H{w - 1.5}"/>')
    parts.append(f'<path class="{shade}" d="M1.5 {h - 1.5} H{w - 1.5} V1.5"/>')
    defs = ""
    if glyph.startswith("@"):
        with open(glyphs) as f:
            text = f.read()
        start, end = text.index("<defs>"), text.index("</defs>") + len("</defs>")
        defs = text[start:end].replace('"INK"', f'"btn-ink{ink}"').replace('"LINE"', f'"btn-line{ink}"')
        size = min(24, w - 4, h - 4)
        x = (w - size) / 2 + shift
        y = (h - size) / 2 + shift
        parts.append(f'<use href="#{glyph[1:]}" x="{x}" y="{y}" width="{size}" height="{size}"/>')
    else:
        lines = glyph.replace("_", " ").split("|")
        size = 11 if len(lines) == 1 and len(lines[0]) <= 2 else 9
        step = size + 1
        top = h / 2 - step * len(lines) / 2 + size * 0.8 + shift
        for i, line in enumerate(lines):
            parts.append(f'<text class="btn-ink{ink}" x="{w / 2 + shift}" y="{top + i * step:.1f}" '
                         f'font-size="{size}" font-weight="bold" text-anchor="middle">{line}</text>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}" '
            f'shape-rendering="crispEdges">{defs}' + "".join(parts) + "</svg>")


def button(glyphs, palette, out, width, height, depth, spec):
    with tempfile.TemporaryDirectory() as tmp:
        svg = os.path.join(tmp, "button.svg")
        with open(svg, "w") as f:
            f.write(button_svg(glyphs, width, height, spec))
        bitmap(svg, palette, out, width, height, depth)


def check_bmp(path, width, height, depth):
    with open(path, "rb") as f:
        head = f.read(30)
    w, h = struct.unpack_from("<ii", head, 18)
    bits = struct.unpack_from("<H", head, 28)[0]
    if head[:2] != b"BM" or (w, abs(h), bits) != (width, height, depth):
        sys.exit(f"{path}: made {w}x{h}x{bits}, wanted {width}x{height}x{depth}")


def icon(svg, palette, out, sizes):
    with tempfile.TemporaryDirectory() as tmp:
        pngs = []
        for size in sizes:
            png = os.path.join(tmp, f"{size}.png")
            svg_to_png(svg, palette, png, size, size)
            pngs.append(png)
        # No time stamps in embedded PNG images: the same source gives the same bytes.
        subprocess.run(["convert", "-define", "png:exclude-chunks=date,time"] + pngs + ["ICO:" + out], check=True)


def cursor(svg, palette, out, size, hot_x, hot_y):
    with tempfile.TemporaryDirectory() as tmp:
        png = os.path.join(tmp, "cursor.png")
        svg_to_png(svg, palette, png, size, size)
        subprocess.run(["convert", png, "CUR:" + out], check=True)
    # ImageMagick writes an icon file: mark it a cursor (type 2) and put the hot spot into
    # the directory entry (after the 6-byte header) where an icon holds planes and bit count.
    with open(out, "r+b") as f:
        f.seek(2)
        f.write(struct.pack("<H", 2))
        f.seek(6 + 4)
        f.write(struct.pack("<HH", hot_x, hot_y))


def main(argv):
    kind, svg, palette, out = argv[1:5]
    rest = argv[5:]
    if kind == "bitmap":
        if len(rest) > 3 and not rest[3].isdigit():
            button(svg, palette, out, int(rest[0]), int(rest[1]), int(rest[2]), rest[3])
        else:
            bitmap(svg, palette, out, int(rest[0]), int(rest[1]), int(rest[2]), int(rest[3]) if len(rest) > 3 else 100)
    elif kind == "icon":
        icon(svg, palette, out, [int(s) for s in rest[0].split(",")])
    elif kind == "cursor":
        cursor(svg, palette, out, int(rest[0]), int(rest[1]), int(rest[2]))
    else:
        sys.exit(f"unknown kind {kind}")


if __name__ == "__main__":
    main(sys.argv)
