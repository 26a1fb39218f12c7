#!/usr/bin/env python3
"""Writes the two small interface templates the game modes make copies of:

- 01. Gui/InteractiveObject.prefab: one prop's icon in the in-level window's props popup (the
  prop's picture, greyed until the prop has been opened, then in its own colours);
- 01. Gui/Hud_Speech.prefab: the patrolling dinosaur's thought bubble, whose first child shows
  the picture of the object the dinosaur is thinking of; a canvas of its own keeps it over
  the scene's markers.

and their pictures, 01. Gui/Sprites/Game/ThoughtBubble.png. Sizes are pixels of the 1920x1080
reference canvas; pictures are drawn at twice that.

Run: python3 tools/game-art/make_mode_widgets.py"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "prefab-kit"))
from prefabkit import INK, image, node, rect, render  # noqa: E402

GUI = os.path.join(ROOT, "content", "Resources", "01. Gui")
PAPER, BONE = "#FFFDF8", "#F5EBD7"


def bubble_svg():
    # A cloud of overlapping circles with two trailing puffs toward the bottom left, paper
    # on an ink rim, so it reads as a thought and not as speech.
    w, h = 400, 400
    puffs = [(200, 170, 130), (110, 190, 80), (290, 190, 80), (150, 110, 75), (250, 110, 75), (200, 250, 95)]
    rim = "".join(f'<circle cx="{x}" cy="{y}" r="{r + 8}" fill="{INK}"/>' for x, y, r in puffs)
    fill = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{PAPER}"/>' for x, y, r in puffs)
    tail = (f'<circle cx="95" cy="330" r="30" fill="{INK}"/><circle cx="95" cy="330" r="23" fill="{PAPER}"/>'
            f'<circle cx="50" cy="375" r="18" fill="{INK}"/><circle cx="50" cy="375" r="12" fill="{PAPER}"/>')
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">{rim}{fill}{tail}</svg>'


def main():
    sprites = os.path.join(GUI, "Sprites", "Game")
    os.makedirs(sprites, exist_ok=True)
    render(bubble_svg(), os.path.join(sprites, "ThoughtBubble.png"))

    # The prop icon: the prop's picture itself, tinted a soft grey until the prop has been
    # opened, when the window sets its colour to white and it shows its own colours.
    icon = node("InteractiveObject", [rect(size=(160, 160)), image(None, "#8E8A80", raycast=False, preserveAspect=True)])
    with open(os.path.join(GUI, "InteractiveObject.prefab"), "w", encoding="utf-8") as f:
        json.dump({"version": 1, "root": icon}, f, ensure_ascii=False, indent=1)
        f.write("\n")

    # The bubble: its first child is the picture; a nested canvas sorts it over the markers.
    bubble = node("Hud_Speech", [rect(pivot=(0.2, 0.0), size=(200, 200)),
                                 {"type": "Engine.UI.Canvas", "fields": {"sortingOrder": 1}},
                                 image("Game/ThoughtBubble", PAPER, raycast=False)], [
        node("Picture", [rect(pos=(0, 12), size=(120, 120)), image(None, "#FFFFFF", raycast=False, preserveAspect=True)])])
    with open(os.path.join(GUI, "Hud_Speech.prefab"), "w", encoding="utf-8") as f:
        json.dump({"version": 1, "root": bubble}, f, ensure_ascii=False, indent=1)
        f.write("\n")
    print("wrote InteractiveObject.prefab, Hud_Speech.prefab and Sprites/Game/ThoughtBubble.png")


if __name__ == "__main__":
    main()
