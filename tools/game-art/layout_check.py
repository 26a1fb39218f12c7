"""Checks a written interface prefab the way a child meets it, on canvases of several shapes:
every button and slider at least 160 px (its visible shape) with 24 px between the tap areas of
those shown together, none in the
bottom tenth or off the canvas, text at least 43 px that fits its box, and text and
background of at least 4.5:1 contrast. Sizes are reference pixels; the canvas is scaled to
fit (the Expand match of the scene's scaler), so a screen's tenth is a tenth of the canvas.

The rectangles follow docs/prefab-format.md: anchors, pivot, anchored position and size."""
import re
import struct

TARGET, GAP, MIN_TEXT, CONTRAST = 160, 24, 43, 4.5
# Captions of buttons and titles of popups must not wrap.
SINGLE_LINE = ("Label", "Title")
LINE = 1.15  # a line's height for its font size (NanumSquareRound: 1.135 em)
INTERACTIVE = ("Engine.UI.Button", "Engine.UI.Slider")


def canvas_for(width, height, ref=(1920, 1080)):
    scale = min(width / ref[0], height / ref[1])
    return width / scale, height / scale


def hex_colour(text):
    text = text.lstrip("#")
    r, g, b = (int(text[i:i + 2], 16) / 255 for i in (0, 2, 4))
    a = int(text[6:8], 16) / 255 if len(text) == 8 else 1.0
    return r, g, b, a


def luminance(rgb):
    def lin(c):
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (lin(c) for c in rgb[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def component(n, type_name):
    for c in n.get("components", []):
        if c["type"] == type_name:
            return c
    return None


def place(n, parent):
    """The node's rectangle (x0, y0, x1, y1, y up) inside the parent's."""
    rt = component(n, "Engine.UI.RectTransform")
    if rt is None:
        return parent
    f = rt["fields"]
    px0, py0, px1, py1 = parent
    pw, ph = px1 - px0, py1 - py0
    amin, amax = f.get("anchorMin", [0.5, 0.5]), f.get("anchorMax", [0.5, 0.5])
    pivot, pos, size = f.get("pivot", [0.5, 0.5]), f.get("anchoredPosition", [0, 0]), f.get("sizeDelta", [100, 100])
    ax0, ay0 = px0 + amin[0] * pw, py0 + amin[1] * ph
    ax1, ay1 = px0 + amax[0] * pw, py0 + amax[1] * ph
    w, h = ax1 - ax0 + size[0], ay1 - ay0 + size[1]
    cx = ax0 + (ax1 - ax0) * pivot[0] + pos[0]
    cy = ay0 + (ay1 - ay0) * pivot[1] + pos[1]
    return cx - pivot[0] * w, cy - pivot[1] * h, cx + (1 - pivot[0]) * w, cy + (1 - pivot[1]) * h


FONTS = {False: "/usr/share/fonts/truetype/nanum/NanumSquareRoundR.ttf",
         True: "/usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf"}  # the engine's default faces
_advances = {}


def advances(path):
    """Advance widths in em by character, from the font's cmap (format 12, else 4) and hmtx;
    None when the font is not installed."""
    if path in _advances:
        return _advances[path]
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        _advances[path] = None
        return None

    def u16(at):
        return struct.unpack(">H", data[at:at + 2])[0]

    tables = {}
    for i in range(u16(4)):
        tag, _, offset, _ = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag] = offset
    em = u16(tables[b"head"] + 18)
    metrics = u16(tables[b"hhea"] + 34)
    widths = [u16(tables[b"hmtx"] + 4 * g) for g in range(metrics)]
    cmap = tables[b"cmap"]
    subtables = {}
    for i in range(u16(cmap + 2)):
        platform, encoding, offset = struct.unpack(">HHI", data[cmap + 4 + 8 * i:cmap + 12 + 8 * i])
        subtables[(platform, encoding, u16(cmap + offset))] = cmap + offset
    glyphs = {}
    if (3, 10, 12) in subtables:
        sub = subtables[(3, 10, 12)]
        for k in range(struct.unpack(">I", data[sub + 12:sub + 16])[0]):
            first, last, glyph = struct.unpack(">III", data[sub + 16 + 12 * k:sub + 28 + 12 * k])
            for c in range(first, last + 1):
                glyphs[c] = glyph + c - first
    elif (3, 1, 4) in subtables:
        sub = subtables[(3, 1, 4)]
        segs = u16(sub + 6) // 2
        ends, starts_at = sub + 14, sub + 16 + 2 * segs
        deltas_at, ranges_at = starts_at + 2 * segs, starts_at + 4 * segs
        for k in range(segs):
            start, end = u16(starts_at + 2 * k), u16(ends + 2 * k)
            delta = struct.unpack(">h", data[deltas_at + 2 * k:deltas_at + 2 * k + 2])[0]
            offset = u16(ranges_at + 2 * k)
            for c in range(start, min(end, 0xFFFE) + 1):
                if offset == 0:
                    glyphs[c] = (c + delta) & 0xFFFF
                else:
                    g = u16(ranges_at + 2 * k + offset + 2 * (c - start))
                    glyphs[c] = (g + delta) & 0xFFFF if g else 0
    table = {c: widths[min(g, metrics - 1)] / em for c, g in glyphs.items()}
    _advances[path] = table
    return table


def text_width(s, size, bold):
    """The drawn width of the text's longest line in the engine's font (rich-text tags
    dropped); an estimate where the font is not installed."""
    s = re.sub(r"<[^>]*>", "", s)
    table = advances(FONTS[bold])
    if table is not None:
        return max(sum(table.get(ord(ch), 1.0) for ch in line) for line in s.split("\n")) * size
    w = 0.0
    for ch in s:
        if "\uac00" <= ch <= "\ud7a3":
            w += 0.92
        elif ch == " ":
            w += 0.28
        elif ch.isdigit() or ch.isalpha():
            w += 0.60
        else:
            w += 0.36
    return w * size * (1.04 if bold else 1.0)


class Checker:
    """`shadowed` maps a sprite to the margin its rectangle keeps round the visible shape;
    `base` maps a sprite to its own colour (white where missing); `samples` maps node ids to
    the longest text the game writes there."""

    def __init__(self, shadowed, base, samples):
        self.shadowed, self.base, self.samples = shadowed, base, samples
        self.problems = []

    def visible(self, n, r):
        img = component(n, "Engine.UI.Image")
        if img and "sprite" in img["fields"]:
            m = self.shadowed.get(img["fields"]["sprite"]["$asset"].split("Sprites/", 1)[-1], 0)
            return r[0] + m, r[1] + m, r[2] - m, r[3] - m
        return r

    def background(self, n):
        img = component(n, "Engine.UI.Image")
        if not img:
            return None
        f = img["fields"]
        tint = hex_colour(f.get("color", "#FFFFFF"))
        if tint[3] < 0.9:
            return None
        sprite = f.get("sprite", {}).get("$asset", "").split("Sprites/", 1)[-1]
        if sprite and sprite not in self.base:
            return None  # a picture, not a plain surface
        base = hex_colour(self.base.get(sprite, "#FFFFFF"))
        return tuple(t * b for t, b in zip(tint[:3], base[:3]))

    def check(self, root, canvases, screens):
        """`screens`: name -> function(node) telling whether a node shows on that screen
        (inactive nodes are left out by the walk unless the function takes them)."""
        for cw, ch in canvases:
            for screen, shows in screens.items():
                targets = []
                self.walk(root, (0, 0, cw, ch), shows, None, targets, f"{screen} at {cw:.0f}x{ch:.0f}", ch, True)
                for i, (a, ra) in enumerate(targets):
                    for b, rb in targets[i + 1:]:
                        gx = max(rb[0] - ra[2], ra[0] - rb[2])
                        gy = max(rb[1] - ra[3], ra[1] - rb[3])
                        if max(gx, gy) < GAP - 0.01:
                            self.problems.append(f"{screen} at {cw:.0f}x{ch:.0f}: '{a}' and '{b}' are {max(gx, gy):.0f} px apart")
        return self.problems

    def walk(self, n, parent, shows, bg, targets, where, ch, top):
        if not top and not shows(n):
            return
        r = place(n, parent)
        vis = self.visible(n, r)
        name = n["name"]
        if any(component(n, t) for t in INTERACTIVE):
            w, h = vis[2] - vis[0], vis[3] - vis[1]
            if min(w, h) < TARGET - 0.01:
                self.problems.append(f"{where}: '{name}' is {w:.0f}x{h:.0f}, under {TARGET} px")
            if vis[1] < ch * 0.1 - 0.01:
                self.problems.append(f"{where}: '{name}' reaches {vis[1]:.0f} px from the bottom, in the bottom tenth")
            if vis[0] < -0.01 or vis[3] > ch + 0.01 or vis[1] < -0.01:
                self.problems.append(f"{where}: '{name}' is off the canvas")
            # Gaps count between tap areas, which are the whole rectangles, shadow included.
            targets.append((name, r))
        here = self.background(n)
        if here is not None:
            bg = here
        t = component(n, "Engine.UI.Text")
        if t:
            f = t["fields"]
            size = f.get("fontSize", 14)
            if size < MIN_TEXT:
                self.problems.append(f"{where}: text '{name}' is {size} px")
            colour = hex_colour(f.get("color", "#000000"))
            if bg is not None and contrast(colour, bg) < CONTRAST:
                self.problems.append(f"{where}: text '{name}' has contrast {contrast(colour, bg):.1f}:1")
            sample = self.samples.get(n.get("id"), f.get("text", ""))
            w, h = r[2] - r[0], r[3] - r[1]
            # A line taller than its box is cut off whole unless the text may overflow.
            if f.get("verticalOverflow") != "Overflow" and h < size * LINE - 0.01:
                self.problems.append(f"{where}: text '{name}' is {h:.0f} px tall, under one line of {size} px")
            lines = max(1, int(h // (size * max(1.0, f.get("lineSpacing", 1.0)) * LINE)))
            if name in SINGLE_LINE:
                lines = 1
            if text_width(sample, size, f.get("fontStyle") == "Bold") > w * lines + 0.01:
                self.problems.append(f"{where}: text '{name}' ({sample!r}) does not fit {w:.0f}x{h:.0f}")
        for c in n.get("children", []):
            self.walk(c, r, shows, bg, targets, where, ch, False)
