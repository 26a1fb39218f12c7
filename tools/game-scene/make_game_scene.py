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
sys.path.insert(0, os.path.join(ROOT, "tools", "lobby-art"))
import lobby  # noqa: E402
from prefabkit import comp, image, node, ref, stretch  # noqa: E402



def scene():
    # The lobby and the in-level window never show together; the lobby comes first, so the
    # interface check reaches all its popups within its states.
    canvas_children = [
        lobby.lobby_window("lobbygrey"),
        # The in-level window is its own template, nested here.
        {"prefab": "01. Gui/Prefabs/TamWindow_MainGame", "id": "gamewindow", "name": "TamWindow_MainGame", "active": False},
        lobby.tutorial_holder(),
        # The fade covers everything the canvas draws; it takes taps only while it shows.
        node("Fade", [stretch(), image(None, "#000000", raycast=False)], id="fade", active=False),
    ]
    main_canvas = node("MainCanvas", [
        stretch(),
        comp("Engine.UI.Canvas", {"sortingOrder": 0}),
        comp("Engine.UI.CanvasScaler", {"referenceResolution": [1920, 1080], "screenMatchMode": "Expand"}),
        comp("Kvo.KWindowManager", {"BaseCanvas": ref("canvas"), "_fade_image": ref("fade")}),
        comp("Kvo.KHeadUpDisplayManager", {"_defaultCanvas": ref("canvas"), "_templatePrefix": "01. Gui/03. HeadUpDisplay/"}),
    ], canvas_children, id="canvas")
    lobby_camera = {"name": "Lobby Camera", "tag": "MainCamera", "position": [0, 3.2, -8], "rotation": [16, 0, 0],
                    "components": [comp("Engine.Camera", {"BackgroundColor": "#8FD0F0"}),
                                   comp("Kvo.Tamarisk.MyGrayScale", id_="lobbygrey")]}
    scenes = node("KSceneManager", [comp("Kvo.KSceneManager")], [
        node("TamScene_Lobby", [comp("Kvo.Tamarisk.TamScene_Lobby", {"Window_Lobby": ref("lobbywindow")})],
             [lobby_camera] + lobby.backdrop(), id="lobby"),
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
