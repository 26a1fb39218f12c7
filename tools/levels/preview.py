#!/usr/bin/env python3
"""A picture of a level's start view without the game around it: the level prefab with the
game's components taken out (a Silhouette level drawn in its silhouette material, as its
mode does), rendered by tamarisk headless over a temporary content root.

    tools/levels/preview.py build/tamarisk GameLevel01-01 out.png [WIDTHxHEIGHT] [--fps N] [--pose PITCH,HEADING,DISTANCE]

--pose shows the level from another pose of the orbit (what a child sees after turning
and zooming), to check that every way the controller allows still shows the place.

With --fps N it also renders N more frames and prints the frame rate of those frames alone
(the run's start-up is measured by the short run and taken out)."""
import json
import math
import os
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
content = os.path.normpath(os.path.join(here, "..", "..", "content", "Resources"))


def strip(node, material):
    comps = []
    for c in node.get("components", []):
        if c["type"].startswith("Kvo."):
            continue
        if material and c["type"] == "Engine.MeshRenderer":
            c = {"type": c["type"], "fields": {"Materials": [{"$asset": material}]}}
        comps.append(c)
    node["components"] = comps
    for child in node.get("children", []):
        strip(child, material)


def place_camera(root, pitch, heading, distance):
    """The camera node put where the orbit controller puts it for that pose."""
    nodes = root["children"][0]["children"]
    cam = next(n for n in nodes if n.get("id") == "cam")
    target = next(n for n in nodes if n.get("id") == "target")["position"]
    p, h = math.radians(pitch), math.radians(heading)
    forward = (math.sin(h) * math.cos(p), -math.sin(p), math.cos(h) * math.cos(p))
    cam["position"] = [t - f * distance for t, f in zip(target, forward)]
    cam["rotation"] = [pitch, heading, 0]


def render(tamarisk, root, out, size, frames):
    start = time.monotonic()
    subprocess.run([tamarisk, root, "--scene", "Preview", "--frames", str(frames), "--screenshot", os.path.abspath(out),
                    "--size", size, "--headless"], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.monotonic() - start


def main():
    args = sys.argv[1:]
    fps_frames = 0
    if "--fps" in args:
        i = args.index("--fps")
        fps_frames = int(args[i + 1])
        del args[i:i + 2]
    pose = None
    if "--pose" in args:
        i = args.index("--pose")
        pose = [float(v) for v in args[i + 1].split(",")]
        del args[i:i + 2]
    tamarisk, level, out = args[:3]
    size = args[3] if len(args) > 3 else "1280x800"
    with open(os.path.join(content, "02. Levels", level + ".prefab"), encoding="utf-8") as f:
        doc = json.load(f)
    material = None
    for c in doc["root"]["components"]:
        if c["type"].endswith("_Silhouette"):
            material = c["fields"]["NormalModeSetting"]["Materials"][0]["$asset"]
    strip(doc["root"], material)
    if pose:
        place_camera(doc["root"], *pose)
    with tempfile.TemporaryDirectory() as root:
        for name in os.listdir(content):
            os.symlink(os.path.join(content, name), os.path.join(root, name))
        with open(os.path.join(root, "Preview.prefab"), "w", encoding="utf-8") as f:
            json.dump({"version": 1, "nodes": [doc["root"]]}, f, ensure_ascii=False)
        short = render(tamarisk, root, out, size, 3)
        if fps_frames:
            long = render(tamarisk, root, out, size, 3 + fps_frames)
            print("%s at %s: %.1f frames a second" % (level, size, fps_frames / max(long - short, 1e-6)))


main()
