"""Building blocks for the interface prefabs our content scripts write (tools/ui-art,
tools/gui-art, tools/server-art): rectangles, images, texts and nodes in the prefab JSON
form of docs/prefab-format.md, and SVG pictures rasterised with rsvg-convert.

Sizes are pixels of the 1920x1080 reference canvas."""
import os
import struct
import subprocess
import tempfile
import zlib

SPRITES = "01. Gui/Sprites/"
INK = "#26242E"


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"type": "Engine.UI.RectTransform",
            "fields": {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min), "pivot": list(pivot),
                       "anchoredPosition": list(pos), "sizeDelta": list(size)}}


def stretch(margin=0):
    return rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-2 * margin, -2 * margin))


def image(sprite=None, colour="#FFFFFF", sliced=False, raycast=True, **extra):
    fields = {"color": colour, "raycastTarget": raycast}
    if sprite:
        fields["sprite"] = {"$asset": SPRITES + sprite}
    if sliced:
        fields.update({"type": "Sliced", "pixelsPerUnitMultiplier": 2})
    fields.update(extra)
    return {"type": "Engine.UI.Image", "fields": fields}


def text(value, size=54, colour=INK, align="MiddleCenter", bold=False, spacing=1.0):
    return {"type": "Engine.UI.Text",
            "fields": {"text": value, "fontSize": size, "color": colour, "alignment": align, "raycastTarget": False,
                       "fontStyle": "Bold" if bold else "Normal", "lineSpacing": spacing}}


def ref(id_):
    """A reference to a node or component of the same document, by its id."""
    return {"$ref": id_}


def comp(type_, fields=None, id_=None):
    """A component of the type, with its fields and an id for references."""
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    if id_:
        c["id"] = id_
    return c


def node(name, components, children=None, id=None, active=True):
    n = {"name": name, "components": components}
    if id:
        n["id"] = id
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    return n


def with_nine_slice(png, border):
    """The PNG with a "nine-slice" tEXt chunk ("left bottom right top" in pixels) right after
    IHDR (8-byte signature + 25-byte IHDR chunk), which the engine's sprite loader reads."""
    data = b"nine-slice\0" + " ".join(str(b) for b in border).encode()
    chunk = b"tEXt" + data
    packed = struct.pack(">I", len(data)) + chunk + struct.pack(">I", zlib.crc32(chunk) & 0xFFFFFFFF)
    return png[:33] + packed + png[33:]


def render(svg_text, png_path, border=None):
    """Rasterises an SVG document into a PNG file; `border` makes it a nine-slice sprite."""
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(svg_text)
        path = f.name
    try:
        png = subprocess.run(["rsvg-convert", path], check=True, capture_output=True).stdout
    finally:
        os.unlink(path)
    if border:
        png = with_nine_slice(png, border)
    with open(png_path, "wb") as f:
        f.write(png)
