#!/usr/bin/env python3
"""Writes the game's scene document, content/Resources/Tamarisk.prefab: the root, the
framework's managers, the scene manager with the lobby and main-game scenes, the main
canvas holding the in-level window, the lobby window and the full-screen fade, and the
persistent server-link components. The game program opens it by default.

Run from anywhere: python3 tools/game-scene/make_game_scene.py"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "prefab-kit"))
from prefabkit import INK, image, node, rect, stretch, text  # noqa: E402

PAPER = "#FFFDF8"
SKY = "#8FD0F0"
BLUE = "#0072B2"


def ref(id_):
    return {"$ref": id_}


def comp(type_, fields=None, id_=None):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    if id_:
        c["id"] = id_
    return c


def call(method, target="lobbywindow", arg=None):
    c = {"target": ref(target), "method": method}
    if arg is not None:
        c.update({"argument": "Int", "intArgument": arg})
    return c


def button(name, label, pos, size, on_click, colour=PAPER, label_colour=INK, label_size=64, sprite="Button"):
    return node(name, [rect(pos=pos, size=size), image(sprite, colour, sliced=True),
                       comp("Engine.UI.Button", {"onClick": on_click, "pressedScale": 0.95})],
                [node("Label", [stretch(), text(label, label_size, label_colour, bold=True)])])


def lobby_window():
    # Hidden until the lobby scene shows it, like the in-level window.
    # The way into a level: a large play button, then the level popup of stage 1 with one
    # card per level. The finished lobby (sign-in, stages, stars, tutorials) builds on it.
    levels = []
    for i in range(5):
        x = (i - 2) * 330
        levels.append(button(f"Level{i + 1}", f"1-{i + 1}", (x, -40), (300, 300),
                             [call("OnClickLevel_Select", arg=i + 1)], label_size=96))
    level_popup = node("Popup_Level", [stretch(), image(None, "#26242E73")], [
        node("Panel", [rect(size=(1760, 760)), image("Panel", PAPER, sliced=True)], [
            node("Title", [rect(pos=(0, 270), size=(1400, 120)), text("어느 레벨을 할까요?", 75, INK, bold=True)]),
            *levels,
        ]),
    ], id="levelpopup", active=False)
    play = button("Play", "▶ 놀이 시작", (0, -60), (640, 240), [call("OnClickStage_Select", arg=1)],
                  colour=BLUE, label_colour=PAPER, label_size=96)
    title = node("Title", [rect(pos=(0, 250), size=(1600, 200)), text("공룡과 숨은 물건 찾기", 107, INK, bold=True)])
    return node("TamWindow_Lobby", [stretch(), comp("Kvo.Tamarisk.TamWindow_Lobby",
                                                      {"Popups": {"Level": ref("levelpopup")}})],
                [title, play, level_popup], id="lobbywindow", active=False)


def scene():
    canvas_children = [
        node("TamWindow_MainGame", [], id="gamewindow", active=False),
        lobby_window(),
        # The fade covers everything the canvas draws; it takes taps only while it shows.
        node("Fade", [stretch(), image(None, "#000000", raycast=False)], id="fade", active=False),
    ]
    # The in-level window is its own template, nested here.
    canvas_children[0] = {"prefab": "01. Gui/Prefabs/TamWindow_MainGame", "id": "gamewindow",
                          "name": "TamWindow_MainGame", "active": False}
    main_canvas = node("MainCanvas", [
        stretch(),
        comp("Engine.UI.Canvas", {"sortingOrder": 0}),
        comp("Engine.UI.CanvasScaler", {"referenceResolution": [1920, 1080], "screenMatchMode": "Expand"}),
        comp("Kvo.KWindowManager", {"BaseCanvas": ref("canvas"), "_fade_image": ref("fade")}),
        comp("Kvo.KHeadUpDisplayManager", {"_defaultCanvas": ref("canvas"), "_templatePrefix": "01. Gui/03. HeadUpDisplay/"}),
    ], canvas_children, id="canvas")
    lobby_camera = {"name": "Lobby Camera", "tag": "MainCamera", "position": [0, 1.6, -6], "rotation": [8, 0, 0],
                    "components": [comp("Engine.Camera", {"BackgroundColor": SKY})]}
    scenes = node("KSceneManager", [comp("Kvo.KSceneManager")], [
        node("TamScene_Lobby", [comp("Kvo.Tamarisk.TamScene_Lobby", {"Window_Lobby": ref("lobbywindow")})],
             [lobby_camera], id="lobby"),
        node("TamScene_MainGame", [comp("Kvo.Tamarisk.TamScene_MainGame",
                                        {"Setting": {"Window_MainGame": ref("gamewindow")}})], id="maingame"),
    ], id="scenes")
    root = node("TamRoot", [comp("Kvo.Tamarisk.TamRoot", {
        "Manager": {"SceneManager": ref("scenes"), "SoundManager": ref("sound"), "Scene_Lobby": ref("lobby"),
                    "Scene_MainGame": ref("maingame"), "MainCanvas": ref("canvas")},
        "GameSetting": {"StartScene": "TamScene_Lobby", "MaxLevelPerStage": 5, "BinData": {"$asset": "Data/DataTable"}},
    })])
    managers = node("Managers", [comp("Kvo.KInputSystem"), comp("Kvo.KSoundManager", id_="sound"),
                                 comp("Engine.UI.EventSystem")], id="managers")
    server = node("ServerLink", [comp("Kvo.Tamarisk.NetworkManager"), comp("Kvo.Tamarisk.StarDataManager")])
    popups = {"prefab": "01. Gui/Prefabs/PopupManager", "name": "PopupManager"}
    sun = {"name": "Sun", "rotation": [50, -30, 0], "components": [comp("Engine.Light")]}
    return {"version": 1, "nodes": [managers, server, root, scenes, main_canvas, popups, sun]}


def main():
    out = os.path.join(ROOT, "content", "Resources", "Tamarisk.prefab")
    with open(out, "w", encoding="utf-8") as f:
        json.dump(scene(), f, ensure_ascii=False, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(out, ROOT))


if __name__ == "__main__":
    main()
