#!/usr/bin/env python3
"""Writes the showcase interface, content/Resources/Showcase/Interface.prefab: a panel with a
title, a paragraph, a button that opens a second panel, a slider, a toggle and a text field
(with an on-screen Korean keyboard on a layer above the rest), and a scroll list of 50
dinosaurs, each under a picture of its kind.
Sizes are pixels of the 1920x1080 reference canvas.

    python3 tools/ui-art/make_showcase.py [output file]
"""
import json
import os
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../content/Resources/Showcase/Interface.prefab")
SPRITES = "01. Gui/Sprites/"
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../prefab-kit"))
from prefabkit import image, node, rect, stretch  # noqa: E402
BONE, INK, PAPER, FERN, HINT, SELECTED = "#F5EBD7", "#26242E", "#FFFDF8", "#6AAA4B", "#E69F00", "#0072B2"
# Paper-coloured captions need 4.5:1 under them: jungle (5.2:1) for the primary button, a slate
# (5.8:1) for the keyboard key and a darker vermilion (5.3:1) for closing; fern and stone,
# the first tries, give 2.8:1. The placeholder's grey reads at 5.1:1 on paper.
JUNGLE, SLATE, CLOSE, HINT_GREY = "#2F7A4D", "#5B6673", "#B34A00", "#696C78"

# The list's pictures are the two dinosaur icons, so every name is of a dinosaur that looks like
# its picture: long-necked sauropods and horned ceratopsians.
SAUROPODS = ["브라키오사우루스", "디플로도쿠스", "아파토사우루스", "브론토사우루스", "마멘키사우루스", "카마라사우루스",
             "아르젠티노사우루스", "바로사우루스", "살타사우루스", "티타노사우루스", "에우로파사우루스", "암펠로사우루스",
             "디크라이오사우루스"]
CERATOPSIANS = ["트리케라톱스", "프로토케라톱스", "스티라코사우루스", "센트로사우루스", "카스모사우루스", "토로사우루스",
                "펜타케라톱스", "파키리노사우루스", "코스모케라톱스", "에이니오사우루스", "아케로사우루스", "나수토케라톱스"]

# The 1920x1080 reference is shared with the showcase's corner of windows, whose buttons take
# the right edge (x 1500 to 1880): the panels keep to x 40 to 1476 and, since a control must stay
# out of the bottom tenth (108 px), their controls to y 120 and above. Positions are from the
# canvas centre.


def text(value, size=54, colour=INK, align="UpperLeft", bold=False, spacing=1.0):
    return {"type": "Engine.UI.Text",
            "fields": {"text": value, "fontSize": size, "color": colour, "alignment": align, "raycastTarget": False,
                       "fontStyle": "Bold" if bold else "Normal", "lineSpacing": spacing}}


def fit(component, smallest):
    """Long names shrink to one line instead of wrapping."""
    component["fields"].update({"resizeTextForBestFit": True, "resizeTextMinSize": smallest, "horizontalOverflow": "Overflow",
                                "resizeTextMaxSize": component["fields"]["fontSize"]})
    return component


def label(name, value, size=54, colour=INK, align="MiddleCenter", bold=False):
    return node(name, [stretch(), text(value, size, colour, align, bold)])


def corner(x, y, w, h):
    """A rectangle placed by its lower-left corner in its parent's lower-left corner."""
    return rect((0, 0), None, (0, 0), (x, y), (w, h))


def button(name, caption, place, target, method, colour=JUNGLE, id=None):
    return node(name, [place, image("Button", colour, sliced=True),
                       {"type": "Engine.UI.Button", "fields": {"onClick": [{"target": {"$ref": target}, "method": method}]}}],
                [label("Label", caption, 54, PAPER, bold=True)], id=id)


def main_panel():
    # Rows from the bottom, 160 px tall and 24 px apart: the name field and the keyboard key,
    # the hints toggle and the "more" button, the volume slider; then the paragraph and title.
    paragraph = "공룡은 아주 옛날에 살았어요. 나무보다 큰 공룡도 있었어요."
    bar = node("Bar", [rect((0, 0.5), (1, 0.5), (0.5, 0.5), (0, 0), (0, 64))], [
        node("Track", [stretch(), image("SliderTrack", sliced=True, raycast=False)]),
        node("Fill", [rect((0, 0), (0.6, 1), (0, 0.5), (0, 0), (0, 0)), image("SliderFill", sliced=True, raycast=False)], id="volumeFill"),
        node("Handle", [rect((0.6, 0), (0.6, 1), (0.5, 0.5), (0, 0), (96, 32)), image("Handle", raycast=False)], id="volumeHandle")])
    # The slider takes taps over its whole 160 px row, not just the 64 px bar.
    slider = node("Volume", [corner(204, 448, 616, 160), image(colour="#FFFFFF00"),
                             {"type": "Engine.UI.Slider", "fields": {"value": 0.6, "fillRect": {"$ref": "volumeFill"},
                                                                     "handleRect": {"$ref": "volumeHandle"}}}], [bar])
    volume_label = node("VolumeLabel", [corner(40, 448, 150, 160), text("소리", 54, INK, "MiddleLeft")])
    toggle = node("Hints", [corner(40, 264, 390, 160), image(colour="#FFFFFF00"),
                            {"type": "Engine.UI.Toggle", "fields": {"isOn": True, "graphic": {"$ref": "hintCheck"},
                                                                    "pressedScale": 1}}],
                  [node("Box", [rect((0, 0.5), None, (0, 0.5), (0, 0), (110, 110)), image("ToggleBox", sliced=True, raycast=False)],
                        [node("Check", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 0), (96, 96)), image("Check", raycast=False)], id="hintCheck")]),
                   node("Caption", [rect((0, 0.5), None, (0, 0.5), (134, 0), (256, 90)), text("힌트 보기", 54, INK, "MiddleLeft")])])
    more = button("OpenButton", "더 알아보기", corner(454, 264, 366, 160), "eggSwitch", "Show")
    field = node("NameField", [corner(40, 80, 560, 160), image("Card", PAPER, sliced=True),
                               {"type": "Engine.UI.InputField", "fields": {"characterLimit": 12, "textComponent": {"$ref": "nameText"},
                                                                           "placeholder": {"$ref": "namePlaceholder"}}}],
                 [node("Placeholder", [stretch(30), text("이름을 써 보세요", 54, HINT_GREY, "MiddleLeft")], id="namePlaceholder"),
                  node("Text", [stretch(30), text("", 54, INK, "MiddleLeft")], id="nameText")], id="nameField")
    keys = button("KeyboardButton", "자판", corner(624, 80, 196, 160), "keyboardSwitch", "Flip", SLATE)
    return node("MainPanel", [rect((0.5, 0.5), None, (0.5, 0.5), (-490, 0), (860, 1000)), image("Panel", BONE, sliced=True)], [
        node("Title", [corner(40, 880, 780, 90), text("공룡 친구들", 75, INK, "MiddleCenter", True)]),
        node("Paragraph", [corner(40, 650, 780, 220), text(paragraph, 54, INK, "UpperLeft", spacing=1.5)]),
        volume_label, slider, toggle, more, field, keys])


def list_panel():
    # Slots as the house draws them: the picture first, the name below.
    rows = []
    for i in range(50):
        kind = i % 2
        names = SAUROPODS if kind == 0 else CERATOPSIANS
        name = names[(i // 2) % len(names)]
        rows.append(node(f"Row{i + 1:02d}", [rect(size=(452, 230)), image("Card", PAPER, sliced=True)], [
            node("Picture", [rect((0.5, 1), None, (0.5, 1), (0, -14), (140, 140)),
                             image("Sauropod" if kind == 0 else "Horned", raycast=False, preserveAspect=True)]),
            node("Name", [rect((0, 0), (1, 0), (0.5, 0), (0, 12), (-32, 70)), fit(text(name, 54, INK, "MiddleCenter"), 43)])]))
    content = node("Content", [rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 0)),
                               {"type": "Engine.UI.VerticalLayoutGroup", "fields": {"spacing": 16, "padding": {"left": 20, "right": 20, "top": 20, "bottom": 20},
                                                                                   "childControlWidth": True, "childAlignment": "UpperCenter"}},
                               {"type": "Engine.UI.ContentSizeFitter", "fields": {"verticalFit": "PreferredSize"}}], rows, id="listContent")
    viewport = node("Viewport", [stretch(30), image(colour="#FFFFFF00"), {"type": "Engine.UI.RectMask"},
                                 {"type": "Engine.UI.ScrollRect", "fields": {"content": {"$ref": "listContent"}, "movementType": "Elastic"}}],
                    [content])
    # x 924 to 1476, y 90 to 1040: the list scrolls from 120 px up.
    return node("ListPanel", [rect((0.5, 0.5), None, (0.5, 0.5), (240, 25), (552, 950)), image("Panel", BONE, sliced=True)], [viewport])


def egg_panel():
    words = "공룡은 알에서 태어났어요. 알은 생각보다 작았어요. 아기 공룡은 무럭무럭 자랐을까요?"
    # Centred over the panels, not the screen, so the corner's buttons stay clear of it.
    return node("EggPanel", [rect((0.5, 0.5), None, (0.5, 0.5), (-202, 0), (1100, 700)), image("Panel", BONE, sliced=True),
                             {"type": "Engine.UI.CanvasGroup"}], [
        node("Picture", [rect((0, 0.5), None, (0, 0.5), (70, 40), (300, 300)), image("Egg", raycast=False, preserveAspect=True)]),
        node("Title", [rect((0, 1), (1, 1), (0.5, 1), (0, -50), (-120, 100)), text("공룡 알", 75, INK, "MiddleCenter", True)]),
        node("Words", [rect((0, 1), (1, 1), (0, 1), (380, -160), (-420, 320)), text(words, 54, INK, "UpperLeft", spacing=1.5)]),
        button("CloseButton", "닫기", rect((0.5, 0), None, (0.5, 0), (0, 40), (360, 160)), "eggSwitch", "Hide", CLOSE),
    ], id="eggPanel", active=False)


def keyboard():
    # At the top, so the field it types into (at the bottom of the main panel) stays in sight;
    # on a layer of its own above the corner's buttons, which it covers while it is open.
    # 1864x760 is what the engine's keys need: ten 160 px keys a row, 24 px apart.
    return node("Keyboard", [rect((0.5, 1), None, (0.5, 1), (0, -10), (1864, 760)), image("Panel", BONE, sliced=True),
                             {"type": "Engine.UI.KoreanKeyboard", "fields": {"target": {"$ref": "nameField"}, "buildKeys": True,
                                                                             "keySprite": {"$asset": SPRITES + "Button"}}}],
                id="keyboard", active=False)


def canvas(order):
    return [{"type": "Engine.UI.RectTransform"}, {"type": "Engine.UI.Canvas", "fields": {"sortingOrder": order}},
            {"type": "Engine.UI.CanvasScaler", "fields": {"referenceResolution": [1920, 1080], "screenMatchMode": "Expand"}}]


def main():
    root = node("Interface", [{"type": "Engine.UI.ShowHide", "id": "eggSwitch", "fields": {"target": {"$ref": "eggPanel"}}}], [
        node("EventSystem", [{"type": "Engine.UI.EventSystem"}]),
        node("Panels", canvas(0), [main_panel(), list_panel(), egg_panel()]),
        node("KeyboardLayer", canvas(10), [keyboard()]),
        node("KeyboardSwitch", [{"type": "Engine.UI.ShowHide", "fields": {"target": {"$ref": "keyboard"}}}], id="keyboardSwitch")])
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w", encoding="utf-8") as f:
        json.dump({"version": 1, "root": root}, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
