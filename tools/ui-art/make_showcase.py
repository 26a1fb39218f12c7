#!/usr/bin/env python3
"""Writes the showcase interface, content/Resources/Showcase/Interface.prefab: a panel with a
title, a paragraph, a button that opens a second panel, a slider, a toggle and a text field
(with an on-screen Korean keyboard), and a scroll list of 50 dinosaurs with pictures.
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

DINOSAURS = ["티라노사우루스", "트리케라톱스", "브라키오사우루스", "스테고사우루스", "벨로키랍토르", "안킬로사우루스",
             "파라사우롤로푸스", "프테라노돈", "디플로도쿠스", "스피노사우루스", "코리토사우루스", "파키케팔로사우루스"]
ICONS = ["Sauropod", "Horned", "Egg", "Leaf", "Bone", "Footprint"]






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


def button(name, caption, pos, size, target, method, colour=FERN, anchor=(0.5, 0.5), pivot=(0.5, 0.5), id=None):
    return node(name, [rect(anchor, None, pivot, pos, size), image("Button", colour, sliced=True),
                       {"type": "Engine.UI.Button", "fields": {"onClick": [{"target": {"$ref": target}, "method": method}]}}],
                [label("Label", caption, 54, PAPER, bold=True)], id=id)


def main_panel():
    paragraph = "공룡은 아주 오래전에 살았어요. 어떤 공룡은 나무보다 키가 컸어요."
    slider = node("Volume", [rect((0.5, 1), None, (0.5, 1), (80, -580), (560, 64)), image(colour="#FFFFFF00"),
                             {"type": "Engine.UI.Slider", "fields": {"value": 0.6, "fillRect": {"$ref": "volumeFill"},
                                                                     "handleRect": {"$ref": "volumeHandle"}}}],
                  [node("Track", [stretch(), image("SliderTrack", sliced=True, raycast=False)]),
                   node("Fill", [rect((0, 0), (0.6, 1), (0, 0.5), (0, 0), (0, 0)), image("SliderFill", sliced=True, raycast=False)], id="volumeFill"),
                   node("Handle", [rect((0.6, 0), (0.6, 1), (0.5, 0.5), (0, 0), (96, 32)), image("Handle", raycast=False)], id="volumeHandle")])
    volume_label = node("VolumeLabel", [rect((0.5, 1), None, (0, 1), (-440, -567), (200, 90)), text("소리", 54, INK, "MiddleLeft")])
    toggle = node("Hints", [rect((0.5, 1), None, (0, 1), (-440, -690), (420, 130)), image(colour="#FFFFFF00"),
                            {"type": "Engine.UI.Toggle", "fields": {"isOn": True, "graphic": {"$ref": "hintCheck"},
                                                                    "pressedScale": 1}}],
                  [node("Box", [rect((0, 0.5), None, (0, 0.5), (0, 0), (110, 110)), image("ToggleBox", sliced=True, raycast=False)],
                        [node("Check", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 0), (96, 96)), image("Check", raycast=False)], id="hintCheck")]),
                   node("Caption", [rect((0, 0.5), None, (0, 0.5), (150, 0), (280, 90)), text("힌트 보기", 54, INK, "MiddleLeft")])])
    field = node("NameField", [rect((0.5, 0), None, (0.5, 0), (-90, 40), (700, 130)), image("Card", PAPER, sliced=True),
                               {"type": "Engine.UI.InputField", "fields": {"characterLimit": 12, "textComponent": {"$ref": "nameText"},
                                                                           "placeholder": {"$ref": "namePlaceholder"}}}],
                 [node("Placeholder", [stretch(30), text("이름을 써 보세요", 54, "#8E9AA6", "MiddleLeft")], id="namePlaceholder"),
                  node("Text", [stretch(30), text("", 54, INK, "MiddleLeft")], id="nameText")], id="nameField")
    keys = button("KeyboardButton", "자판", (370, 40), (180, 130), "keyboardSwitch", "Flip", "#8E9AA6", (0.5, 0), (0.5, 0))
    return node("MainPanel", [rect((0.5, 0.5), None, (0.5, 0.5), (-440, 0), (1000, 1000)), image("Panel", BONE, sliced=True)], [
        node("Title", [rect((0, 1), (1, 1), (0.5, 1), (0, -50), (-120, 100)), text("공룡 친구들", 75, INK, "MiddleCenter", True)]),
        node("Paragraph", [rect((0, 1), (1, 1), (0.5, 1), (0, -170), (-120, 200)), text(paragraph, 54, INK, "UpperLeft", spacing=1.5)]),
        button("OpenButton", "더 알아보기", (0, -390), (480, 140), "eggSwitch", "Show", anchor=(0.5, 1), pivot=(0.5, 1)),
        volume_label, slider, toggle, field, keys])


def list_panel():
    rows = []
    for i in range(50):
        name = DINOSAURS[i % len(DINOSAURS)]
        rows.append(node(f"Row{i + 1:02d}", [rect(size=(660, 150)), image("Card", PAPER, sliced=True)], [
            node("Picture", [rect((0, 0.5), None, (0, 0.5), (20, 0), (120, 120)), image(ICONS[i % len(ICONS)], raycast=False, preserveAspect=True)]),
            node("Name", [rect((0, 0), (1, 1), (0.5, 0.5), (80, 0), (-200, -20)),
                          fit(text(f"{i + 1}. {name}", 54, INK, "MiddleLeft"), 36)])]))
    content = node("Content", [rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 0)),
                               {"type": "Engine.UI.VerticalLayoutGroup", "fields": {"spacing": 16, "padding": {"left": 20, "right": 20, "top": 20, "bottom": 20},
                                                                                   "childControlWidth": True, "childAlignment": "UpperCenter"}},
                               {"type": "Engine.UI.ContentSizeFitter", "fields": {"verticalFit": "PreferredSize"}}], rows, id="listContent")
    viewport = node("Viewport", [stretch(30), image(colour="#FFFFFF00"), {"type": "Engine.UI.RectMask"},
                                 {"type": "Engine.UI.ScrollRect", "fields": {"content": {"$ref": "listContent"}, "movementType": "Elastic"}}],
                    [content])
    return node("ListPanel", [rect((0.5, 0.5), None, (0.5, 0.5), (520, 0), (760, 1000)), image("Panel", BONE, sliced=True)], [viewport])


def egg_panel():
    words = "공룡은 알에서 태어났어요. 알은 생각보다 작았어요. 아기 공룡은 무럭무럭 자랐을까요?"
    return node("EggPanel", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 0), (1100, 700)), image("Panel", BONE, sliced=True),
                             {"type": "Engine.UI.CanvasGroup"}], [
        node("Picture", [rect((0, 0.5), None, (0, 0.5), (70, 40), (300, 300)), image("Egg", raycast=False, preserveAspect=True)]),
        node("Title", [rect((0, 1), (1, 1), (0.5, 1), (0, -50), (-120, 100)), text("공룡 알", 75, INK, "MiddleCenter", True)]),
        node("Words", [rect((0, 1), (1, 1), (0, 1), (380, -160), (-420, 370)), text(words, 54, INK, "UpperLeft", spacing=1.5)]),
        button("CloseButton", "닫기", (0, 40), (360, 130), "eggSwitch", "Hide", "#D55E00", (0.5, 0), (0.5, 0)),
    ], id="eggPanel", active=False)


def keyboard():
    # At the top, so the field it types into stays in sight.
    return node("Keyboard", [rect((0.5, 1), None, (0.5, 1), (0, -10), (1720, 680)), image("Panel", BONE, sliced=True),
                             {"type": "Engine.UI.KoreanKeyboard", "fields": {"target": {"$ref": "nameField"}, "buildKeys": True,
                                                                             "keySprite": {"$asset": SPRITES + "Button"}}}],
                id="keyboard", active=False)


def main():
    root = node("Interface", [
        {"type": "Engine.UI.RectTransform"},
        {"type": "Engine.UI.Canvas", "fields": {"sortingOrder": 0}},
        {"type": "Engine.UI.CanvasScaler", "fields": {"referenceResolution": [1920, 1080], "screenMatchMode": "Expand"}},
        {"type": "Engine.UI.ShowHide", "id": "eggSwitch", "fields": {"target": {"$ref": "eggPanel"}}},
    ], [node("EventSystem", [{"type": "Engine.UI.EventSystem"}]), main_panel(), list_panel(), egg_panel(), keyboard(),
        node("KeyboardSwitch", [{"type": "Engine.UI.ShowHide", "fields": {"target": {"$ref": "keyboard"}}}], id="keyboardSwitch")])
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w", encoding="utf-8") as f:
        json.dump({"version": 1, "root": root}, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
