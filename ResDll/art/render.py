#!/usr/bin/env python3
"""Renders one art source of the resource library to the file its resource needs.

    render.py bitmap SVG PALETTE OUT.bmp WIDTH HEIGHT DEPTH [BRIGHTNESS]   (DEPTH 24, 8 or 4)
    render.py bitmap GLYPHS PALETTE OUT.bmp WIDTH HEIGHT DEPTH STATE:GLYPH
    render.py faces  GLYPHS PALETTE ROWS
    render.py icon   SVG PALETTE OUT.ico SIZE[,SIZE...]
    render.py cursor SVG PALETTE OUT.cur SIZE HOTX HOTY

rsvg-convert draws the SVG with the shared palette at exactly the pixel size asked for;
ImageMagick writes the Windows format: an uncompressed BMP of the given bit depth (24 or
8; 4 is written here, in the standard 16 colours) with no alpha (BRIGHTNESS in percent makes a lighter or darker face of the same art,
for a control's hover and pressed states), a multi-size icon, or a cursor whose hot spot is then set here.

With STATE:GLYPH the row is a skin button's face (STATE:GLYPH:SHAPE draws it inside the outline
SHAPE, corners "x,y/x,y/...", for a button whose window region has that outline): STATE is normal, hover, on (latched or
pressed) or off (disabled: flat, in neutral greys); GLYPH names a symbol of the GLYPHS file ("@play"), or is a text
label ("|" breaks the line, "_" is a space). "faces" renders many such faces at once,
one per line of the ROWS file ("OUT.bmp WIDTH HEIGHT STATE:GLYPH", 24 bits): one sheet
drawn by rsvg-convert and cut into the bitmaps here, so that a button set of hundreds of
faces costs one drawing instead of one program start each.
"""
import struct
import zlib
import os
import struct
import subprocess
import sys
import tempfile


def svg_to_png(svg, palette, png, width, height):
    subprocess.run(["rsvg-convert", "--stylesheet", palette, "--width", str(width),
                    "--height", str(height), "--output", png, svg], check=True)


# The 16 colours of the standard palette, in their usual order. Menu images are drawn in
# them: the loader of 16-colour bitmaps turns black, the greys and white into the scheme's
# button colours (light grey, the key, into the face the menu treats as transparent).
STANDARD_16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def write_bmp4(path, rows, width, height):
    """A bottom-up 4-bit BMP with the standard palette, each pixel its nearest colour."""
    def nearest(r, g, b):
        return min(range(16), key=lambda i: (STANDARD_16[i][0] - r) ** 2 + (STANDARD_16[i][1] - g) ** 2
                   + (STANDARD_16[i][2] - b) ** 2)
    stride = ((width + 1) // 2 + 3) // 4 * 4
    size = stride * height
    offset = 54 + 16 * 4
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", offset + size, 0, 0, offset))
        f.write(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, size, 2835, 2835, 16, 0))
        for r, g, b in STANDARD_16:
            f.write(bytes((b, g, r, 0)))
        for y in range(height - 1, -1, -1):
            line = bytearray(stride)
            for x in range(width):
                index = nearest(*rows[y][x * 3:x * 3 + 3])
                line[x // 2] |= index << (4 if x % 2 == 0 else 0)
            f.write(bytes(line))


def bitmap(svg, palette, out, width, height, depth, brightness=100):
    with tempfile.TemporaryDirectory() as tmp:
        png = os.path.join(tmp, "art.png")
        svg_to_png(svg, palette, png, width, height)
        if depth == 4:
            write_bmp4(out, read_png_rgb(png), width, height)
            check_bmp(out, width, height, depth)
            return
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


def glyph_defs(glyphs, ink, suffix=""):
    """The GLYPHS file's symbols in the ink of a state (ids get suffix)."""
    with open(glyphs) as f:
        text = f.read()
    start, end = text.index("<defs>") + len("<defs>"), text.index("</defs>")
    defs = text[start:end].replace('"INK"', f'"btn-ink{ink}"').replace('"LINE"', f'"btn-line{ink}"')
    return defs.replace('" viewBox', f'{suffix}" viewBox')


def button_parts(width, height, facedef, suffix=""):
    """The shapes of one face at (0, 0); glyph symbols are referred to with suffix."""
    state, _, glyph = facedef.partition(":")
    glyph, _, shape = glyph.partition(":")
    if state not in BUTTON_STATES or not glyph:
        sys.exit(f"bad button face {facedef}")
    face, ink, shift = BUTTON_STATES[state]
    w, h = width, height
    if shape:
        return shaped_parts(w, h, state, face, ink, shift, glyph, shape, suffix)
    parts = [f'<rect class="bg1" x="0" y="0" width="{w}" height="{h}"/>',
             f'<rect class="{face}" x="1" y="1" width="{w - 2}" height="{h - 2}"/>']
    if state == "off":
        # Disabled: flat and grey, no bevel, so it reads as out of use beside raised faces.
        parts.append(f'<rect class="btn-edge-off" x="1.5" y="1.5" width="{w - 3}" height="{h - 3}"/>')
    else:
        lit, shade = ("edge-lo", "edge-hi") if state == "on" else ("edge-hi", "edge-lo")
        parts.append(f'<path class="{lit}" d="M1.5 {h - 1.5} V1.5 H{w - 1.5}"/>')
        parts.append(f'<path class="{shade}" d="M1.5 {h - 1.5} H{w - 1.5} V1.5"/>')
    if glyph.startswith("@"):
        size = min(24, w - 4, h - 4)
        x = (w - size) / 2 + shift
        y = (h - size) / 2 + shift
        parts.append(f'<use href="#{glyph[1:]}{suffix}" x="{x}" y="{y}" width="{size}" height="{size}"/>')
    else:
        lines = glyph.replace("_", " ").split("|")
        size = 11 if len(lines) == 1 and len(lines[0]) <= 2 else 9
        step = size + 1
        top = h / 2 - step * len(lines) / 2 + size * 0.8 + shift
        for i, line in enumerate(lines):
            parts.append(f'<text class="btn-ink{ink}" x="{w / 2 + shift}" y="{top + i * step:.1f}" '
                         f'font-size="{size}" font-weight="bold" text-anchor="middle">{line}</text>')
    return "".join(parts)


def shaped_parts(w, h, state, face, ink, shift, glyph, shape, suffix):
    """A face drawn in an outline (corners "x,y/x,y/..."), as a button with that window
    region shows it: the well around it, the outline filled with the state's face, a bevel
    along the outline (sunk when pressed, flat when disabled) and the glyph at its centre."""
    corners = [tuple(float(v) for v in c.split(",")) for c in shape.split("/")]
    points = " ".join(f"{x:g},{y:g}" for x, y in corners)
    # The inner outline, a pixel in towards the centre, carries the bevel.
    cx = sum(x for x, _ in corners) / len(corners)
    cy = sum(y for _, y in corners) / len(corners)
    inner = " ".join(f"{x + (1.5 if x < cx else -1.5):g},{y + (1.5 if y < cy else -1.5):g}" for x, y in corners)
    parts = [f'<rect class="bg0" x="0" y="0" width="{w}" height="{h}"/>',
             f'<polygon class="{face}" points="{points}"/>']
    if state == "off":
        parts.append(f'<polygon class="btn-edge-off" points="{inner}"/>')
    else:
        parts.append(f'<polygon class="{"edge-lo" if state == "on" else "edge-hi"}" points="{inner}"/>')
    size = min(24, w - 4, h - 4)
    parts.append(f'<use href="#{glyph[1:]}{suffix}" x="{cx - size / 2 + shift:g}" y="{cy - size / 2 + shift:g}" '
                 f'width="{size}" height="{size}"/>')
    return "".join(parts)


def button_svg(glyphs, width, height, facedef):
    ink = BUTTON_STATES.get(facedef.partition(":")[0], ("", "", 0))[1]
    defs = f"<defs>{glyph_defs(glyphs, ink)}</defs>" if facedef.partition(":")[2].startswith("@") else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}" shape-rendering="crispEdges">{defs}'
            + button_parts(width, height, facedef) + "</svg>")


def button(glyphs, palette, out, width, height, depth, facedef):
    with tempfile.TemporaryDirectory() as tmp:
        svg = os.path.join(tmp, "button.svg")
        with open(svg, "w") as f:
            f.write(button_svg(glyphs, width, height, facedef))
        bitmap(svg, palette, out, width, height, depth)


def read_png_rgb(path):
    """The rows of an 8-bit RGB or RGBA PNG (as rsvg-convert writes it), alpha laid on black."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack_from(">I4s", data, pos)
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            channels = {2: 3, 6: 4}.get(colour, 0)
            if depth != 8 or channels == 0 or interlace != 0:
                sys.exit(f"{path}: unsupported PNG layout")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 255
            elif kind == 4:
                corner = previous[i - channels] if i >= channels else 0
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else (up if pb <= pc else corner))) & 255
        rows.append(line)
        previous = line
    out = []
    for line in rows:
        rgb = bytearray()
        for x in range(width):
            px = line[x * channels:x * channels + channels]
            a = px[3] if channels == 4 else 255
            rgb += bytes((px[0] * a // 255, px[1] * a // 255, px[2] * a // 255))
        out.append(rgb)
    return out


def write_bmp24(path, rows, left, top, width, height):
    """A bottom-up 24-bit BMP of the rectangle (left, top, width, height) of rows."""
    pad = (4 - (width * 3) % 4) % 4
    size = (width * 3 + pad) * height
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", 54 + size, 0, 0, 54))
        f.write(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, size, 2835, 2835, 0, 0))
        for y in range(top + height - 1, top - 1, -1):
            line = rows[y][left * 3:(left + width) * 3]
            bgr = bytearray(len(line))
            bgr[0::3], bgr[1::3], bgr[2::3] = line[2::3], line[1::3], line[0::3]
            f.write(bytes(bgr) + b"\0" * pad)


def faces(glyphs, palette, rows_file):
    rows = []
    with open(rows_file) as f:
        for line in f:
            if line.strip():
                out, width, height, facedef = line.split()
                rows.append((out, int(width), int(height), facedef))
    sheet_width = max(r[1] for r in rows)
    sheet_height = sum(r[2] for r in rows)
    defs = "".join(glyph_defs(glyphs, ink, "-" + state) for state, (_, ink, _) in BUTTON_STATES.items())
    parts, y = [], 0
    for out, width, height, facedef in rows:
        suffix = "-" + facedef.partition(":")[0]
        parts.append(f'<svg x="0" y="{y}" width="{width}" height="{height}" viewBox="0 0 {width} {height}">'
                     + button_parts(width, height, facedef, suffix) + "</svg>")
        y += height
    svg_text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{sheet_width}" height="{sheet_height}" '
                f'viewBox="0 0 {sheet_width} {sheet_height}" shape-rendering="crispEdges">'
                f"<defs>{defs}</defs>" + "".join(parts) + "</svg>")
    with tempfile.TemporaryDirectory() as tmp:
        svg = os.path.join(tmp, "faces.svg")
        png = os.path.join(tmp, "faces.png")
        with open(svg, "w") as f:
            f.write(svg_text)
        svg_to_png(svg, palette, png, sheet_width, sheet_height)
        pixels = read_png_rgb(png)
    y = 0
    for out, width, height, facedef in rows:
        write_bmp24(out, pixels, 0, y, width, height)
        check_bmp(out, width, height, 24)
        y += height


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
    elif kind == "faces":
        faces(svg, palette, out)
    elif kind == "icon":
        icon(svg, palette, out, [int(s) for s in rest[0].split(",")])
    elif kind == "cursor":
        cursor(svg, palette, out, int(rest[0]), int(rest[1]), int(rest[2]))
    else:
        sys.exit(f"unknown kind {kind}")


if __name__ == "__main__":
    main(sys.argv)
