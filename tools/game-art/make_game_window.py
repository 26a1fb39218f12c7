#!/usr/bin/env python3
"""Writes the in-level window of the game: the template "01. Gui/Prefabs/TamWindow_MainGame"
(the top bar, the pause button, the hint, camera-reset and zoom controls, one root per game
mode with its slot strip and counter, and the guide, description, props, pause, retry and
result popups) and the slot template "01. Gui/ToFindSlot", with their sprites under
"01. Gui/Sprites/Game/". The window is not a canvas: the scene puts it under its main canvas
(1920x1080 reference). Before writing, the layout is checked on the canvases of a 1280x720,
a 1280x800 and a 2340x1080 screen (tools/game-art/layout_check.py); a problem stops the script.

    python3 tools/game-art/make_game_window.py [content root] [--preview FOLDER]

--preview also writes FOLDER as a content root of its own (linking the real one's folders)
holding scenes "Preview/<Screen>": the window over the showcase room with one mode or popup
showing and sample slots, with the game's own components left out, so that the engine's
executable can draw them before the game code is there:

    build/tamarisk FOLDER --scene Preview/Result --frames 5 --screenshot /tmp/result.png --size 1280x800
"""
import copy
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../prefab-kit"))
sys.path.insert(0, HERE)
import layout_check  # noqa: E402
import sprites  # noqa: E402
from prefabkit import image, node, rect, stretch, text  # noqa: E402
from sprites import BONE, HINT, INFO, INK, PAPER, SELECTED, SHADOW  # noqa: E402

GUI = "01. Gui/"
S = sprites.FOLDER
JUNGLE, LAGOON = "#2F7A4D", "#2E9C9A"
DIM = "#26242E73"          # about 45 % ink over the scene behind a popup
SOFT_DIM = "#26242E59"     # the guide's lighter dim: the level shows through before play
TARGET, PRIMARY = 160, 200
# Between the visible shapes of two controls: 24 px between their tap areas, which take in
# the shadows' room.
GAP = 24 + 2 * SHADOW
SHADOWED = {S + "Panel43": SHADOW, S + "Panel32": SHADOW, S + "Popup": SHADOW, S + "Button": SHADOW,
            S + "ButtonRound": SHADOW, S + "Knob": SHADOW}

# eGameMode order: the index of each root in GameModeWindow.Roots.
MODES = ["Normal", "Interactive", "Patrol", "ColorPalette", "DualScreen", "Silhouette", "Match"]
# Modes that keep unfound slots aside until their first find.
WAITING = {"Patrol", "ColorPalette", "DualScreen", "Silhouette", "Match"}
NUTRITION = [("열량", "kcal"), ("탄수화물", "g"), ("당류", "g"), ("단백질", "g"), ("지방", "g"), ("나트륨", "mg")]

# Slot card: a bone card of 290x220 visible px, the picture 150 px with the count beside it
# (75 px, large text: the pure red and blue of the counts keep 3:1 on bone only that large)
# and the name under both.
SLOT_W, SLOT_H, SLOT_PICTURE = 290, 220, 150
STRIP_W = SLOT_W + 40      # visible width of the strip panel along the right edge
STRIP_TOP = 24 + TARGET + 24  # below the pause button
COUNTER_H = 134


def box(anchor, pivot, pos, size, stretch_x=False, stretch_y=False):
    """The rectangle of a shadowed sprite whose visible shape is `size` at `pos` (anchored
    position of the visible shape's pivot): the shadow's room is added round it."""
    amin = [0 if stretch_x else anchor[0], 0 if stretch_y else anchor[1]]
    amax = [1 if stretch_x else anchor[0], 1 if stretch_y else anchor[1]]
    p = [pos[0] + (2 * pivot[0] - 1) * SHADOW, pos[1] + (2 * pivot[1] - 1) * SHADOW]
    return rect(amin, amax, pivot, p, (size[0] + 2 * SHADOW, size[1] + 2 * SHADOW))


def inset(left, bottom, right, top):
    """A rectangle stretched over its parent less the given margins."""
    return {"type": "Engine.UI.RectTransform",
            "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                       "anchoredPosition": [(left - right) / 2, (bottom - top) / 2],
                       "sizeDelta": [-(left + right), -(top + bottom)]}}


def inner():
    """Children of a shadowed sprite lay out over the visible shape, not its shadow."""
    return inset(SHADOW, SHADOW, SHADOW, SHADOW)


def picture(name, sprite, r, id=None, active=True, colour="#FFFFFF", raycast=False):
    return node(name, [r, image(S + sprite, colour, raycast=raycast, preserveAspect=True)], id=id, active=active)


def call(method, argument=None, **value):
    c = {"target": {"$ref": "window"}, "method": method}
    if argument:
        c["argument"] = argument
        c.update(value)
    return c


def button_component(*calls):
    return {"type": "Engine.UI.Button", "fields": {"onClick": list(calls)}}


def round_button(name, glyph, colour, r, c, id=None, glyph_size=104):
    return node(name, [r, image(S + "ButtonRound", colour, preserveAspect=True), button_component(c)],
                [picture("Picture", glyph, rect(size=(glyph_size, glyph_size), pos=(0, 4)))], id=id)


def wide_button(name, caption, glyph, colour, r, c, height, text_colour=PAPER, glyph_right=False):
    size = 66 if height >= PRIMARY else 54
    g = int(height * 0.5)
    # The picture sits at one end and the caption fills the rest, centred.
    if glyph_right:
        pic = rect((1, 0.5), None, (1, 0.5), (-SHADOW - 36, 4), (g, g))
        label = inset(SHADOW + 36, SHADOW, SHADOW + 36 + g + 12, SHADOW + 6)
    else:
        pic = rect((0, 0.5), None, (0, 0.5), (SHADOW + 36, 4), (g, g))
        label = inset(SHADOW + 36 + g + 12, SHADOW, SHADOW + 36, SHADOW + 6)
    return node(name, [r, image(S + "Button", colour, sliced=True), button_component(c)], [
        picture("Picture", glyph, pic),
        node("Label", [label, text(caption, size, text_colour, bold=True)])])


# ---- the slot template ---------------------------------------------------------------------

def slot():
    pic_top, pic_left = 12, 8
    pic = rect((0, 1), None, (0, 1), (SHADOW + pic_left, -SHADOW - pic_top), (SLOT_PICTURE, SLOT_PICTURE))
    # The count beside the picture, on the card itself: nothing covers the picture, and where
    # the code hides the count (pairs) nothing is left of it.
    count_x = pic_left + SLOT_PICTURE + 4
    count = node("Count", [rect((0, 1), None, (0, 0.5), (SHADOW + count_x, -SHADOW - pic_top - SLOT_PICTURE / 2),
                                (SLOT_W - count_x - 4, 96))],
                 [node("Text", [stretch(), text("<color=#FF0000>0</color>/2", 75, INK, bold=True)], id="count")])
    count["children"][0]["components"][1]["fields"]["richText"] = True
    # A found slot greys its picture and count under a veil of the card's bone, with the O
    # over the picture; the name, drawn after it, stays clear.
    done = node("Done", [inner(), image(colour="#F5EBD79C", raycast=False)],
                [picture("Mark", "Found", rect((0, 1), None, (0.5, 0.5), (pic_left + SLOT_PICTURE / 2, -pic_top - SLOT_PICTURE / 2),
                                               (120, 120)))],
                active=False)
    name = node("NameKR", [rect((0, 0), (1, 0), (0.5, 0), (0, SHADOW + 2), (-2 * SHADOW - 8, 58))],
                [node("Text", [stretch(), text("이름", 46, INK, bold=True)], id="name")])
    return node("ToFindSlot", [rect(size=(SLOT_W + 2 * SHADOW, SLOT_H + 2 * SHADOW)),
                               image(S + "Panel32", BONE, sliced=True, raycast=False)], [
        node("Icon", [pic, image(S + "Unknown", raycast=False, preserveAspect=True)], id="icon"),
        count, done, name], id="slot")


# ---- the head-up parts shared by every mode --------------------------------------------------

def top_bar():
    # Level, time and score: the time in the middle, large, ink on paper.
    level = node("Level", [box((0, 0.5), (0, 0.5), (SHADOW + 20, 0), (150, 96)), image(S + "Panel32", JUNGLE, sliced=True, raycast=False)],
                 [node("Text", [inner(), text("1-1", 60, PAPER, bold=True)], id="levelText")])
    timer = node("Timer", [rect(size=(340, 120))], [
        picture("Clock", "Clock", rect((0, 0.5), None, (0, 0.5), (0, 2), (72, 72))),
        # Centred on its own middle: the last seconds pulse it in place.
        node("Text", [rect((0, 0.5), None, (0.5, 0.5), (84 + 128, 0), (256, 110)), text("01:30", 84, INK, "MiddleCenter", bold=True)],
             id="timerText")])
    score = node("Score", [rect((1, 0.5), None, (1, 0.5), (-SHADOW - 20, 0), (190, 110))], [
        picture("Star", "Star", rect((0, 0.5), None, (0, 0.5), (0, 2), (64, 64))),
        node("Text", [rect((0, 0.5), None, (0, 0.5), (72, 0), (118, 110)), text("0", 60, INK, "MiddleLeft", bold=True)],
             id="scoreText")])
    return node("TopBar", [box((0.5, 1), (0.5, 1), (0, -24), (760, 136)), image(S + "Panel43", PAPER, sliced=True, raycast=False)],
                [level, timer, score])


def controls():
    # Along the left edge at mid-height: hint, camera reset and the zoom slider (+ at the top
    # is near, - at the bottom far: the slider's value is the camera's distance).
    zoom_h = 460
    col_h = TARGET + GAP + 8 + TARGET + GAP + zoom_h
    slider = node("ZoomSlider", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 0), (TARGET, zoom_h - 2 * (10 + 84 + 6))),
                                 {"type": "Engine.UI.Slider",
                                  "fields": {"minValue": 0.5, "maxValue": 5, "value": 4, "direction": "TopToBottom",
                                             "fillRect": {"$ref": "zoomFill"}, "handleRect": {"$ref": "zoomKnob"},
                                             "targetGraphic": {"$ref": "zoomKnob"},
                                             "onValueChanged": [call("OnValueChanged_CameraZoomInOut")]}}], [
        node("Track", [rect((0.5, 0), (0.5, 1), (0.5, 0.5), (0, 0), (36, 0)), image(S + "Track", "#D9CCB3", sliced=True, raycast=False)]),
        node("FillArea", [rect((0.5, 0), (0.5, 1), (0.5, 0.5), (0, 0), (36, 0))], [
            node("Fill", [stretch(), image(S + "Track", INFO, sliced=True, raycast=False)], id="zoomFill")]),
        node("HandleArea", [rect((0.5, 0), (0.5, 1), (0.5, 0.5), (0, 0), (96 + 2 * SHADOW, -(96 + 2 * SHADOW)))], [
            node("Knob", [rect((0, 0.5), (1, 0.5), (0.5, 0.5), (0, 0), (0, 96 + 2 * SHADOW)),
                          image(S + "Knob", preserveAspect=True)], id="zoomKnob")]),
    ], id="zoomSlider")
    zoom = node("Zoom", [box((0, 1), (0, 1), (0, -(TARGET + GAP + 8 + TARGET + GAP)), (TARGET, zoom_h)),
                         image(S + "Panel43", PAPER, sliced=True, raycast=False)], [
        picture("ZoomIn", "ZoomIn", rect((0.5, 1), None, (0.5, 1), (0, -SHADOW - 10), (84, 84))),
        slider,
        picture("ZoomOut", "ZoomOut", rect((0.5, 0), None, (0.5, 0), (0, SHADOW + 10), (84, 84)))])
    return node("Controls", [rect((0, 0.5), None, (0, 0.5), (24, 20), (TARGET, col_h))], [
        round_button("HintButton", "Bulb", HINT, box((0, 1), (0, 1), (0, 0), (TARGET, TARGET)), call("HintButtonClick"),
                     glyph_size=116),
        round_button("CameraResetButton", "Reset", LAGOON, box((0, 1), (0, 1), (0, -(TARGET + GAP + 8)), (TARGET, TARGET)),
                     call("OnClick_CameraReset")),
        zoom])


# ---- one root per game mode --------------------------------------------------------------------

def mode_root(index, mode):
    p = f"m{index}"
    strip = node("SlotStrip", [box((1, 0), (1, 0), (-24, 24), (STRIP_W, -(STRIP_TOP + 24)), stretch_y=True),
                               image(S + "Panel43", PAPER, sliced=True, raycast=False)])
    # The strip's visible rectangle: STRIP_W wide, from STRIP_TOP below the top to 24 above
    # the bottom; the list fills it above the counter.
    list_bottom = 24 + COUNTER_H + 20
    scroll = node("SlotList", [
        rect((1, 0), (1, 1), (1, 0), (-24 - 12, list_bottom), (STRIP_W - 24, -(STRIP_TOP + 12 + list_bottom))),
        {"type": "Engine.UI.ScrollRect", "fields": {"content": {"$ref": p + "Content"}, "viewport": {"$ref": p + "Viewport"},
                                                    "horizontal": False, "vertical": True, "movementType": "Elastic"}}], [
        node("Viewport", [stretch(), {"type": "Engine.UI.RectMask"}, image(colour="#FFFFFF00")], [
            node("Content", [rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 0)),
                             {"type": "Engine.UI.VerticalLayoutGroup",
                              "fields": {"spacing": 12, "padding": {"left": 0, "right": 0, "top": 4, "bottom": 4},
                                         "childAlignment": "UpperCenter", "childControlWidth": False,
                                         "childControlHeight": False, "childForceExpandWidth": False,
                                         "childForceExpandHeight": False}},
                             {"type": "Engine.UI.ContentSizeFitter", "fields": {"verticalFit": "PreferredSize"}}],
                 id=p + "Content")], id=p + "Viewport")], id=p + "List")
    counter = node("LeftCount", [box((1, 0), (1, 0), (-24 - 16, 24 + 10), (STRIP_W - 32, COUNTER_H - 20)),
                                 image(S + "Panel32", BONE, sliced=True, raycast=False)], [
        node("Count", [rect((1, 0.5), None, (1, 0.5), (-SHADOW - 16, 0), (100, 84)), text("0", 72, INK, bold=True)],
             id=p + "Count"),
        node("Caption", [rect((0, 0.5), None, (0, 0.5), (SHADOW + 16, 0), (104, 104)), text("남은 물건", 43, INK, bold=True)])])
    panel_children = [counter]
    if mode == "Interactive":
        # The props: how many things hide something, and the button that lists them.
        # Left of the pause button, clear of the top bar.
        panel_children.append(node("PropsButton", [box((1, 1), (1, 1), (-24 - TARGET - GAP, -24), (320, TARGET)),
                                                   image(S + "Button", PAPER, sliced=True),
                                                   button_component(call("OnClick_OpenInteractiveCountBtn"))], [
            node("Count", [rect((0, 0), (1, 0), (0.5, 0), (72, SHADOW + 16), (-2 * SHADOW - 160, 76)),
                           text("0", 64, INK, bold=True)], id=p + "PropCount"),
            node("Label", [rect((0, 1), (1, 1), (0.5, 1), (72, -SHADOW - 14), (-2 * SHADOW - 160, 52)),
                           text("숨은 곳", 43, INK, bold=True)]),
            picture("Picture", "Chest", rect((0, 0.5), None, (0, 0.5), (SHADOW + 20, 2), (112, 112)))]))
    children = [strip, scroll, node("Panel_ObjectList", [stretch()], panel_children)]
    if mode in WAITING:
        children.append(node("WaitIcons", [rect((1, 1), None, (1, 1), (-24 - 12, -STRIP_TOP), (STRIP_W - 24, 0))],
                             id=p + "Wait", active=False))
    if mode == "ColorPalette":
        def pot(i, colour, label):
            # A column left of the slot strip, below the pause button.
            return node("Palette_" + colour, [box((1, 1), (1, 1), (-24 - STRIP_W - GAP, -STRIP_TOP - i * (TARGET + GAP)),
                                                  (TARGET, TARGET)),
                                              image(S + "Button", PAPER, sliced=True),
                                              button_component(call("OnClick_ColorPalette", "Int", intArgument=i + 1))], [
                picture("Pot", "Pot" + colour, rect((0.5, 1), None, (0.5, 1), (0, -SHADOW - 4), (96, 96))),
                node("Label", [rect((0, 0), (1, 0), (0.5, 0), (0, SHADOW + 10), (-2 * SHADOW, 52)), text(label, 43, INK, bold=True)])])
        children.append(node("Palette", [stretch()], [pot(0, "Red", "빨강"), pot(1, "Green", "초록"), pot(2, "Blue", "파랑")]))
    return node("Mode_" + mode, [stretch()], children, id=p, active=(index == 0))


# ---- popups ---------------------------------------------------------------------------------------

def popup_root(name, id, panel):
    # A full-screen dim that takes every tap, so nothing behind the popup can be pressed.
    return node(name, [stretch(), image(colour=DIM), {"type": "Engine.UI.CanvasGroup"}], [panel], id=id, active=False)


def appear(seconds=0.3, start=0.9):
    # Each time the popup opens its panel scales in (a short fade with reduced motion); ease
    # 7 is the out-cubic curve, the house's standard ease.
    return {"type": "Kvo.KHudAppearMotion", "fields": {"_appearSeconds": seconds, "_appearFrom": start,
                                                       "_holdSeconds": -1.0, "_fadeSeconds": 0.2, "_ease": 7}}


def panel(size, children, y=0, name="Panel", motion=None):
    return node(name, [box((0.5, 0.5), (0.5, 0.5), (0, y), size), image(S + "Popup", BONE, sliced=True), motion or appear()],
                children)


def title(caption, size=75, top=52, height=100):
    return node("Title", [rect((0, 1), (1, 1), (0.5, 1), (0, -SHADOW - top), (-2 * SHADOW - 400, height)),
                          text(caption, size, INK, bold=True)])


def close_x(method):
    return round_button("CloseButton", "Cross", PAPER, box((1, 1), (1, 1), (-28, -28), (TARGET, TARGET)), call(method),
                        glyph_size=96)


def guide():
    # The instruction's colour tags tint relative to the text's own colour, so the text is
    # white on an ink card: the marked words then show in their colour (red 4.6:1 on ink).
    # A dinosaur at the card's side tells the instruction; the text comes first in the card
    # (the code fills the popup's first text).
    card = node("Card", [box((0.5, 0.5), (0.5, 0.5), (0, 110), (1440, 300)), image(S + "Panel43", INK, sliced=True, raycast=False),
                         appear()],
                [node("Text", [inset(SHADOW + 40 + 220 + 24, SHADOW + 24, SHADOW + 48, SHADOW + 24),
                               text("", 66, PAPER, bold=True, spacing=1.3)], id="guideText"),
                 node("Dinosaur", [rect((0, 0.5), None, (0, 0.5), (SHADOW + 40, 0), (220, 220)),
                                   image(S + "Disc", BONE, raycast=False, preserveAspect=True)],
                      [node("Picture", [rect(size=(180, 180)), image("Sauropod", raycast=False, preserveAspect=True)])])])
    card["children"][0]["components"][1]["fields"]["richText"] = True
    tap = node("Tap", [box((0.5, 0.5), (0.5, 0.5), (0, -190), (800, 170)), image(S + "Panel43", PAPER, sliced=True, raycast=False)], [
        picture("Hand", "Tap", rect((0, 0.5), None, (0, 0.5), (SHADOW + 32, 0), (136, 136))),
        node("Text", [inset(SHADOW + 32 + 136 + 16, SHADOW, SHADOW + 32, SHADOW), text("화면을 눌러 시작해요", 60, INK, bold=True)])])
    root = node("Popup_Guid", [stretch(), image(colour=SOFT_DIM), {"type": "Engine.UI.CanvasGroup"},
                               {"type": "Kvo.Tamarisk.TamHudAlpha"}], [card, tap], id="guide", active=False)
    return root


def icon_panel(p):
    # The drawn icon and the photograph of the item in one frame; a tap on either swaps them.
    # Both pass the photograph: the handler toggles it and the frame's first child (the icon).
    photo = p + "Photo"
    frame = inset(SHADOW + 20, SHADOW + 20, SHADOW + 20, SHADOW + 20)
    return node("IconPanel", [box((0, 1), (0, 1), (64, -64), (480, 480)), image(S + "Panel43", PAPER, sliced=True, raycast=False)], [
        node("Icon", [frame, image(S + "Unknown", preserveAspect=True), button_component(
            call("OnClick_ChangeImage", "Node", nodeArgument={"$ref": photo}))]),
        node("Photo", [frame, image(S + "Unknown", preserveAspect=True), button_component(
            call("OnClick_ChangeImage", "Node", nodeArgument={"$ref": photo}))], id=photo, active=False),
        node("Caption", [rect((0, 0), (1, 0), (0.5, 1), (0, -4), (0, 56)), text("눌러서 사진 보기", 43, INK, bold=True)])])


def detail_panel(name, p, nutrition):
    right_x, right_w = 64 + 480 + 64, 1680 - (64 + 480 + 64) - 64
    desc_h = 260 if nutrition else 560
    children = [
        icon_panel(p),
        node("DescriptionPanel", [rect((0, 1), None, (0, 1), (SHADOW + right_x, -SHADOW - 180), (right_w, desc_h))],
             [node("Text", [stretch(), text("", 54, INK, "UpperLeft", spacing=1.5)], id=p + "Desc")]),
        node("ItemNamePanel", [rect((0, 1), None, (0, 1), (SHADOW + right_x, -SHADOW - 64), (right_w, 100))],
             [node("Text", [stretch(), text("", 75, INK, "MiddleLeft", bold=True)], id=p + "Name")]),
    ]
    if nutrition:
        rows = []
        row_w = (right_w - 24) // 2
        for i, (label, unit) in enumerate(NUTRITION):
            col, line = i // 3, i % 3
            rows.append(node(f"Row{i}", [box((0, 1), (0, 1), (col * (row_w + 24), -line * (76 + 12)), (row_w, 76)),
                                         image(S + "Panel32", PAPER, sliced=True, raycast=False)], [
                node("Value", [rect((0, 0.5), None, (0, 0.5), (SHADOW + 210, 0), (166, 70))],
                     [node("Text", [stretch(), text("0", 54, INK, "MiddleRight", bold=True)], id=f"{p}Value{i}")]),
                node("Label", [rect((0, 0.5), None, (0, 0.5), (SHADOW + 20, 0), (186, 70)), text(label, 48, INK, "MiddleLeft", bold=True)]),
                node("Unit", [rect((0, 0.5), None, (0, 0.5), (SHADOW + 382, 0), (104, 70)), text(unit, 43, INK, "MiddleLeft")])]))
        children.append(node("NutritionPanel", [rect((0, 1), None, (0, 1), (SHADOW + right_x, -SHADOW - 460), (right_w, 3 * 88))], rows))
    return node(name, [inner()], children, id=p, active=False)


def description():
    size = (1680, 920)
    frame = panel(size, [
        wide_button("OkButton", "확인", "Tick", JUNGLE, box((0, 1), (0, 1), (64, -640), (480, PRIMARY)),
                    call("OnClickDescriptionItem_Close"), PRIMARY)], name="Frame")
    # The detail lies over the frame at the same place and scales in with it.
    detail = node("Detail", [box((0.5, 0.5), (0.5, 0.5), (0, 0), size), appear()],
                  [detail_panel("Nutrition", "nutrition", True), detail_panel("Normal", "normal", False)])
    root = popup_root("Popup_DescriptionItem", "description", frame)
    root["children"].append(detail)
    return root


def interactives():
    # Two rows of five props; the icon of a prop opened once shows in its own colours.
    grid = node("Icons", [inset(SHADOW + 64, SHADOW + 48 + PRIMARY + 32, SHADOW + 64, SHADOW + 250),
                          {"type": "Engine.UI.GridLayoutGroup",
                           "fields": {"cellSize": [180, 180], "spacing": [24, 24], "childAlignment": "MiddleCenter"}}])
    hint = node("Hint", [rect((0, 1), (1, 1), (0.5, 1), (0, -SHADOW - 160), (-2 * SHADOW - 160, 70)),
                         text("열어 본 물건은 색깔이 돌아와요", 54, INK)])
    body = panel((1300, 920), [
        grid, title("숨은 곳이 있는 물건"), hint,
        wide_button("OkButton", "확인", "Tick", JUNGLE, box((0.5, 0), (0.5, 0), (0, 48), (440, PRIMARY)),
                    call("OnClick_CloseInteractiveCountBtn"), PRIMARY)])
    return popup_root("PopUp_InteractivesUI", "interactives", body)


def pause_popup():
    body = panel((1100, 900), [
        title("잠깐 쉬어요"),
        wide_button("ContinueButton", "계속하기", "Play", JUNGLE, box((0.5, 1), (0.5, 1), (0, -188), (560, PRIMARY)),
                    call("OnClickPause_Close"), PRIMARY),
        wide_button("HelpButton", "게임 방법", "Tap", SELECTED, box((0.5, 1), (0.5, 1), (0, -188 - PRIMARY - 40), (560, TARGET)),
                    call("OnClickPause_Help"), TARGET),
        wide_button("RetryButton", "다시 하기", "Reset", SELECTED, box((0.5, 0), (1, 0), (-24, 56), (440, TARGET)),
                    call("OnClickPause_Retry"), TARGET),
        wide_button("SelectStageButton", "단계 고르기", "Stages", SELECTED, box((0.5, 0), (0, 0), (24, 56), (460, TARGET)),
                    call("OnClickPause_SelectStage"), TARGET)])
    return popup_root("Popup_Pause", "pause", body)


def retry_popup():
    body = panel((1100, 720), [
        title("시간이 다 됐어요"),
        picture("Clock", "Clock", rect((0.5, 1), None, (0.5, 1), (0, -SHADOW - 176), (210, 210))),
        wide_button("RetryButton", "다시 하기", "Reset", JUNGLE, box((0.5, 0), (1, 0), (56, 48), (460, PRIMARY)),
                    call("OnClickRetry_Retry"), PRIMARY),
        wide_button("ReturnButton", "다른 레벨", "Stages", SELECTED, box((0.5, 0), (0, 0), (104, 68), (400, TARGET)),
                    call("OnClickRetry_Return"), TARGET),
        close_x("OnClickRetry_Close")])
    return popup_root("Popup_Retry", "retry", body)


def result_popup():
    stars = []
    for i, (x, y, s) in enumerate(((-236, 0, 190), (0, 26, 220), (236, 0, 190))):
        stars.append(node(f"Slot{i}", [rect((0.5, 1), None, (0.5, 0.5), (x, -SHADOW - 300 + y), (s, s)),
                                       image(S + "StarEmpty", raycast=False, preserveAspect=True)],
                          [picture("Star", "Star", stretch(), id=f"star{i}", active=False)]))
    score = node("Score", [rect((0.5, 1), None, (0.5, 1), (0, -SHADOW - 420), (700, 120)),
                           text("+ 0", 96, "#23663F", bold=True)], id="resultScore")
    score["tag"] = "PopupResult_Score"
    # The clear's popup takes 400 ms, from further away: the moment is a bigger one.
    body = panel((1200, 860), motion=appear(0.4, 0.8), children=[
        title("모두 찾았어요!", 107, 44, 130),
        *stars, score,
        wide_button("NextLevelButton", "다음 레벨", "ArrowRight", JUNGLE, box((0.5, 0), (1, 0), (56, 48), (480, PRIMARY)),
                    call("OnClickResult_NextLevel"), PRIMARY, glyph_right=True),
        wide_button("ReturnButton", "다른 레벨", "Stages", SELECTED, box((0.5, 0), (0, 0), (104, 68), (400, TARGET)),
                    call("OnClickResult_Return"), TARGET),
        close_x("OnClickResult_Close")])
    return popup_root("Popup_Result", "result", body)


def window():
    modes = [mode_root(i, m) for i, m in enumerate(MODES)]
    hud = [top_bar(),
           round_button("PauseButton", "Pause", SELECTED, box((1, 1), (1, 1), (-24, -24), (TARGET, TARGET)),
                        call("OnClickPause_Open"), glyph_size=96),
           controls()]
    # Shown from a find until its description closes: no tap reaches the level meanwhile.
    block = node("ClickBlock", [stretch(), image(colour="#00000000")], id="clickBlock", active=False)
    popups = node("Popups", [stretch()], [guide(), interactives(), description(), pause_popup(), retry_popup(), result_popup()])
    fields = {
        "Information": {"Level": {"$ref": "levelText"}, "Timer": {"$ref": "timerText"}, "Score": {"$ref": "scoreText"}},
        "GameModeWindow": {"Roots": [{"$ref": f"m{i}"} for i in range(len(MODES))]},
        "Popup_DescriptionItem": {"Root": {"$ref": "description"}, "ClickBlock": {"$ref": "clickBlock"}},
        "Popup_Guid": {"Root": {"$ref": "guide"}},
        "Popup_Retry": {"Root": {"$ref": "retry"}},
        "Popup_Result": {"Root": {"$ref": "result"}, "Score": {"$ref": "resultScore"},
                         "Stars": [{"$ref": f"star{i}"} for i in range(3)]},
        "Popup_Pause": {"Root": {"$ref": "pause"}},
        "Popup_Interactives": {"Root": {"$ref": "interactives"}},
        "ZoomSlider": {"Slider": {"$ref": "zoomSlider"}},
    }
    return node("TamWindow_MainGame", [stretch(), {"type": "Kvo.Tamarisk.TamWindow_MainGame", "fields": fields}],
                modes + hud + [block, popups], id="window")


# ---- checking ---------------------------------------------------------------------------------------

SCREENS = [(1280, 720), (1280, 800), (2340, 1080)]
# The longest texts the game writes into the template's texts.
SAMPLES = {"timerText": "00:00", "scoreText": "999", "levelText": "6-10", "resultScore": "+ 999",
           "count": "<color=#0000FF>8</color>/9", "name": "고무장갑", **{f"m{i}Count": "88" for i in range(7)},
           "m1PropCount": "12", "nutritionName": "방울토마토", "normalName": "방울토마토",
           **{f"nutritionValue{i}": "888.8" for i in range(6)}}


def find(n, name):
    if n["name"] == name:
        return n
    for c in n.get("children", []):
        f = find(c, name)
        if f:
            return f
    return None


def screens():
    """Each screen of the window: the head-up display in each mode, and each popup."""
    out = {}
    for i, m in enumerate(MODES):
        others = {f"m{j}" for j in range(len(MODES)) if j != i}

        def hud(n, others=others, me=f"m{i}"):
            if n.get("id") in others or n["name"] == "Popups":
                return False
            return n.get("active", True) or n.get("id") == me
        out["mode " + m] = hud
    for p in ("guide", "interactives", "description", "pause", "retry", "result"):
        def pop(n, p=p):
            if n.get("id", "").startswith("m") and n["name"].startswith("Mode_"):
                return False
            if n["name"] in ("TopBar", "PauseButton", "Controls"):
                return False
            if n.get("id") in ("guide", "interactives", "description", "pause", "retry", "result"):
                return n["id"] == p
            return n.get("active", True) or n.get("id") in ("nutrition",)
        out["popup " + p] = pop
    return out


def check(window_root, slot_root):
    c = layout_check.Checker(SHADOWED, sprites.BASE_COLOUR, SAMPLES)
    canvases = [layout_check.canvas_for(w, h) for w, h in SCREENS]
    problems = c.check(window_root, canvases, screens())
    # The slot alone, on the strip's width: its texts fit and read.
    problems += layout_check.Checker(SHADOWED, sprites.BASE_COLOUR, SAMPLES).check(
        slot_root, [(SLOT_W + 2 * SHADOW, SLOT_H + 2 * SHADOW)], {"slot": lambda n: n.get("active", True)})
    return problems


# ---- writing ---------------------------------------------------------------------------------------

def write(root_folder, path, doc):
    full = os.path.join(root_folder, path + ".prefab")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")


def strip_game(n):
    """The tree without the game's own components and bound calls, for previews."""
    n = copy.deepcopy(n)

    def walk(x):
        x["components"] = [c for c in x.get("components", []) if not c["type"].startswith("Kvo.Tamarisk.")]
        for c in x["components"]:
            for k in ("onClick", "onValueChanged"):
                c.get("fields", {}).pop(k, None)
        for ch in x.get("children", []):
            walk(ch)
    walk(n)
    return n


def preview(content_root, folder, win):
    os.makedirs(folder, exist_ok=True)
    for entry in os.listdir(content_root):
        link = os.path.join(folder, entry)
        if entry != "Preview" and not os.path.lexists(link):
            os.symlink(os.path.abspath(os.path.join(content_root, entry)), link)
    samples = [("Sauropod", "공룡", "<color=#0000FF>1</color>/2", False), ("Egg", "알", "<color=#FF0000>0</color>/1", False),
               ("Leaf", "나뭇잎", "<color=#000000>2</color>/2", True), ("Bone", "뼈다귀", "<color=#FF0000>0</color>/3", False)]

    def with_slots(w, mode_index):
        content = find(next(m for m in w["children"] if m.get("id") == f"m{mode_index}"), "Content")
        content["children"] = []
        for k, (sprite, name, count, done) in enumerate(samples):
            content["children"].append({"prefab": GUI + "ToFindSlot", "name": sprite, "overrides": [
                {"path": "Icon", "components": [{"type": "Engine.UI.Image", "fields": {"sprite": {"$asset": "01. Gui/Sprites/" + sprite}}}]},
                {"path": "Count/Text", "components": [{"type": "Engine.UI.Text", "fields": {"text": count}}]},
                {"path": "NameKR/Text", "components": [{"type": "Engine.UI.Text", "fields": {"text": name}}]},
                {"path": "Done", "active": done}]})

    def set_text(w, id, value):
        def walk(x):
            if x.get("id") == id:
                for c in x["components"]:
                    if c["type"] == "Engine.UI.Text":
                        c["fields"]["text"] = value
            for ch in x.get("children", []):
                walk(ch)
        walk(w)

    def activate(w, id, on=True):
        def walk(x):
            if x.get("id") == id:
                x["active"] = on
            for ch in x.get("children", []):
                walk(ch)
        walk(w)

    def scene(name, w):
        cam = {"name": "Main Camera", "tag": "MainCamera", "position": [0, 5, -10], "rotation": [22, 0, 0],
               "components": [{"type": "Engine.Camera", "fields": {"FieldOfView": 45, "BackgroundColor": "#8FD0F0"}}]}
        sun = {"name": "Sun", "rotation": [48, 40, 0], "components": [{"type": "Engine.Light"}]}
        room = {"name": "Room", "components": [{"type": "Engine.MeshFilter", "fields": {"Mesh": {"$asset": "Models/Room"}}},
                                              {"type": "Engine.MeshRenderer", "fields": {"Materials": [{"$asset": "Models/Palette"}]}}]}
        canvas = {"name": "MainCanvas", "components": [
            {"type": "Engine.UI.RectTransform"}, {"type": "Engine.UI.Canvas", "fields": {"sortingOrder": 0}},
            {"type": "Engine.UI.CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080],
                                                          "screenMatchMode": "Expand"}}], "children": [w]}
        events = {"name": "EventSystem", "components": [{"type": "Engine.UI.EventSystem"}]}
        write(folder, "Preview/" + name, {"version": 1, "nodes": [cam, sun, room, events, canvas]})

    base = strip_game(win)
    for i, m in enumerate(MODES):
        w = copy.deepcopy(base)
        for j in range(len(MODES)):
            activate(w, f"m{j}", j == i)
        with_slots(w, i)
        set_text(w, f"m{i}Count", "7")
        set_text(w, "m1PropCount", "3")
        scene("Mode_" + m, w)
    texts = {"guide": [("guideText", "<color=red>방</color>을 탐험하면서 사물 안에 <color=red>숨어있는 물건</color>을 찾아봅시다!")],
             "description": [("nutritionName", "사과"), ("nutritionDesc", "사과는 빨갛고 아삭아삭한 과일이에요. 껍질째 먹으면 더 좋아요."),
                             *[(f"nutritionValue{i}", v) for i, v in enumerate(("52", "13.8", "10.4", "0.3", "0.2", "1"))]],
             "result": [("resultScore", "+ 480")]}
    for p in ("guide", "interactives", "description", "pause", "retry", "result"):
        w = copy.deepcopy(base)
        with_slots(w, 0)
        activate(w, p)
        if p == "description":
            activate(w, "nutrition")
            activate(w, "clickBlock")
        if p == "interactives":
            # Props as a level lists them: grey until opened once.
            icons = find(next(x for x in w["children"] if x["name"] == "Popups"), "Icons")
            icons["children"] = [node(n, [rect(size=(180, 180)), image(n, c, raycast=False, preserveAspect=True)])
                                 for n, c in (("Egg", "#FFFFFF"), ("Footprint", "#8E9AA6"), ("Horned", "#8E9AA6"))]
        if p == "result":
            for k in range(3):
                activate(w, f"star{k}", k < 2)
        for id, value in texts.get(p, []):
            set_text(w, id, value)
        scene(p.capitalize(), w)
    # The description's second panel, the one of stages after the first.
    w = copy.deepcopy(base)
    activate(w, "description")
    activate(w, "normal")
    set_text(w, "normalName", "소방차")
    set_text(w, "normalDesc", "소방차는 불을 끄러 달려가요. 긴 사다리와 물을 뿜는 호스가 있어요. 빨간색이라 멀리서도 잘 보여요.")
    scene("DescriptionNormal", w)


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    preview_folder = None
    if "--preview" in argv:
        i = argv.index("--preview")
        preview_folder = argv[i + 1]
        args = [a for a in args if a != preview_folder]
    root_folder = args[0] if args else os.path.join(HERE, "../../content/Resources")
    sprites.draw(root_folder)
    win, slot_root = window(), slot()
    problems = check(win, slot_root)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        sys.exit(1)
    write(root_folder, GUI + "Prefabs/TamWindow_MainGame", {"version": 1, "root": win})
    write(root_folder, GUI + "ToFindSlot", {"version": 1, "root": slot_root})
    if preview_folder:
        preview(root_folder, preview_folder, win)


if __name__ == "__main__":
    main(sys.argv[1:])
