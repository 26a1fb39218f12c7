#!/usr/bin/env python3
"""Renders every target's icon (256 px) and studio picture (512 px) of each level prefab
under "02. Levels" with tamarisk-tables render-icon, into the level's icon folder:
"01. Gui/02. Icons/01. StageSS/LL. GameLevelSS-LL/{NameEn}.png" and "{NameEn}_Studio.png", and
the icon of every prop that opens, "01. Gui/02. Icons/{Name}.png".

    tools/levels/render_pictures.py build/tamarisk-tables content/Resources"""
import json
import os
import re
import subprocess
import sys


def targets(node, out):
    mesh = None
    is_target = False
    for c in node.get("components", []):
        if c["type"] == "Engine.MeshFilter":
            mesh = c["fields"]["Mesh"]["$asset"]
        if c["type"] == "Kvo.Tamarisk.TamStageObject":
            is_target = True
    if is_target and mesh:
        out[node["name"]] = mesh
    for child in node.get("children", []):
        targets(child, out)
    return out


def props(node, out, inside=False):
    """The props that open (the children of "InteractiveObjects"): name -> model."""
    if inside:
        for c in node.get("components", []):
            if c["type"] == "Engine.SkinnedMeshRenderer":
                out[node["name"]] = c["fields"]["Model"]["$asset"]
    for child in node.get("children", []):
        props(child, out, node.get("name") == "InteractiveObjects")
    return out


def render(tool, content, mesh, out, extra):
    subprocess.run([tool, "render-icon", mesh, out, "--content", content] + extra, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    tool, content = sys.argv[1], os.path.abspath(sys.argv[2])
    levels = os.path.join(content, "02. Levels")
    for name in sorted(os.listdir(levels)):
        m = re.fullmatch(r"GameLevel(\d\d)-(\d\d)\.prefab", name)
        if not m:
            continue
        stage, level = m.groups()
        with open(os.path.join(levels, name), encoding="utf-8") as f:
            doc = json.load(f)
        folder = os.path.join(content, "01. Gui", "02. Icons", "%s. Stage%s" % (stage, stage),
                              "%s. GameLevel%s-%s" % (level, stage, level))
        os.makedirs(folder, exist_ok=True)
        for item, mesh in sorted(targets(doc["root"], {}).items()):
            for suffix, extra in (("", []), ("_Studio", ["--studio"])):
                render(tool, content, mesh, os.path.join(folder, item + suffix + ".png"), extra)
            print("render_pictures: %s/%s" % (os.path.relpath(folder, content), item))
        # A prop's icon, shown in the props popup, is one per name for every level.
        for name, model in sorted(props(doc["root"], {}).items()):
            render(tool, content, model, os.path.join(content, "01. Gui", "02. Icons", name + ".png"), [])
            print("render_pictures: 01. Gui/02. Icons/%s" % name)


main()
