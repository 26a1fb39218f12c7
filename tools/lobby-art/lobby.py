"""The lobby's content: the stage pictures and mode icons (drawn here as vector pictures and
rasterised), the tutorial prefabs with their pages, and the lobby window's node tree, which
tools/game-scene/make_game_scene.py places in the game's scene document.

Sizes are pixels of the 1920x1080 reference canvas; pictures are drawn at twice their size
on screen. Colours are the art direction's palette."""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "prefab-kit"))
import prefabkit  # noqa: E402
from prefabkit import INK, comp, image, node, rect, ref, stretch, text  # noqa: E402

RESOURCES = os.path.join(ROOT, "content", "Resources")
GUI = "01. Gui/"
LOBBY_SPRITES = "Lobby/"
TUTORIALS = GUI + "Tutorials/"

PAPER, BONE, SAND, SKY, MOSS, FERN = "#FFFDF8", "#F5EBD7", "#E8C27A", "#8FD0F0", "#A9C95A", "#6AAA4B"
JUNGLE, STONE, LAGOON, CLAY, BERRY, VIOLET, BARK = "#2F7A4D", "#8E9AA6", "#2E9C9A", "#C9713F", "#D2545A", "#8D6CC4", "#7A5236"
SELECTED, HINT = "#0072B2", "#E69F00"
# Captions on clay need a darker clay for 4.5:1 (as the sign-in panel's).
RUST = "#A34A1F"
DIM = "#26242E99"
TARGET, PRIMARY, GAP = 160, 200, 24

# The stages' names, stage 1 first.
STAGES = ["음식", "직업", "우리 집", "공룡 계곡", "우주", "농장"]
# The modes in eGameMode's order (Normal 0 ... Match 6).
GAME_MODES = ["Normal", "Interactive", "Patrol", "ColorPalette", "DualScreen", "Silhouette", "Match"]


def level_modes():
    """Each level's mode, stage 1 level 1 first, as eGameMode values, from docs/levels.md."""
    import re
    modes = {}
    with open(os.path.join(ROOT, "docs", "levels.md"), encoding="utf-8") as f:
        for line in f:
            m = re.match(r"\|\s*(\d)-(\d)[^|]*\|\s*(\w+)\s*\|", line)
            if m and m.group(3) in GAME_MODES:
                modes[(int(m.group(1)), int(m.group(2)))] = GAME_MODES.index(m.group(3))
    return [modes.get((stage, level), 0) for stage in range(1, 7) for level in range(1, 6)]


# The seven modes by tutorial index (TamWindow_StageTutorial.TutoType; the seventh is ColorPalette).
MODES = ["Normal", "Interactive", "Patrol", "Match", "DualScreen", "Silhouette", "ColorPalette"]


def call(method, target="lobbywindow", arg=None):
    c = {"target": ref(target), "method": method}
    if arg is not None:
        c.update({"argument": "Int", "intArgument": arg})
    return c


def sprite_path(name):
    return LOBBY_SPRITES + name


def render(name, svg):
    out = os.path.join(RESOURCES, GUI, "Sprites", LOBBY_SPRITES, name + ".png")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    prefabkit.render(svg, out)


def svg(w, h, body):
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">{body}</svg>'


# ---- pictures ---------------------------------------------------------------------------------

def stage_picture(index):
    """A picture of the stage's place, 960x600 (shown at 480x300): flat shapes, ink edges."""
    w, h = 960, 600
    edge = f'stroke="{INK}" stroke-width="8" stroke-linejoin="round"'
    sky = f'<rect width="{w}" height="{h}" fill="{SKY}"/>'
    ground = f'<rect y="420" width="{w}" height="180" fill="{MOSS}"/>'
    sun = f'<circle cx="820" cy="110" r="60" fill="{HINT}" {edge}/>'
    if index == 0:  # food: a table with an apple, a pear and bread
        body = (f'<rect width="{w}" height="{h}" fill="{BONE}"/>'
                f'<rect x="60" y="380" width="840" height="60" rx="20" fill="{CLAY}" {edge}/>'
                f'<rect x="120" y="440" width="40" height="140" fill="{BARK}" {edge}/><rect x="800" y="440" width="40" height="140" fill="{BARK}" {edge}/>'
                f'<ellipse cx="480" cy="370" rx="300" ry="46" fill="{PAPER}" {edge}/>'
                f'<circle cx="360" cy="290" r="80" fill="{BERRY}" {edge}/><path d="M360 210 q10 -40 40 -50" fill="none" {edge}/>'
                f'<path d="M540 340 q-60 0 -50 -90 q10 -60 50 -70 q40 10 50 70 q10 90 -50 90 z" fill="{MOSS}" {edge}/>'
                f'<rect x="620" y="270" width="180" height="90" rx="40" fill="{SAND}" {edge}/>')
    elif index == 1:  # jobs: a fire engine's ladder, a helmet and a doctor's cross
        body = (sky + ground + sun +
                f'<rect x="100" y="300" width="420" height="160" rx="24" fill="{BERRY}" {edge}/>'
                f'<circle cx="190" cy="470" r="50" fill="{INK}"/><circle cx="430" cy="470" r="50" fill="{INK}"/>'
                f'<rect x="140" y="330" width="120" height="70" fill="{SKY}" {edge}/>'
                f'<path d="M300 300 L520 140 M330 320 L550 160" {edge}/>'
                f'<path d="M600 360 q120 -180 240 0 z" fill="{HINT}" {edge}/><rect x="580" y="350" width="280" height="40" rx="20" fill="{HINT}" {edge}/>'
                f'<rect x="680" y="430" width="80" height="130" fill="{PAPER}" {edge}/><rect x="655" y="455" width="130" height="80" fill="{PAPER}" {edge}/>'
                f'<rect x="700" y="460" width="40" height="70" fill="{BERRY}"/><rect x="685" y="475" width="70" height="40" fill="{BERRY}"/>')
    elif index == 2:  # our home: a house with a door and windows
        body = (sky + ground + sun +
                f'<rect x="260" y="250" width="440" height="300" fill="{BONE}" {edge}/>'
                f'<path d="M220 260 L480 80 L740 260 z" fill="{CLAY}" {edge}/>'
                f'<rect x="430" y="380" width="100" height="170" rx="10" fill="{BARK}" {edge}/>'
                f'<rect x="300" y="300" width="100" height="90" fill="{SKY}" {edge}/><rect x="560" y="300" width="100" height="90" fill="{SKY}" {edge}/>'
                f'<circle cx="120" cy="420" r="80" fill="{FERN}" {edge}/><rect x="105" y="480" width="30" height="80" fill="{BARK}" {edge}/>')
    elif index == 3:  # dinosaur valley: a volcano, palms and a long-necked dinosaur
        body = (sky + f'<path d="M0 440 L200 200 L320 300 L480 120 L640 300 L760 220 L960 440 z" fill="{STONE}" {edge}/>'
                f'<path d="M440 160 q40 -80 80 0" fill="{BERRY}" {edge}/>' + ground +
                f'<ellipse cx="560" cy="430" rx="170" ry="80" fill="{VIOLET}" {edge}/>'
                f'<path d="M660 400 q80 -120 60 -240 q40 -30 70 0 q10 150 -70 270 z" fill="{VIOLET}" {edge}/>'
                f'<circle cx="760" cy="175" r="10" fill="{INK}"/>'
                f'<path d="M400 440 q-120 20 -220 -30" fill="none" stroke="{INK}" stroke-width="40" stroke-linecap="round"/>'
                f'<path d="M400 440 q-120 20 -220 -30" fill="none" stroke="{VIOLET}" stroke-width="26" stroke-linecap="round"/>'
                f'<rect x="480" y="480" width="40" height="80" fill="{VIOLET}" {edge}/><rect x="600" y="480" width="40" height="80" fill="{VIOLET}" {edge}/>'
                f'<rect x="110" y="300" width="24" height="200" fill="{BARK}" {edge}/><path d="M122 300 q-80 -10 -100 40 M122 300 q80 -10 100 40 M122 300 q-40 -60 -90 -50 M122 300 q40 -60 90 -50" fill="none" stroke="{JUNGLE}" stroke-width="22" stroke-linecap="round"/>')
    elif index == 4:  # space: night, a ringed planet, a rocket and stars
        stars = "".join(f'<circle cx="{x}" cy="{y}" r="8" fill="{PAPER}"/>' for x, y in
                        [(80, 80), (240, 160), (420, 60), (700, 90), (880, 200), (120, 420), (860, 480), (560, 520)])
        body = (f'<rect width="{w}" height="{h}" fill="#27306B"/>' + stars +
                f'<circle cx="300" cy="340" r="150" fill="{HINT}" {edge}/>'
                f'<ellipse cx="300" cy="340" rx="240" ry="50" fill="none" stroke="{INK}" stroke-width="22"/>'
                f'<ellipse cx="300" cy="340" rx="240" ry="50" fill="none" stroke="{SAND}" stroke-width="10"/>'
                f'<path d="M700 120 q70 80 70 220 l-140 0 q0 -140 70 -220 z" fill="{PAPER}" {edge}/>'
                f'<circle cx="700" cy="250" r="34" fill="{SKY}" {edge}/>'
                f'<path d="M630 340 l-50 70 l60 -20 z M770 340 l50 70 l-60 -20 z" fill="{BERRY}" {edge}/>'
                f'<path d="M660 350 q40 120 80 0 z" fill="{HINT}" {edge}/>')
    else:  # farm: a barn, a fence and a field
        fence = "".join(f'<rect x="{x}" y="420" width="24" height="110" fill="{PAPER}" {edge}/>' for x in range(560, 920, 70))
        body = (sky + ground + sun +
                f'<rect x="120" y="240" width="340" height="290" fill="{BERRY}" {edge}/>'
                f'<path d="M90 250 L290 110 L490 250 z" fill="{CLAY}" {edge}/>'
                f'<rect x="230" y="380" width="120" height="150" fill="{BONE}" {edge}/><path d="M230 380 L350 530 M350 380 L230 530" {edge}/>'
                f'<rect x="540" y="450" width="390" height="24" fill="{PAPER}" {edge}/>' + fence +
                f'<path d="M0 560 q240 -30 480 0 t480 0 L960 600 L0 600 z" fill="{SAND}" {edge}/>')
    return svg(w, h, body)


def mode_icon(mode):
    """A round badge of a game mode, 192x192 (shown at 96x96)."""
    s = 192
    edge = f'stroke="{INK}" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"'
    base = f'<circle cx="96" cy="96" r="88" fill="{PAPER}" {edge}/>'
    marks = {
        "Normal": f'<circle cx="84" cy="84" r="40" fill="none" {edge}/><path d="M114 114 L148 148" stroke="{INK}" stroke-width="20" stroke-linecap="round"/>',
        "Interactive": f'<rect x="44" y="90" width="104" height="56" fill="{CLAY}" {edge}/><path d="M44 90 L60 50 L132 50 L148 90" fill="{SAND}" {edge}/>',
        "Patrol": f'<ellipse cx="96" cy="110" rx="50" ry="30" fill="{VIOLET}" {edge}/><path d="M130 100 q20 -40 10 -60" fill="none" {edge}/><circle cx="60" cy="56" r="18" fill="{PAPER}" {edge}/>',
        "Match": f'<rect x="36" y="52" width="56" height="80" rx="10" fill="{SKY}" {edge}/><rect x="100" y="52" width="56" height="80" rx="10" fill="{SKY}" {edge}/>',
        "DualScreen": f'<rect x="30" y="60" width="62" height="72" fill="{MOSS}" {edge}/><rect x="100" y="60" width="62" height="72" fill="{MOSS}" {edge}/><circle cx="131" cy="96" r="12" fill="{BERRY}"/>',
        "Silhouette": f'<path d="M56 140 q0 -60 40 -70 q-20 -30 0 -44 q30 -6 30 30 q30 20 30 84 z" fill="{INK}"/>',
        "ColorPalette": f'<circle cx="70" cy="76" r="22" fill="{BERRY}" {edge}/><circle cx="122" cy="76" r="22" fill="{HINT}" {edge}/><circle cx="96" cy="124" r="22" fill="{LAGOON}" {edge}/>',
    }
    return svg(s, s, base + marks[mode])


def hand(x, y, scale=1.0):
    """A pointing hand (index finger up) whose fingertip is at (x, y)."""
    return (f'<g transform="translate({x} {y}) scale({scale})">'
            f'<path d="M-14 0 q14 -14 28 0 l0 110 q40 -10 60 10 q10 60 -20 120 l-100 0 q-40 -50 -40 -110 q10 -20 40 -10 z" '
            f'fill="{PAPER}" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
            f'<circle r="34" fill="none" stroke="{SELECTED}" stroke-width="8" stroke-dasharray="10 10"/></g>')


def tutorial_picture(kind, page):
    """One tutorial page's picture, 1200x640 (shown at 600x320): the scene and the gesture."""
    w, h = 1200, 640
    edge = f'stroke="{INK}" stroke-width="8" stroke-linejoin="round"'
    room = (f'<rect width="{w}" height="{h}" fill="{SKY}"/><rect y="430" width="{w}" height="210" fill="{MOSS}"/>'
            f'<circle cx="200" cy="420" r="90" fill="{FERN}" {edge}/><rect x="186" y="480" width="28" height="100" fill="{BARK}" {edge}/>'
            f'<rect x="820" y="360" width="240" height="140" fill="{CLAY}" {edge}/>')
    apple = f'<circle cx="560" cy="470" r="56" fill="{BERRY}" {edge}/><path d="M560 414 q8 -30 30 -40" fill="none" {edge}/>'
    slots = (f'<rect x="0" y="0" width="{w}" height="120" fill="{BONE}" {edge}/>'
             f'<circle cx="100" cy="60" r="40" fill="{BERRY}" {edge}/><circle cx="220" cy="60" r="40" fill="{SAND}" {edge}/>')
    found = f'<circle cx="560" cy="470" r="80" fill="none" stroke="#009E73" stroke-width="18"/>'
    swipe = (f'<path d="M360 300 L840 300" fill="none" stroke="{SELECTED}" stroke-width="14" stroke-dasharray="24 16"/>'
             f'<path d="M840 300 l-40 -30 l0 60 z" fill="{SELECTED}"/>')
    chest_open = f'<path d="M820 360 L850 290 L1030 290 L1060 360" fill="{SAND}" {edge}/>' + f'<circle cx="940" cy="330" r="30" fill="{HINT}" {edge}/>'
    dino = (f'<ellipse cx="600" cy="430" rx="150" ry="80" fill="{VIOLET}" {edge}/>'
            f'<path d="M700 400 q60 -100 50 -200 q40 -20 60 10 q0 130 -60 230 z" fill="{VIOLET}" {edge}/>'
            f'<ellipse cx="880" cy="170" rx="120" ry="70" fill="{PAPER}" {edge}/><circle cx="880" cy="170" r="36" fill="{BERRY}" {edge}/>')
    pictures = {
        ("Lobby", 0): room + hand(960, 330) + f'<rect x="780" y="240" width="360" height="160" rx="40" fill="{SELECTED}" {edge}/>' + hand(960, 330),
        ("Lobby", 1): room + f'<rect x="100" y="120" width="300" height="200" rx="30" fill="{PAPER}" {edge}/>' + hand(250, 220),
        ("Lobby", 2): room + f'<rect x="400" y="120" width="200" height="200" rx="30" fill="{PAPER}" {edge}/>' + hand(500, 220),
        ("Normal", 0): room + slots + apple,
        ("Normal", 1): room + slots + apple + hand(560, 470),
        ("Normal", 2): room + slots + apple + swipe + hand(360, 300),
        ("Interactive", 0): room + hand(940, 430),
        ("Interactive", 1): room + chest_open + hand(940, 330),
        ("Patrol", 0): room + dino,
        ("Patrol", 1): room + dino + apple + hand(560, 470),
        ("Match", 0): room + apple + f'<circle cx="320" cy="520" r="56" fill="{BERRY}" {edge}/>' + hand(560, 470),
        ("Match", 1): room + apple + f'<circle cx="320" cy="520" r="56" fill="{BERRY}" {edge}/>' + found + hand(320, 520),
        ("DualScreen", 0): (f'<g transform="scale(0.5 1)">{room}</g><g transform="translate(600 0) scale(0.5 1)">{room}{apple}</g>'
                            f'<rect x="596" y="0" width="8" height="{h}" fill="{INK}"/>'),
        ("DualScreen", 1): (f'<g transform="scale(0.5 1)">{room}</g><g transform="translate(600 0) scale(0.5 1)">{room}{apple}</g>'
                            f'<rect x="596" y="0" width="8" height="{h}" fill="{INK}"/>' + hand(880, 470)),
        ("Silhouette", 0): room + f'<rect x="0" y="0" width="{w}" height="120" fill="{BONE}" {edge}/><circle cx="100" cy="60" r="40" fill="{INK}"/>',
        ("Silhouette", 1): room + apple + hand(560, 470),
        ("ColorPalette", 0): room + f'<circle cx="100" cy="80" r="40" fill="{BERRY}" {edge}/><circle cx="200" cy="80" r="40" fill="{HINT}" {edge}/>' + hand(100, 80),
        ("ColorPalette", 1): room + f'<circle cx="560" cy="470" r="56" fill="{BERRY}" {edge}/>' + hand(560, 470),
    }
    return svg(w, h, pictures[(kind, page)])


# The pages' words: one or two short sentences in 해요체 each.
TUTORIAL_TEXTS = {
    "Lobby": ["큰 놀이 단추를 눌러요.", "놀고 싶은 곳을 골라요.", "레벨을 고르면 놀이가 시작돼요."],
    "Normal": ["위에 찾을 물건이 있어요.", "물건을 찾으면 눌러요.", "손가락으로 밀면 둘러볼 수 있어요."],
    "Interactive": ["상자나 문을 눌러 봐요.", "안에 숨은 물건을 찾아요."],
    "Patrol": ["공룡이 무엇을 생각할까요?", "공룡이 생각하는 물건을 찾아요."],
    "Match": ["같은 물건 두 개를 찾아요.", "둘 다 누르면 짝이 맞아요."],
    "DualScreen": ["두 그림을 잘 보세요.", "다른 곳을 찾아서 눌러요."],
    "Silhouette": ["검은 그림자를 보세요.", "그림자와 같은 물건을 눌러요."],
    "ColorPalette": ["색을 먼저 골라요.", "그 색의 물건을 찾아 눌러요."],
}


def button(name, label, pos, size, on_click, colour=PAPER, label_colour=INK, label_size=64, anchor=(0.5, 0.5), children=(),
           id_=None, extra=()):
    return node(name, [rect(anchor, None, (0.5, 0.5), pos, size), image("Button", colour, sliced=True),
                       comp("Engine.UI.Button", {"onClick": on_click, "pressedScale": 0.95}), *extra],
                [node("Label", [stretch(), text(label, label_size, label_colour, bold=True)])] + list(children), id=id_)


def close_button(name, on_click, pos, target="lobbywindow"):
    # The corner's way out: an X picture, no reading needed.
    return node(name, [rect((1, 1), None, (0.5, 0.5), pos, (TARGET, TARGET)), image("Button", PAPER, sliced=True),
                       comp("Engine.UI.Button", {"onClick": [call(on_click, target)], "pressedScale": 0.95})],
                [node("X", [rect(size=(96, 96)), image("Close", INK, raycast=False, preserveAspect=True)])])


# ---- tutorials --------------------------------------------------------------------------------

def tutorial(kind):
    texts = TUTORIAL_TEXTS[kind]
    pages = []
    for i, words in enumerate(texts):
        # Picture above, words under it; the dots and the way out below them, all clear of
        # the bottom tenth of the screen.
        pages.append(node(f"Page{i + 1}", [rect(size=(1400, 700))], [
            node("Picture", [rect(pos=(0, 140), size=(900, 480)),
                             image(sprite_path(f"Tutorial_{kind}_{i + 1}"), raycast=False, preserveAspect=True)]),
            node("Words", [rect(pos=(0, -170), size=(1400, 100)), text(words, 54, INK, bold=True)]),
        ], active=(i == 0)))
    n = len(texts)
    dots = [node(f"Dot{i + 1}", [rect(pos=((i - (n - 1) / 2) * 56, 0), size=(40, 40)),
                                 image(sprite_path("DotOn" if i == 0 else "DotOff"), raycast=False)]) for i in range(n)]
    me = "tutorial"
    arrows = [
        node("Left", [rect(pos=(-800, 60), size=(TARGET, TARGET)), image("Button", PAPER, sliced=True),
                      comp("Engine.UI.Button", {"onClick": [call("OnLeftPage", me)], "pressedScale": 0.95})],
             [node("Arrow", [rect(size=(96, 96)), image(sprite_path("IconLeft"), INK, raycast=False, preserveAspect=True)])]),
        node("Right", [rect(pos=(800, 60), size=(TARGET, TARGET)), image("Button", PAPER, sliced=True),
                       comp("Engine.UI.Button", {"onClick": [call("OnRightPage", me)], "pressedScale": 0.95})],
             [node("Arrow", [rect(size=(96, 96)), image(sprite_path("IconPlay"), INK, raycast=False, preserveAspect=True)])]),
    ]
    panel = node("Panel", [rect(size=(1860, 1040)), image("Panel", BONE, sliced=True)], [
        node("Contants", [rect(pos=(0, 60), size=(1400, 700))], pages, id="pages"),
        node("Dots", [rect(pos=(0, -190), size=(400, 40))], dots, id="dots"),
        *arrows,
        button("Close", "알겠어요", (0, -325), (480, PRIMARY), [call("Close", me)], colour=JUNGLE, label_colour=PAPER,
               label_size=66),
    ])
    return node(f"Tutorial_{kind}", [
        stretch(), comp("Engine.UI.Canvas", {"sortingOrder": 30}),
        comp("Engine.UI.CanvasScaler", {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080],
                                        "screenMatchMode": "Expand"}),
        comp("Kvo.Tamarisk.TamStageTutorial", {
            "Setting": {"Contants": ref("pages"), "Dots": ref("dots"), "Index": 0},
            "CashingResourcese": {"Sprites": [{"$asset": GUI + "Sprites/" + sprite_path("DotOn")},
                                              {"$asset": GUI + "Sprites/" + sprite_path("DotOff")}]}}, id_=None),
    ], [node("Backdrop", [stretch(), image(None, DIM)]), panel], id=me)


def tutorial_paths():
    return [TUTORIALS + "Tutorial_" + m for m in MODES]


# ---- the lobby window -------------------------------------------------------------------------

def popup(name, id_, size, title, children, close=None):
    kids = [node("Title", [rect((0.5, 1), None, (0.5, 1), (0, -40), (size[0] - 400, 110)), text(title, 75, INK, bold=True)])]
    if close:
        kids.append(close_button("Close", close, (-110, -110)))
    return node(name, [stretch(), image(None, DIM)], [
        node("Panel", [rect(size=size), image("Panel", PAPER, sliced=True)], kids + children)], id=id_, active=False)


def star_row(y, lit_ids=None):
    stars = []
    for s in range(3):
        x = (s - 1) * 84
        # An empty star is an outline, a won one is filled: they differ by shape, not colour.
        stars.append(node(f"Slot{s + 1}", [rect((0.5, 0), None, (0.5, 0.5), (x, y), (72, 72)),
                                           image(sprite_path("StarEmpty"), raycast=False, preserveAspect=True)]))
    lit = []
    for s in range(3):
        x = (s - 1) * 84
        lit.append(node(f"Star{s + 1}", [rect((0.5, 0), None, (0.5, 0.5), (x, y), (72, 72)),
                                         image("Star", raycast=False, preserveAspect=True)], active=False))
    return stars + lit


def ring():
    # The chosen card's ring, the art direction's selected blue, drawn around the card.
    return node("Ring", [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (28, 28)),
                         image("Ring", SELECTED, sliced=True, raycast=False)], active=False)


def stage_popup():
    cards = []
    for i, name in enumerate(STAGES):
        col, row = i % 3, i // 3
        # Two rows of three, clear of the corner's way out and of the bottom tenth.
        x, y = (col - 1) * 480, 195 - row * 380
        card = node(f"Stage{i + 1}", [rect(pos=(x, y), size=(440, 350)), image("Card", BONE, sliced=True),
                                      comp("Engine.UI.Button", {"onClick": [call("OnClickStage_Select", arg=i + 1)],
                                                                "pressedScale": 0.95})], [
            ring(),
            node("Picture", [rect((0.5, 1), None, (0.5, 1), (0, -16), (408, 255)),
                             image(sprite_path(f"Stage{i + 1:02d}"), raycast=False)]),
            node("Number", [rect((0, 1), None, (0.5, 0.5), (56, -56), (88, 88)), image("Chip", INK, raycast=False)],
                 [node("Digit", [stretch(), text(str(i + 1), 54, PAPER, bold=True)])]),
            node("Name", [rect((0.5, 0), None, (0.5, 0), (0, 4), (408, 76)), text(name, 54, INK, bold=True)]),
        ], id=f"stagecard{i + 1}")
        cards.append(card)
    return popup("Popup_Stage", "stagepopup", (1860, 1040), "어디로 갈까요?", cards, close="OnClickStage_Close")


def level_popup():
    cards = []
    for i in range(5):
        x = (i - 2) * 350
        cards.append(node(f"Level{i + 1}", [rect(pos=(x, -60), size=(326, 420)), image("Card", BONE, sliced=True),
                                            comp("Engine.UI.Button", {"onClick": [call("OnClickLevel_Select", arg=i + 1)],
                                                                      "pressedScale": 0.95})], [
            ring(),
            node("Number", [rect((0.5, 1), None, (0.5, 1), (0, -20), (300, 120)), text(f"1-{i + 1}", 96, INK, bold=True)]),
            node("Mode", [rect((0.5, 0.5), None, (0.5, 0.5), (0, 10), (120, 120)),
                          image(sprite_path("Mode_Normal"), raycast=False, preserveAspect=True)]),
            *star_row(70),
        ], id=f"levelcard{i + 1}"))
    title = node("StageName", [rect((0.5, 1), None, (0.5, 1), (0, -40), (1000, 110)), text("", 75, INK, bold=True)],
                 id="leveltitle")
    panel_children = [title, close_button("Close", "OnClickLevel_Close", (-110, -110))] + cards
    return node("Popup_Level", [stretch(), image(None, DIM)], [
        node("Panel", [rect(size=(1820, 760)), image("Panel", PAPER, sliced=True)], panel_children)],
        id="levelpopup", active=False)


def login_popup():
    # The sign-in panel is its own prefab (on a canvas of its own, above the lobby); the way
    # back sits on a canvas above it.
    # The on-screen keyboard hangs from the top of the screen (nothing to press along the
    # bottom edge) while a field has the focus; the lobby moves the panel under it.
    keyboard = node("Keyboard", [rect((0.5, 1), None, (0.5, 1), (0, -10), (1864, 760)), image("Panel", BONE, sliced=True),
                                 comp("Engine.UI.KoreanKeyboard", {"buildKeys": True,
                                                                   "keySprite": {"$asset": "01. Gui/Sprites/Button"}})],
                    id="loginkeyboard", active=False)
    above = node("Above", [stretch(), comp("Engine.UI.Canvas", {"sortingOrder": 12})], [
        close_button("Close", "OnClickLogin_Close", (-110, -110)),
        keyboard,
    ])
    return node("Popup_Login", [stretch()], [
        {"prefab": GUI + "Prefabs/LogInPanel", "id": "loginpanel", "name": "LogInPanel"},
        above,
    ], id="loginpopup", active=False)


def signup_popup():
    # Accounts are made by the teachers: the pupil is only told whom to ask.
    return popup("Popup_SignUp", "signuppopup", (1200, 640), "아이디가 없나요?", [
        node("Words", [rect(pos=(0, 40), size=(1000, 160)), text("아이디는 선생님께 받아요.", 54, INK, spacing=1.5)]),
        button("Ok", "알겠어요", (0, -200), (480, PRIMARY), [call("OnClickLogin_Open")], colour=JUNGLE,
               label_colour=PAPER, label_size=66),
    ])


def rank_popup():
    rows = []
    for i, name in enumerate(STAGES):
        rows.append(node(f"Row{i + 1}", [rect(pos=(0, 280 - i * 84), size=(1000, 80))], [
            node("Stage", [rect((0, 0.5), None, (0, 0.5), (0, 0), (520, 80)), text(f"{i + 1}. {name}", 54, INK, "MiddleLeft", bold=True)]),
            node("Stars", [rect((1, 0.5), None, (1, 0.5), (0, 0), (440, 80)), text("", 54, INK, "MiddleRight")]),
        ]))
    return popup("Popup_Rank", "rankpopup", (1240, 1000), "나의 별", [
        node("List", [rect(pos=(0, 0), size=(1000, 600))], rows, id="ranklist"),
        button("Ok", "닫기", (0, -290), (480, PRIMARY), [call("OnClickRank_Close")], colour=JUNGLE, label_colour=PAPER,
               label_size=66),
    ])


def info_popup():
    def row(caption, y, id_):
        return node(caption, [rect(pos=(0, y), size=(1000, 90))], [
            node("Caption", [rect((0, 0.5), None, (0, 0.5), (0, 0), (300, 90)), text(caption, 54, INK, "MiddleLeft", bold=True)]),
            node("Value", [rect((1, 0.5), None, (1, 0.5), (0, 0), (680, 90)), text("", 54, INK, "MiddleLeft")], id=id_),
        ])
    return popup("Popup_Info", "infopopup", (1240, 880), "나의 정보", [
        row("이름", 210, "infoname"), row("학교", 100, "infoschool"), row("반", -10, "infoclass"),
        row("모은 별", -120, "infostars"),
        button("Ok", "닫기", (0, -320), (480, PRIMARY), [call("OnClick_ClosePopup")], colour=JUNGLE, label_colour=PAPER,
               label_size=66),
    ])


def settings_popup():
    def slider(name, caption, y, method, id_):
        bar = node("Bar", [rect((0, 0.5), (1, 0.5), (0.5, 0.5), (0, 0), (0, 64))], [
            node("Track", [stretch(), image("SliderTrack", sliced=True, raycast=False)]),
            node("Fill", [rect((0, 0), (1, 1), (0, 0.5), (0, 0), (0, 0)), image("SliderFill", sliced=True, raycast=False)],
                 id=id_ + "fill"),
            node("Handle", [rect((1, 0), (1, 1), (0.5, 0.5), (0, 0), (96, 32)), image("Handle", raycast=False)], id=id_ + "handle")])
        return node(name, [rect(pos=(0, y), size=(1000, TARGET))], [
            node("Caption", [rect((0, 0.5), None, (0, 0.5), (0, 0), (320, 90)), text(caption, 54, INK, "MiddleLeft", bold=True)]),
            # The slider takes taps over its whole 160 px row, not just the bar.
            node("Slider", [rect((1, 0.5), None, (1, 0.5), (0, 0), (640, TARGET)), image(colour="#FFFFFF00"),
                            comp("Engine.UI.Slider", {"value": 1, "fillRect": ref(id_ + "fill"), "handleRect": ref(id_ + "handle"),
                                                      "onValueChanged": [call(method)]})], [bar], id=id_),
        ])

    def toggle(name, caption, x, y, method, id_):
        return node(name, [rect(pos=(x, y), size=(560, TARGET)), image(colour="#FFFFFF00"),
                           comp("Engine.UI.Toggle", {"isOn": False, "graphic": ref(id_ + "check"), "pressedScale": 1,
                                                     "onValueChanged": [call(method)]})], [
            node("Box", [rect((0, 0.5), None, (0, 0.5), (0, 0), (120, 120)), image("ToggleBox", sliced=True, raycast=False)],
                 [node("Check", [rect(size=(104, 104)), image("Check", raycast=False)], id=id_ + "check")]),
            node("Caption", [rect((0, 0.5), None, (0, 0.5), (140, 0), (420, 90)), text(caption, 54, INK, "MiddleLeft", bold=True)]),
        ], id=id_)

    return popup("Popup_Settings", "settingspopup", (1240, 1000), "설정", [
        slider("Music", "음악", 270, "OnMusicVolume", "musicslider"),
        slider("Effects", "효과음", 86, "OnEffectVolume", "effectslider"),
        toggle("ReducedMotion", "움직임 줄이기", -300, -98, "OnReducedMotion", "motiontoggle"),
        toggle("LeftHanded", "왼손으로 하기", 300, -98, "OnLeftHanded", "handtoggle"),
        button("Ok", "닫기", (0, -300), (400, 160), [call("OnClickSettings_Close")], colour=JUNGLE, label_colour=PAPER,
               label_size=66),
    ])


def corner_button(name, label, anchor, pos, on_click, picture):
    # A pictured corner button; its name shows over it while the pointer rests on it.
    return node(name, [rect(anchor, None, (0.5, 0.5), pos, (TARGET, TARGET)), image("Button", PAPER, sliced=True),
                       comp("Engine.UI.Button", {"onClick": on_click, "pressedScale": 0.95}),
                       comp("Kvo.Tamarisk.TamWindow_OnPointer")], [
        node("Picture", [rect(size=(112, 112)), image(picture, INK, raycast=False, preserveAspect=True)]),
        node("NameKR", [rect((0.5, 0), None, (0.5, 1), (0, -12), (260, 80)), image("Chip", INK, sliced=True, raycast=False)],
             [node("Text", [stretch(), text(label, 46, PAPER, bold=True)])], active=False),
    ])


def lobby_window(grey_ref):
    play = node("Play", [rect(pos=(0, -120), size=(720, 260)), image("Button", SELECTED, sliced=True),
                         comp("Engine.UI.Button", {"onClick": [call("OnClickLogin_Open")], "pressedScale": 0.95})], [
        node("Triangle", [rect((0, 0.5), None, (0.5, 0.5), (150, 0), (150, 150)),
                          image(sprite_path("IconPlay"), PAPER, raycast=False, preserveAspect=True)]),
        node("Label", [rect((0, 0), (1, 1), (0.5, 0.5), (80, 0), (-200, 0)), text("놀이 시작", 96, PAPER, bold=True)]),
    ])
    title = node("Title", [rect((0.5, 1), None, (0.5, 1), (0, -70), (1500, 160)),
                           text("공룡과 숨은 물건 찾기", 107, INK, bold=True)])
    corners = [
        corner_button("Info", "나의 정보", (0, 1), (130, -130), [call("OnClickInfo_Open")], LOBBY_SPRITES + "IconInfo"),
        corner_button("Rank", "나의 별", (0, 1), (320, -130), [call("OnClickRank_Open")], "Star"),
        corner_button("Help", "도움말", (1, 1), (-320, -130), [call("LobbyGameTutorial", "tutorials")], LOBBY_SPRITES + "IconHelp"),
        corner_button("Exit", "끝내기", (1, 1), (-130, -130), [call("OnClick_Exit")], LOBBY_SPRITES + "IconExit"),
        corner_button("Settings", "설정", (0, 0.5), (130, 60), [call("OnClickSettings_Open")], LOBBY_SPRITES + "IconSettings"),
    ]
    fields = {
        "LoginPopup": {"Root": ref("loginpopup"), "LoginPanel": ref("loginpanel"),
                       "Keyboard": {"$ref": "loginkeyboard"}},
        "SignUpPopup": {"Root": ref("signuppopup")},
        "StagePopup": {"Root": ref("stagepopup"), "Cards": [ref(f"stagecard{i + 1}") for i in range(6)]},
        "LevelPopup": {"Root": ref("levelpopup"), "Title": ref("leveltitle"),
                       "Cards": [ref(f"levelcard{i + 1}") for i in range(5)]},
        "RankPopup": {"Root": ref("rankpopup"), "ListViewRoot": ref("ranklist")},
        "InfoPopup": {"Root": ref("infopopup"), "Name": ref("infoname"), "School": ref("infoschool"),
                      "Grade": ref("infoclass"), "HighScore": ref("infostars")},
        "SettingsPopup": {"Root": ref("settingspopup"), "MusicVolume": ref("musicslider"),
                          "EffectVolume": ref("effectslider"), "ReducedMotion": ref("motiontoggle"),
                          "LeftHanded": ref("handtoggle")},
        "Setting": {"GrayScale": ref(grey_ref), "StageNames": STAGES, "LevelModes": level_modes(),
                    "ModeIcons": [{"$asset": GUI + "Sprites/" + sprite_path("Mode_" + m)} for m in GAME_MODES]},
    }
    return node("TamWindow_Lobby", [stretch(), comp("Kvo.Tamarisk.TamWindow_Lobby", fields)],
                [title, play, *corners, login_popup(), signup_popup(), stage_popup(), rank_popup(), info_popup(),
                 settings_popup(), level_popup()], id="lobbywindow", active=False)


def tutorial_holder():
    return node("Tutorials", [stretch(), comp("Kvo.Tamarisk.TamWindow_StageTutorial", {
        "Setting": {"Tutorials": tutorial_paths(), "Lobby_Tutorial": TUTORIALS + "Tutorial_Lobby"}})], id="tutorials")


# ---- the backdrop -----------------------------------------------------------------------------

def mesh_node(name, mesh, position, rotation=(0, 0, 0), scale=(1, 1, 1), material="Models/Palette", children=None):
    n = {"name": name, "position": list(position), "rotation": list(rotation), "scale": list(scale),
         "components": [comp("Engine.MeshFilter", {"Mesh": {"$asset": mesh}}),
                        comp("Engine.MeshRenderer", {"Materials": [{"$asset": material}]})]}
    if children:
        n["children"] = children
    return n


def mascot_clip():
    """The mascot's idle: the body bobs, the tail swings, the head nods, the eyes blink."""
    return {"name": "MascotIdle", "length": 3.0, "curves": [
        {"path": "Body", "property": "position",
         "keys": [[0, [0, 0, 0]], [0.75, [0, 0.08, 0]], [1.5, [0, 0, 0]], [2.25, [0, 0.08, 0]], [3.0, [0, 0, 0]]]},
        {"path": "Body/Tail", "property": "rotation",
         "keys": [[0, [0, 0, 0]], [0.75, [0, 16, 0]], [1.5, [0, 0, 0]], [2.25, [0, -16, 0]], [3.0, [0, 0, 0]]]},
        {"path": "Body/Neck", "property": "rotation",
         "keys": [[0, [0, 0, 0]], [1.5, [0, 0, 5]], [3.0, [0, 0, 0]]]},
        {"path": "Body/Neck/Eyelids", "property": "active", "keys": [[0, False], [2.3, True], [2.45, False]]},
    ]}


def backdrop():
    """The lobby's lit three-dimensional scene behind the window: a grassy island with trees
    and rocks and the game's dinosaur, who bobs, swings the tail and blinks."""
    lobby = "Models/Lobby/"
    body = mesh_node("Body", lobby + "MascotBody", (0, 0, 0), material="Models/PaletteRim", children=[
        mesh_node("Neck", lobby + "MascotNeck", (0.75, 1.2, 0), material="Models/PaletteRim", children=[
            dict(mesh_node("Eyelids", lobby + "MascotEyelids", (0, 0, 0), material="Models/PaletteRim"), active=False)]),
        mesh_node("Tail", lobby + "MascotTail", (-0.85, 1.2, 0), material="Models/PaletteRim"),
    ])
    mascot = {"name": "Mascot", "position": [-4.2, 0, 1.0], "rotation": [0, 15, 0], "scale": [0.8, 0.8, 0.8],
              "components": [comp("Engine.Animator", {
                  "States": [{"Name": "Idle", "Clip": {"$asset": "Models/Lobby/MascotIdle"}, "Loop": True, "Speed": 1}],
                  "DefaultState": "Idle"})],
              "children": [body]}
    return [
        mesh_node("Ground", lobby + "Ground", (0, 0, 3), (0, 0, 0), (1.8, 1, 1.8)),
        mesh_node("TreeRound", "Models/TreeRound", (4.2, 0, 3.5), (0, 10, 0), (1.3, 1.3, 1.3)),
        mesh_node("TreePine", "Models/TreePine", (6.8, 0, 6.5), (0, 0, 0), (1.4, 1.4, 1.4)),
        mesh_node("Palm", "Models/Palm", (-6.2, 0, 4.5), (0, 30, 0), (1.2, 1.2, 1.2)),
        mesh_node("RockLarge", "Models/RockLarge", (3.2, 0, 0.8), (0, 40, 0)),
        mesh_node("RockSmall", "Models/RockSmall", (-1.2, 0, 2.5), (0, 70, 0)),
        mascot,
    ]


# ---- the splash ------------------------------------------------------------------------------

def splash_scene():
    """The first scene of `make run`: the game's name and its dinosaur on bone, faded in and
    out, then the game's scene. Short, so the pupil is in the lobby in about two seconds."""
    camera = {"name": "Splash Camera", "tag": "MainCamera",
              "components": [comp("Engine.Camera", {"BackgroundColor": BONE})]}
    canvas = node("SplashCanvas", [
        stretch(), comp("Engine.UI.Canvas", {"sortingOrder": 0}),
        comp("Engine.UI.CanvasScaler", {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080],
                                        "screenMatchMode": "Expand"}),
        comp("Engine.UI.CanvasGroup", {"alpha": 0}, id_="splashgroup"),
        comp("Kvo.Tamarisk.FadeInOutManager", {"canvasGroup": ref("splashgroup"), "duration": 0.4,
                                                "showImageTIme": 0.8, "nextSceneName": "Tamarisk"}),
    ], [
        node("Backdrop", [stretch(), image(None, BONE, raycast=False)]),
        node("Dinosaur", [rect(pos=(0, 90), size=(560, 560)), image("Sauropod", raycast=False, preserveAspect=True)]),
        node("Title", [rect(pos=(0, -300), size=(1600, 160)), text("공룡과 숨은 물건 찾기", 107, INK, bold=True)]),
    ])
    return {"version": 1, "nodes": [camera, canvas]}


# ---- the content files ------------------------------------------------------------------------

def dot(on):
    fill = INK if on else "none"
    return svg(80, 80, f'<circle cx="40" cy="40" r="30" fill="{fill}" stroke="{INK}" stroke-width="8"/>')


def icon_play(mirrored=False):
    shape = "M184 112 L52 32 L52 192 z" if not mirrored else "M40 112 L172 32 L172 192 z"
    return svg(224, 224, f'<path d="{shape}" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="16" stroke-linejoin="round"/>')


def icon_info():
    return svg(224, 224, f'<circle cx="112" cy="76" r="44" fill="{INK}"/><path d="M32 210 q0 -90 80 -90 q80 0 80 90 z" fill="{INK}"/>')


def star_empty():
    import math
    points = []
    for i in range(10):
        r = 104 if i % 2 == 0 else 44
        a = math.radians(-90 + 36 * i)
        points.append(f"{128 + r * math.cos(a):.1f},{134 + r * math.sin(a):.1f}")
    return svg(256, 256, f'<polygon points="{" ".join(points)}" fill="{PAPER}" stroke="{INK}" stroke-width="10" stroke-linejoin="round"/>')


def icon_settings():
    # A cog: eight teeth round a ring.
    import math
    teeth = "".join(
        f'<rect x="100" y="14" width="24" height="44" rx="6" fill="{INK}" transform="rotate({a} 112 112)"/>' for a in range(0, 360, 45))
    return svg(224, 224, teeth + f'<circle cx="112" cy="112" r="62" fill="none" stroke="{INK}" stroke-width="28"/>')


def icon_help():
    return svg(224, 224, f'<circle cx="112" cy="112" r="96" fill="none" stroke="{INK}" stroke-width="20"/>'
                         f'<path d="M80 88 q0 -36 32 -36 q32 0 32 32 q0 24 -32 36 l0 24" fill="none" stroke="{INK}" stroke-width="20" stroke-linecap="round"/>'
                         f'<circle cx="112" cy="176" r="13" fill="{INK}"/>')


def icon_exit():
    return svg(224, 224, f'<rect x="40" y="24" width="110" height="176" rx="8" fill="none" stroke="{INK}" stroke-width="20"/>'
                         f'<path d="M110 112 L206 112 M176 80 L208 112 L176 144" fill="none" stroke="{INK}" stroke-width="20" stroke-linecap="round" stroke-linejoin="round"/>')


def ring_sprite():
    # A rounded frame 12 px wide (24 in the picture), nine-sliced so it fits any card.
    return svg(240, 240, f'<rect x="12" y="12" width="216" height="216" rx="64" fill="none" stroke="#FFFFFF" stroke-width="24"/>')


def write_prefab(path, root):
    full = os.path.join(RESOURCES, path + ".prefab")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        json.dump({"version": 1, "root": root}, f, ensure_ascii=False, indent=1)
        f.write("\n")


def write_content():
    for i in range(6):
        render(f"Stage{i + 1:02d}", stage_picture(i))
    for m in MODES:
        render(f"Mode_{m}", mode_icon(m))
    for kind, texts in TUTORIAL_TEXTS.items():
        for i in range(len(texts)):
            render(f"Tutorial_{kind}_{i + 1}", tutorial_picture(kind, i))
        write_prefab(TUTORIALS + "Tutorial_" + kind, tutorial(kind))
    with open(os.path.join(RESOURCES, "Splash.prefab"), "w", encoding="utf-8") as f:
        json.dump(splash_scene(), f, ensure_ascii=False, indent=1)
        f.write("\n")
    with open(os.path.join(RESOURCES, "Models", "Lobby", "MascotIdle.anim"), "w", encoding="utf-8") as f:
        json.dump(mascot_clip(), f, indent=1)
        f.write("\n")
    render("DotOn", dot(True))
    render("DotOff", dot(False))
    render("IconPlay", icon_play())
    render("IconLeft", icon_play(True))
    render("IconInfo", icon_info())
    render("IconHelp", icon_help())
    render("IconSettings", icon_settings())
    render("StarEmpty", star_empty())
    render("IconExit", icon_exit())
    ring_png = os.path.join(RESOURCES, GUI, "Sprites", "Ring.png")
    prefabkit.render(ring_sprite(), ring_png)
    add_nine_slice(ring_png, 72)


def add_nine_slice(png_path, border):
    """Writes the nine-slice borders into the PNG's tEXt chunk (keyword "nine-slice")."""
    import struct
    import zlib
    with open(png_path, "rb") as f:
        data = f.read()
    payload = b"nine-slice\x00" + f"{border} {border} {border} {border}".encode()
    chunk = struct.pack(">I", len(payload)) + b"tEXt" + payload + struct.pack(">I", zlib.crc32(b"tEXt" + payload) & 0xFFFFFFFF)
    # After IHDR (8-byte signature, then 4+4+13+4 bytes).
    at = 8 + 25
    with open(png_path, "wb") as f:
        f.write(data[:at] + chunk + data[at:])
