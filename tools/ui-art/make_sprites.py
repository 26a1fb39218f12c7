#!/usr/bin/env python3
"""Draws the interface's sprites: rounded panels and buttons as nine-slice pictures, slider and
toggle parts, and a set of icons, in the art direction's palette. Each sprite is written as SVG,
rasterised with rsvg-convert at twice the reference size, and given a "nine-slice" text chunk
("left bottom right top" in pixels) that the engine's sprite loader reads.

    python3 tools/ui-art/make_sprites.py [output folder]
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

BONE, INK, PAPER = "#F5EBD7", "#26242E", "#FFFDF8"
FERN, SAND, LAGOON, VIOLET, CLAY, BERRY = "#6AAA4B", "#E8C27A", "#2E9C9A", "#8D6CC4", "#C9713F", "#D2545A"
RIM = "#D9CCB3"  # a darker bone for rims and outlines

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../content/Resources/01. Gui/Sprites")


def svg(w, h, body):
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">{body}</svg>'


def rounded(w, h, r, fill, rim=None, rim_width=0, depth=0, depth_colour=None):
    """A rounded rectangle; `depth` px of a darker band at the bottom reads as a raised button."""
    parts = []
    i = 2 + rim_width / 2  # strokes straddle the edge: keep them inside the picture
    if depth:
        parts.append(f'<rect x="2" y="{2 + depth}" width="{w - 4}" height="{h - 4 - depth}" rx="{r}" fill="{depth_colour}"/>')
    parts.append(f'<rect x="{i}" y="{i}" width="{w - 2 * i}" height="{h - 2 * i - depth}" rx="{r}" fill="{fill}"'
                 + (f' stroke="{rim}" stroke-width="{rim_width}"' if rim else "") + "/>")
    return svg(w, h, "".join(parts))


def with_nine_slice(png, border):
    """Inserts the tEXt chunk right after IHDR (8-byte signature + 25-byte IHDR chunk)."""
    data = b"nine-slice\0" + " ".join(str(b) for b in border).encode()
    chunk = b"tEXt" + data
    packed = struct.pack(">I", len(data)) + chunk + struct.pack(">I", zlib.crc32(chunk) & 0xFFFFFFFF)
    return png[:33] + packed + png[33:]


def render(name, text, border=None):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(text)
        path = f.name
    try:
        png = subprocess.run(["rsvg-convert", path], check=True, capture_output=True).stdout
    finally:
        os.unlink(path)
    if border:
        png = with_nine_slice(png, border)
    with open(os.path.join(OUT, name + ".png"), "wb") as f:
        f.write(png)


def icon(body, size=256):
    return svg(size, size, body)


def main():
    os.makedirs(OUT, exist_ok=True)
    # Popups: radius 75 px, drawn at 2x.
    render("Panel", rounded(400, 400, 150, BONE, RIM, 6), (160, 160, 160, 160))
    # Cards: radius 43 px.
    render("Card", rounded(240, 240, 86, PAPER, RIM, 4), (96, 96, 96, 96))
    # Buttons: white so that their colour comes from the Image's tint; a rim below for depth.
    render("Button", rounded(240, 240, 86, "#FFFFFF", None, 0, 12, "#C8C8C8"), (100, 100, 100, 100))
    # Chips and tracks: radius 32 px.
    render("Chip", rounded(160, 160, 64, "#FFFFFF"), (70, 70, 70, 70))
    render("SliderTrack", rounded(160, 64, 30, RIM), (34, 30, 34, 30))
    render("SliderFill", rounded(160, 64, 30, FERN), (34, 30, 34, 30))
    render("Handle", icon(f'<circle cx="64" cy="64" r="58" fill="{PAPER}" stroke="{INK}" stroke-width="8"/>', 128))
    render("ToggleBox", rounded(160, 160, 40, PAPER, INK, 8), (56, 56, 56, 56))
    render("Check", icon(f'<path d="M52 136 L108 190 L206 72" fill="none" stroke="{FERN}" stroke-width="36" '
                         'stroke-linecap="round" stroke-linejoin="round"/>'))
    render("Close", icon(f'<circle cx="128" cy="128" r="118" fill="{PAPER}" stroke="{INK}" stroke-width="10"/>'
                         f'<path d="M84 84 L172 172 M172 84 L84 172" stroke="{INK}" stroke-width="26" stroke-linecap="round"/>'))
    render("Star", icon(f'<path d="M128 18 L160 94 L242 100 L180 154 L200 236 L128 192 L56 236 L76 154 L14 100 L96 94 Z" '
                        f'fill="#E69F00" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'))
    # A friendly long-necked dinosaur, a horned one, an egg, a leaf, a bone and a footprint.
    render("Sauropod", icon(
        f'<path d="M40 190 C40 140 80 120 130 122 C150 123 160 110 166 80 C170 50 186 34 206 36 C224 38 232 52 226 64 '
        f'C220 76 204 72 198 84 C190 104 196 130 200 150 C206 180 230 186 246 176 C238 206 214 212 196 204 L196 228 '
        f'L172 228 L170 204 L100 206 L98 228 L74 228 L72 204 C54 204 40 200 40 190 Z" fill="{VIOLET}" stroke="{INK}" '
        f'stroke-width="8" stroke-linejoin="round"/><circle cx="208" cy="52" r="6" fill="{INK}"/>'))
    render("Horned", icon(
        f'<path d="M30 180 C30 130 70 104 120 104 L150 104 C160 80 176 60 200 54 L190 86 C214 90 232 110 232 134 '
        f'C232 160 210 176 186 176 L186 226 L160 226 L158 182 L98 182 L96 226 L70 226 L68 182 C46 186 30 188 30 180 Z" '
        f'fill="{LAGOON}" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
        f'<path d="M206 96 L240 70 L224 108 Z" fill="{BONE}" stroke="{INK}" stroke-width="6"/><circle cx="200" cy="124" r="7" fill="{INK}"/>'))
    render("Egg", icon(f'<path d="M128 20 C184 20 220 110 220 160 C220 210 180 240 128 240 C76 240 36 210 36 160 '
                       f'C36 110 72 20 128 20 Z" fill="{BONE}" stroke="{INK}" stroke-width="8"/>'
                       f'<circle cx="96" cy="120" r="14" fill="{SAND}"/><circle cx="156" cy="170" r="18" fill="{SAND}"/>'))
    render("Leaf", icon(f'<path d="M40 216 C40 110 110 40 220 36 C216 150 150 216 40 216 Z" fill="{FERN}" stroke="{INK}" '
                        f'stroke-width="8" stroke-linejoin="round"/><path d="M52 204 C100 150 150 100 200 56" '
                        f'fill="none" stroke="{INK}" stroke-width="6"/>'))
    render("Bone", icon(f'<path d="M70 92 C44 60 80 30 100 56 L156 112 C182 92 218 120 190 150 C214 176 176 208 156 180 '
                        f'L100 124 C74 150 40 120 70 92 Z" transform="rotate(0 128 128)" fill="{PAPER}" stroke="{INK}" '
                        f'stroke-width="8" stroke-linejoin="round"/>'))
    render("Footprint", icon(f'<ellipse cx="128" cy="160" rx="56" ry="66" fill="{CLAY}" stroke="{INK}" stroke-width="8"/>'
                             f'<ellipse cx="70" cy="70" rx="22" ry="34" fill="{CLAY}" stroke="{INK}" stroke-width="8"/>'
                             f'<ellipse cx="128" cy="50" rx="22" ry="36" fill="{CLAY}" stroke="{INK}" stroke-width="8"/>'
                             f'<ellipse cx="186" cy="70" rx="22" ry="34" fill="{CLAY}" stroke="{INK}" stroke-width="8"/>'))


if __name__ == "__main__":
    main()
