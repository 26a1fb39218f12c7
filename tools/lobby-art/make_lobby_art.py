#!/usr/bin/env python3
"""Draws the lobby's pictures (stage pictures, mode badges, corner icons, the chosen card's
ring, the tutorial pages and their dots) and writes the eight tutorial prefabs under
"01. Gui/Tutorials/". The lobby window itself goes into the game's scene document:
run tools/game-scene/make_game_scene.py after this.

Run from anywhere: python3 tools/lobby-art/make_lobby_art.py"""
import lobby

if __name__ == "__main__":
    lobby.write_content()
    print("wrote the lobby's pictures and tutorials")
