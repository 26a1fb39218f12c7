#!/usr/bin/env python3
"""Draws the framework's marker sprites (O, X and the matched-pair mark: shapes in the
colour-blind-safe marker colours with a white halo and an ink edge) and writes the window and
marker templates: the message box and the loading window under "01. Gui/Prefabs/", and the
markers Hud_O, Hud_X and Hud_Succeed under "01. Gui/03. HeadUpDisplay/"; and the showcase's
corner of windows and markers, Showcase/Windows.prefab.
Sizes are pixels of the 1920x1080 reference canvas; sprites are drawn at twice that.

    python3 tools/gui-art/make_gui.py [content root]
"""
import json
import os
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../content/Resources")
GUI = "01. Gui/"
SPRITES = GUI + "Sprites/"
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../prefab-kit"))
import prefabkit  # noqa: E402
from prefabkit import image, node, rect, stretch, text  # noqa: E402


def render(name, svg_text):
    prefabkit.render(svg_text, os.path.join(ROOT, SPRITES, name + ".png"))
INK, PAPER, BONE = "#26242E", "#FFFDF8", "#F5EBD7"
FOUND, WRONG, HINT, SELECTED = "#009E73", "#D55E00", "#E69F00", "#0072B2"
JUNGLE, CLAY = "#2F7A4D", "#C9713F"
# Clay darkened until paper-coloured text on it reads at 5.8:1 (clay itself gives 3.5:1).
RUST = "#A34A1F"


# ---- sprites -----------------------------------------------------------------------------

def svg(size, body):
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 {size} {size}">{body}</svg>'


def stroked(shape, colour, width, halo=14, edge=6):
    """The shape three times: ink edge, white halo, colour, so it reads on any background."""
    out = []
    for c, w in ((INK, width + 2 * halo + 2 * edge), (PAPER, width + 2 * halo), (colour, width)):
        out.append(shape.format(c=c, w=w))
    return "".join(out)


def marker_o(size=400):
    ring = '<circle cx="200" cy="200" r="130" fill="none" stroke="{c}" stroke-width="{w}"/>'
    return svg(size, stroked(ring, FOUND, 60))


def marker_x(size=400):
    cross = ('<path d="M 95 95 L 305 305 M 305 95 L 95 305" fill="none" stroke="{c}" stroke-width="{w}" '
             'stroke-linecap="round"/>')
    return svg(size, stroked(cross, WRONG, 64))


def star(cx, cy, r):
    import math
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append(f"{cx + rr * math.cos(a):.1f},{cy + rr * math.sin(a):.1f}")
    return " ".join(pts)


def marker_succeed(size=400):
    ring = '<circle cx="200" cy="212" r="118" fill="none" stroke="{c}" stroke-width="{w}"/>'
    check = ('<path d="M 140 215 L 185 260 L 265 170" fill="none" stroke="{c}" stroke-width="{w}" '
             'stroke-linecap="round" stroke-linejoin="round"/>')
    body = stroked(ring, FOUND, 52) + stroked(check, FOUND, 40, halo=10, edge=5)
    for cx, cy, r in ((330, 70, 52), (70, 110, 34)):
        poly = f'<polygon points="{star(cx, cy, r)}" fill="{{c}}" stroke="{{c}}" stroke-width="{{w}}" stroke-linejoin="round"/>'
        body += stroked(poly, HINT, 6, halo=8, edge=5)
    return svg(size, body)




# ---- templates ---------------------------------------------------------------------------











def button(name, caption, pos, colour, target, method, id):
    # Primary buttons 340x160: above the 160 px touch minimum, 60 px apart, so that OK (shown
    # alone) never lies under Yes or No.
    return node(name, [rect((0.5, 0), None, (0.5, 0), pos, (340, 160)), image("Button", colour, sliced=True),
                       {"type": "Engine.UI.Button", "fields": {"onClick": [{"target": {"$ref": target}, "method": method}]}}],
                [node("Label", [stretch(), text(caption, 60, PAPER, bold=True)])], id=id)


def appear(seconds, start, hold=-1.0, fade=0.2):
    # Ease 7 is the out-cubic curve, the house's standard ease.
    return {"type": "Kvo.KHudAppearMotion", "fields": {"_appearSeconds": seconds, "_appearFrom": start,
                                                       "_holdSeconds": hold, "_fadeSeconds": fade, "_ease": 7}}


def message_box():
    # The panel opens from 90 % over 300 ms; the backdrop is simply there.
    panel = node("Panel", [rect(size=(1240, 640)), image("Panel", BONE, sliced=True), appear(0.3, 0.9)], [
        node("Message", [rect((0, 1), (1, 1), (0.5, 1), (0, -70), (-140, 330)), text("", 54, INK, spacing=1.5)], id="message"),
        button("Yes", "예", (-400, 70), JUNGLE, "box", "OnClick_Yes", "yes"),
        button("No", "아니요", (400, 70), RUST, "box", "OnClick_No", "no"),
        button("OK", "확인", (0, 70), SELECTED, "box", "OnClick_OK", "ok"),
    ])
    # The dimmed backdrop takes every tap, so nothing behind the box can be pressed.
    return node("KWindow_MessageBox", [stretch(), image(colour="#26242E8C"),
                                       {"type": "Kvo.KWindow_MessageBox",
                                        "fields": {"_message": {"$ref": "message"}, "_button_yes": {"$ref": "yes"},
                                                   "_button_no": {"$ref": "no"}, "_button_ok": {"$ref": "ok"}}}],
                [panel], id="box")


def loading():
    slider = node("Progress", [rect((0.5, 0.5), None, (0.5, 0.5), (0, -150), (1200, 64)), image(colour="#FFFFFF00", raycast=False),
                               {"type": "Engine.UI.Slider", "fields": {"interactable": False, "transition": "None",
                                                                       "fillRect": {"$ref": "fill"}}}],
                  [node("Track", [stretch(), image("SliderTrack", sliced=True, raycast=False)]),
                   node("Fill", [rect((0, 0), (0, 1), (0, 0.5), (0, 0), (0, 0)), image("SliderFill", sliced=True, raycast=False)], id="fill")],
                  id="slider")
    return node("KWindow_Loading", [stretch(), image(colour=BONE),
                                    {"type": "Kvo.KWindow_Loading",
                                     "fields": {"LoadingSlider": {"$ref": "slider"}, "LoadingPercent": {"$ref": "percent"}}}], [
        node("Picture", [rect(pos=(0, 170), size=(300, 300)), image("Sauropod", raycast=False, preserveAspect=True)]),
        node("Title", [rect(pos=(0, -40), size=(1200, 110)), text("불러오고 있어요", 75, INK, bold=True)]),
        slider,
        node("Percent", [rect(pos=(0, -250), size=(400, 90)), text("0 %", 54, INK)], id="percent"),
    ])


def hud(name, sprite, size, offset, motion):
    return node(name, [rect(size=(size, size)), image(sprite, raycast=False, preserveAspect=True),
                       {"type": "Kvo.KHeadUpDisplay", "fields": {"_billboardType": "CameraLook", "_offsetYPos": offset}},
                       motion])


def canvas(order):
    return [{"type": "Engine.UI.RectTransform"}, {"type": "Engine.UI.Canvas", "fields": {"sortingOrder": order}},
            {"type": "Engine.UI.CanvasScaler", "fields": {"referenceResolution": [1920, 1080], "screenMatchMode": "Expand"}}]


def showcase():
    def side_button(name, caption, y, colour, method):
        # A column at the right edge, clear of the interface panels and away from the bottom
        # where wrists rest; 24 px apart.
        return node(name, [rect((1, 1), None, (1, 1), (-40, y), (380, 160)), image("Button", colour, sliced=True),
                           {"type": "Engine.UI.Button", "fields": {"onClick": [{"target": {"$ref": "showcase"}, "method": method}]}}],
                    [node("Label", [stretch(), text(caption, 54, PAPER, bold=True)])])
    answer = node("Answer", [rect((1, 1), None, (1, 1), (-40, -592), (380, 110)), image("Card", PAPER, sliced=True, raycast=False)],
                  [node("Text", [stretch(20), text("대답을 기다려요", 43, INK)], id="answer")])
    fade = node("Fade", [stretch(), image(colour="#000000FF")], id="fade", active=False)
    # Three layers in the order the house draws them: the markers over the room (under the
    # interface panels), the corner's buttons, then the windows and the fade over everything.
    return node("Windows", [
        {"type": "Kvo.KWindowManager", "fields": {"BaseCanvas": {"$ref": "popups"}, "_fade_image": {"$ref": "fade"}}},
        {"type": "Kvo.KHeadUpDisplayManager", "fields": {"_defaultCanvas": {"$ref": "markers"},
                                                         "_templatePrefix": GUI + "03. HeadUpDisplay/"}},
        {"type": "Kvo.KPresentationShowcase", "id": "showcase",
         "fields": {"FoundTarget": "Apple", "WrongTarget": "Grapes", "AnswerText": {"$ref": "answer"}}},
    ], [
        node("Input", [{"type": "Kvo.KInputSystem"}]),
        node("Markers", canvas(-1), id="markers"),
        node("Corner", canvas(5), [
            side_button("OpenLoading", "불러오기", -40, SELECTED, "OnClickOpenLoading"),
            side_button("Ask", "물어보기", -224, JUNGLE, "OnClickAsk"),
            side_button("Fade", "화면 전환", -408, RUST, "OnClickFade"),
            answer], id="corner"),
        node("Popups", canvas(20), [fade], id="popups"),
    ], id="windows")


def write(path, root):
    full = os.path.join(ROOT, path + ".prefab")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        json.dump({"version": 1, "root": root}, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    render("Marker_O", marker_o())
    render("Marker_X", marker_x())
    render("Marker_Succeed", marker_succeed())
    write(GUI + "Prefabs/KWindow_MessageBox", message_box())
    write(GUI + "Prefabs/KWindow_Loading", loading())
    hud_dir = GUI + "03. HeadUpDisplay/"
    # Found: the O scales in over 200 ms and stays; wrong: the X is in within 150 ms, holds
    # 600 ms and fades over 200 ms, with no shake.
    write(hud_dir + "Hud_O", hud("Hud_O", "Marker_O", 200, 0.4, appear(0.2, 0.0)))
    write(hud_dir + "Hud_X", hud("Hud_X", "Marker_X", 200, 0.4, appear(0.15, 0.0, hold=0.6, fade=0.2)))
    write(hud_dir + "Hud_Succeed", hud("Hud_Succeed", "Marker_Succeed", 220, 0.4, appear(0.2, 0.0)))
    write("Showcase/Windows", showcase())


if __name__ == "__main__":
    main()
