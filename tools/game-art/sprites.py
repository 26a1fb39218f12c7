"""The in-level window's sprites, drawn as SVG and rasterised at twice the reference size:
panels and buttons with a soft shadow (nine-slice, white so that the Image's colour tints
them), round buttons, and the pictures on the buttons and popups. Written under
"01. Gui/Sprites/Game/".

Every shadowed sprite keeps SHADOW reference pixels of room on each side for its shadow, so
the visible shape is its rectangle less SHADOW on every side."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../prefab-kit"))
import prefabkit  # noqa: E402

INK, PAPER, BONE = "#26242E", "#FFFDF8", "#F5EBD7"
FOUND, WRONG, HINT, SELECTED, INFO = "#009E73", "#D55E00", "#E69F00", "#0072B2", "#56B4E9"
CLAY, BARK, SAND, STONE = "#C9713F", "#7A5236", "#E8C27A", "#8E9AA6"
RIM = "#D9CCB3"

SHADOW = 8  # reference px around a shadowed sprite's shape (16 px in the picture)
FOLDER = "Game/"

# The colour each sprite shows where the Image's tint is white: the contrast check of the
# texts multiplies it by the tint. Sprites left out are white.
BASE_COLOUR = {}


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f'<defs><filter id="soft" x="-30%" y="-30%" width="160%" height="160%">'
            f'<feGaussianBlur stdDeviation="5"/></filter>{defs}</defs>{body}</svg>')


def shadowed_box(w, h, r, fill="#FFFFFF", rim=None, rim_width=0, depth=0, depth_colour="#C9C9C9"):
    """A rounded box of w x h picture pixels with a soft shadow below it; `depth` pixels of a
    darker band at the bottom read as a raised button."""
    m = 2 * SHADOW
    body = [f'<rect x="{m}" y="{m + 5}" width="{w}" height="{h}" rx="{r}" fill="{INK}" opacity="0.30" filter="url(#soft)"/>']
    if depth:
        body.append(f'<rect x="{m}" y="{m}" width="{w}" height="{h}" rx="{r}" fill="{depth_colour}"/>')
    i = rim_width / 2
    stroke = f' stroke="{rim}" stroke-width="{rim_width}"' if rim else ""
    body.append(f'<rect x="{m + i}" y="{m + i}" width="{w - 2 * i}" height="{h - depth - 2 * i}" rx="{r}" fill="{fill}"{stroke}/>')
    if depth:
        # A soft light along the top edge: the face reads as rounded, not flat.
        body.append(f'<rect x="{m + r * 0.6}" y="{m + 8}" width="{w - 1.2 * r}" height="10" rx="5" fill="#FFFFFF" opacity="0.45"/>')
    return svg(w + 2 * m, h + 2 * m, "".join(body))


def shadowed_circle(d, fill="#FFFFFF", depth=12, depth_colour="#C9C9C9"):
    m = 2 * SHADOW
    c = m + d / 2
    r = d / 2
    body = (f'<circle cx="{c}" cy="{c + 5}" r="{r}" fill="{INK}" opacity="0.30" filter="url(#soft)"/>'
            f'<circle cx="{c}" cy="{c}" r="{r}" fill="{depth_colour}"/>'
            f'<ellipse cx="{c}" cy="{c - depth / 2}" rx="{r}" ry="{r - depth / 2}" fill="{fill}"/>'
            f'<ellipse cx="{c - r * 0.30}" cy="{c - r * 0.58}" rx="{r * 0.28}" ry="{r * 0.12}" fill="#FFFFFF" opacity="0.5"/>')
    return svg(d + 2 * m, d + 2 * m, body)


def icon(body, size=256, defs=""):
    return svg(size, size, body, defs)


def star_points(cx, cy, r, inner=0.48):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * inner
        pts.append(f"{cx + rr * math.cos(a):.1f},{cy + rr * math.sin(a):.1f}")
    return " ".join(pts)


def haloed(shape, colour, width, halo=12, edge=6):
    """The shape three times, ink edge, white halo, colour: a mark that reads on anything."""
    return "".join(shape.format(c=c, w=w) for c, w in ((INK, width + 2 * halo + 2 * edge), (PAPER, width + 2 * halo),
                                                       (colour, width)))


def magnifier(sign):
    lens = (f'<line x1="150" y1="150" x2="212" y2="212" stroke="{INK}" stroke-width="34" stroke-linecap="round"/>'
            f'<circle cx="110" cy="110" r="70" fill="{PAPER}" stroke="{INK}" stroke-width="18"/>'
            f'<line x1="78" y1="110" x2="142" y2="110" stroke="{INK}" stroke-width="18" stroke-linecap="round"/>')
    if sign == "+":
        lens += f'<line x1="110" y1="78" x2="110" y2="142" stroke="{INK}" stroke-width="18" stroke-linecap="round"/>'
    return icon(lens)


def circular_arrow(colour=PAPER, outline=INK):
    # Most of a circle clockwise, with an arrowhead at its end: "back to the start".
    cx, cy, r = 128, 134, 74
    a0, a1 = math.radians(-70), math.radians(215)
    x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
    x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
    arc = f'M {x0:.1f} {y0:.1f} A {r} {r} 0 1 1 {x1:.1f} {y1:.1f}'
    # The head points along the circle's direction at the start of the arc (anticlockwise end).
    tx, ty = math.cos(a0 - math.pi / 2), math.sin(a0 - math.pi / 2)  # tangent backwards
    nx, ny = math.cos(a0), math.sin(a0)
    hx, hy = x0 + tx * 34, y0 + ty * 34
    head = (f'M {hx:.1f} {hy:.1f} L {x0 + nx * 40 - tx * 10:.1f} {y0 + ny * 40 - ty * 10:.1f} '
            f'L {x0 - nx * 40 - tx * 10:.1f} {y0 - ny * 40 - ty * 10:.1f} Z')
    return icon(f'<path d="{arc}" fill="none" stroke="{outline}" stroke-width="50" stroke-linecap="round"/>'
                f'<path d="{head}" fill="{outline}" stroke="{outline}" stroke-width="14" stroke-linejoin="round"/>'
                f'<path d="{arc}" fill="none" stroke="{colour}" stroke-width="30" stroke-linecap="round"/>'
                f'<path d="{head}" fill="{colour}"/>')


def arrow(direction):
    # A fat arrow, paper with an ink edge; `direction` 1 points right, -1 left.
    pts = [(40, 104), (138, 104), (138, 52), (220, 128), (138, 204), (138, 152), (40, 152)]
    if direction < 0:
        pts = [(256 - x, y) for x, y in pts]
    p = " ".join(f"{x},{y}" for x, y in pts)
    return icon(f'<polygon points="{p}" fill="{PAPER}" stroke="{INK}" stroke-width="14" stroke-linejoin="round"/>')


def bulb():
    rays = "".join(f'<line x1="{128 + 96 * math.cos(math.radians(a)):.1f}" y1="{112 + 96 * math.sin(math.radians(a)):.1f}" '
                   f'x2="{128 + 118 * math.cos(math.radians(a)):.1f}" y2="{112 + 118 * math.sin(math.radians(a)):.1f}" '
                   f'stroke="{INK}" stroke-width="12" stroke-linecap="round"/>' for a in (-160, -125, -90, -55, -20))
    return icon(rays +
                f'<path d="M 128 40 C 176 40 204 76 204 112 C 204 142 186 158 172 172 C 164 180 162 188 162 196 L 94 196 '
                f'C 94 188 92 180 84 172 C 70 158 52 142 52 112 C 52 76 80 40 128 40 Z" fill="#FFE27A" stroke="{INK}" '
                f'stroke-width="12" stroke-linejoin="round"/>'
                f'<path d="M 104 132 Q 128 168 152 132" fill="none" stroke="{INK}" stroke-width="8" stroke-linecap="round"/>'
                f'<rect x="92" y="196" width="72" height="22" rx="8" fill="{STONE}" stroke="{INK}" stroke-width="10"/>'
                f'<rect x="100" y="216" width="56" height="20" rx="8" fill="{STONE}" stroke="{INK}" stroke-width="10"/>'
                f'<ellipse cx="98" cy="88" rx="14" ry="22" fill="#FFFFFF" opacity="0.8"/>')


def clock():
    return icon(f'<circle cx="128" cy="136" r="96" fill="{PAPER}" stroke="{INK}" stroke-width="16"/>'
                f'<rect x="104" y="14" width="48" height="26" rx="10" fill="{INK}"/>'
                f'<line x1="128" y1="136" x2="128" y2="78" stroke="{INK}" stroke-width="16" stroke-linecap="round"/>'
                f'<line x1="128" y1="136" x2="170" y2="160" stroke="{WRONG}" stroke-width="14" stroke-linecap="round"/>'
                f'<circle cx="128" cy="136" r="12" fill="{INK}"/>')


def star(filled=True):
    pts = star_points(128, 136, 116)
    if filled:
        return icon(f'<polygon points="{pts}" fill="{HINT}" stroke="{INK}" stroke-width="10" stroke-linejoin="round"/>'
                    f'<polygon points="{star_points(128, 136, 70)}" fill="#F6C453"/>'
                    f'<ellipse cx="96" cy="104" rx="18" ry="10" fill="#FFFFFF" opacity="0.7" transform="rotate(-30 96 104)"/>')
    return icon(f'<polygon points="{pts}" fill="{RIM}" stroke="#B7A98E" stroke-width="10" stroke-linejoin="round"/>')


def completion():
    ring = '<circle cx="128" cy="128" r="92" fill="none" stroke="{c}" stroke-width="{w}"/>'
    check = ('<path d="M 84 132 L 114 162 L 172 96" fill="none" stroke="{c}" stroke-width="{w}" '
             'stroke-linecap="round" stroke-linejoin="round"/>')
    return icon(f'<circle cx="128" cy="128" r="92" fill="{PAPER}" opacity="0.35"/>' + haloed(ring, FOUND, 20, 7, 4)
                + haloed(check, FOUND, 22, 6, 4))


def cross():
    return icon(f'<path d="M 76 76 L 180 180 M 180 76 L 76 180" stroke="{INK}" stroke-width="34" stroke-linecap="round"/>')


def pause():
    return icon(f'<rect x="70" y="56" width="44" height="144" rx="16" fill="{PAPER}"/>'
                f'<rect x="142" y="56" width="44" height="144" rx="16" fill="{PAPER}"/>')


def play():
    return icon(f'<path d="M 84 52 L 204 128 L 84 204 Z" fill="{PAPER}" stroke="{PAPER}" stroke-width="24" stroke-linejoin="round"/>')


def tick():
    return icon(f'<path d="M 52 134 L 106 188 L 206 74" fill="none" stroke="{PAPER}" stroke-width="40" '
                'stroke-linecap="round" stroke-linejoin="round"/>')


def unknown():
    # Shown until the item's own picture is set (and if it is missing): a soft question mark.
    return icon(f'<circle cx="128" cy="128" r="100" fill="{RIM}" opacity="0.55"/>'
                f'<text x="128" y="172" font-family="NanumSquareRound" font-weight="bold" font-size="130" fill="#FFFFFF" '
                f'text-anchor="middle">?</text>')


def grid():
    cells = "".join(f'<rect x="{x}" y="{y}" width="76" height="76" rx="18" fill="{PAPER}"/>'
                    for x in (42, 138) for y in (42, 138))
    return icon(cells)


def hand():
    # A pointing hand tapping, with two rings where the finger touches.
    rings = (f'<path d="M 64 66 A 64 64 0 0 1 192 66" fill="none" stroke="{HINT}" stroke-width="12" stroke-linecap="round"/>'
             f'<path d="M 90 70 A 38 38 0 0 1 166 70" fill="none" stroke="{HINT}" stroke-width="12" stroke-linecap="round"/>')
    body = (f'<path d="M 112 84 C 112 70 144 70 144 84 L 144 150 C 150 136 176 138 176 154 C 182 142 206 146 206 162 '
            f'C 214 154 236 160 236 178 L 236 206 C 236 236 214 250 186 250 L 138 250 C 116 250 104 240 92 222 L 54 170 '
            f'C 44 156 64 140 80 152 L 112 178 Z" fill="{PAPER}" stroke="{INK}" stroke-width="12" stroke-linejoin="round"/>'
            f'<path d="M 144 150 L 144 184 M 176 154 L 176 186 M 206 162 L 206 190" stroke="{INK}" stroke-width="8" '
            f'stroke-linecap="round"/>')
    return icon(rings + body)


POT_COLOURS = {"Red": WRONG, "Green": FOUND, "Blue": SELECTED}


def paint_pot(colour, shape):
    # A pot of paint, its colour spilling over the rim, and a shape on its front so the three
    # differ without colour: circle (red), triangle (green), square (blue).
    marks = {"circle": '<circle cx="128" cy="170" r="34" fill="{p}" stroke="{i}" stroke-width="8"/>',
             "triangle": '<polygon points="128,128 168,202 88,202" fill="{p}" stroke="{i}" stroke-width="8" stroke-linejoin="round"/>',
             "square": '<rect x="94" y="136" width="68" height="68" rx="8" fill="{p}" stroke="{i}" stroke-width="8"/>'}
    return icon(f'<path d="M 56 96 L 72 226 C 74 238 84 244 96 244 L 160 244 C 172 244 182 238 184 226 L 200 96 Z" '
                f'fill="{colour}" stroke="{INK}" stroke-width="10" stroke-linejoin="round"/>'
                f'<ellipse cx="128" cy="96" rx="80" ry="26" fill="{colour}" stroke="{INK}" stroke-width="10"/>'
                f'<ellipse cx="128" cy="94" rx="60" ry="14" fill="#FFFFFF" opacity="0.35"/>'
                f'<path d="M 150 20 C 176 40 150 60 170 80" fill="none" stroke="{INK}" stroke-width="10" stroke-linecap="round"/>'
                f'<rect x="158" y="10" width="24" height="30" rx="6" fill="{BARK}" stroke="{INK}" stroke-width="8"/>'
                + marks[shape].format(p=PAPER, i=INK))


def chest():
    return icon(f'<rect x="34" y="112" width="188" height="112" rx="16" fill="{CLAY}" stroke="{INK}" stroke-width="12"/>'
                f'<path d="M 34 120 C 34 66 70 46 128 46 C 186 46 222 66 222 120 Z" fill="{BARK}" stroke="{INK}" '
                f'stroke-width="12" stroke-linejoin="round"/>'
                f'<rect x="108" y="100" width="40" height="54" rx="10" fill="{HINT}" stroke="{INK}" stroke-width="10"/>'
                f'<circle cx="128" cy="128" r="8" fill="{INK}"/>'
                f'<text x="196" y="96" font-family="NanumSquareRound" font-weight="bold" font-size="96" fill="{PAPER}" '
                f'stroke="{INK}" stroke-width="8" paint-order="stroke" text-anchor="middle">?</text>')


def draw(root):
    """Writes every sprite under root (the content root); returns their names."""
    out = os.path.join(root, prefabkit.SPRITES, FOLDER)
    os.makedirs(out, exist_ok=True)

    def put(name, text, border=None, base="#FFFFFF"):
        prefabkit.render(text, os.path.join(out, name + ".png"), border)
        BASE_COLOUR[FOLDER + name] = base

    m = 2 * SHADOW
    # Panels: radius 43 px (bars, cards), 32 px (chips, slot cards), 75 px (popups); in the
    # picture twice that, and the border covers the corner and the shadow's room.
    put("Panel43", shadowed_box(300, 300, 86), (86 + m, 86 + m + 6, 86 + m, 86 + m))
    put("Panel32", shadowed_box(200, 200, 64), (64 + m, 64 + m + 6, 64 + m, 64 + m))
    put("Popup", shadowed_box(420, 420, 150, "#FFFFFF", "#DADADA", 8), (150 + m, 150 + m + 6, 150 + m, 150 + m))
    # Buttons: white, so the tint gives the colour, with a darker band below (raised) and a
    # soft light along the top.
    put("Button", shadowed_box(300, 300, 86, depth=14), (86 + m, 86 + m + 14, 86 + m, 86 + m))
    put("ButtonRound", shadowed_circle(320))
    # The zoom slider: a track, its fill and a knob.
    put("Track", pill(96, 240, 48, "#FFFFFF"), (48, 48, 48, 48))
    put("Knob", shadowed_circle(176, PAPER, depth=10), None, PAPER)
    # Pictures.
    put("Pause", pause())
    put("Play", play())
    put("Tick", tick())
    put("Unknown", unknown())
    put("Disc", icon(f'<circle cx="128" cy="128" r="124" fill="#FFFFFF"/>'))
    put("Bulb", bulb())
    put("Reset", circular_arrow())
    put("ZoomIn", magnifier("+"))
    put("ZoomOut", magnifier("-"))
    put("Star", star(True))
    put("StarEmpty", star(False))
    put("Found", completion())
    put("Cross", cross())
    put("ArrowRight", arrow(1))
    put("ArrowLeft", arrow(-1))
    put("Stages", grid())
    put("Clock", clock())
    put("Tap", hand())
    put("Chest", chest())
    for (name, colour), shape in zip(POT_COLOURS.items(), ("circle", "triangle", "square")):
        put("Pot" + name, paint_pot(colour, shape))
    return sorted(BASE_COLOUR)


def pill(w, h, r, fill):
    return svg(w, h, f'<rect x="0" y="0" width="{w}" height="{h}" rx="{r}" fill="{fill}"/>')
