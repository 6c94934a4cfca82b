#!/usr/bin/env python3
"""Makes the web page's icons from the game's SVG icon with rsvg-convert:
icon-192.png, icon-512.png, icon-maskable-512.png (full-bleed, the art inside the middle 80 %
that launchers keep), apple-touch-icon.png (180 px, square: iOS rounds it itself) and favicon.ico
(16 and 32 px).

  web_icons.py ICON.svg OUT_DIR [RSVG_CONVERT]
"""
import os
import re
import struct
import subprocess
import sys

# The colour behind the art where an icon must fill its square (the tile's sky, lower end).
BACKDROP = "#1d5f9a"


RSVG = "rsvg-convert"


def render(svg_text, size, out):
    subprocess.run([RSVG, "--width", str(size), "--height", str(size), "--output", out],
                   input=svg_text.encode(), check=True)


def framed(svg_text, view_box, scale):
    """The icon drawn over BACKDROP, its viewBox VIEW_BOX shrunk to SCALE of the square and centred."""
    inner = re.sub(r"^\s*<\?xml[^>]*\?>", "", svg_text)
    inner = re.sub(r"<svg\b[^>]*>", lambda m: re.sub(r'\s(width|height|viewBox|x|y)="[^"]*"', "", m.group(0)), inner, count=1)
    pad = (1 - scale) / 2 * 100
    inner = inner.replace("<svg", f'<svg x="{pad}%" y="{pad}%" width="{scale * 100}%" height="{scale * 100}%" '
                                  f'viewBox="{view_box}" preserveAspectRatio="xMidYMid meet"', 1)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">'
            f'<rect width="512" height="512" fill="{BACKDROP}"/>' + inner + "</svg>")


def ico(pngs, out):
    """A .ico holding PNG images (every browser reads those), smallest first."""
    header = struct.pack("<HHH", 0, 1, len(pngs))
    offset = len(header) + 16 * len(pngs)
    entries, blobs = b"", b""
    for size, data in pngs:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset + len(blobs))
        blobs += data
    with open(out, "wb") as f:
        f.write(header + entries + blobs)


def main():
    global RSVG
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    svg_path, out_dir = sys.argv[1], sys.argv[2]
    if len(sys.argv) == 4:
        RSVG = sys.argv[3]
    with open(svg_path, encoding="utf-8") as f:
        svg = f.read()
    m = re.search(r'<svg\b[^>]*\bviewBox="([^"]+)"', svg)
    if not m:
        sys.exit(f"{svg_path}: the icon has no viewBox")
    x, y, w, h = (float(v) for v in m.group(1).split())
    os.makedirs(out_dir, exist_ok=True)
    for size in (192, 512):
        render(svg, size, os.path.join(out_dir, f"icon-{size}.png"))
    render(framed(svg, m.group(1), 0.8), 512, os.path.join(out_dir, "icon-maskable-512.png"))
    # The tile without its margin fills the square; the backdrop shows in its rounded corners.
    tile = f"{x + w / 32} {y + h / 32} {w * 15 / 16} {h * 15 / 16}"
    render(framed(svg, tile, 1.0), 180, os.path.join(out_dir, "apple-touch-icon.png"))
    pngs = []
    for size in (16, 32):
        tmp = os.path.join(out_dir, f".favicon-{size}.png")
        render(svg, size, tmp)
        with open(tmp, "rb") as f:
            pngs.append((size, f.read()))
        os.remove(tmp)
    ico(pngs, os.path.join(out_dir, "favicon.ico"))


if __name__ == "__main__":
    main()
