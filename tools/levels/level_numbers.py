#!/usr/bin/env python3
"""Measures every shipped level and writes its numbers and start picture into the docs: the
table between the markers "<!-- level numbers -->" and "<!-- /level numbers -->" of
docs/levels.md, and docs/levels/GameLevelSS-LL.png (the start view at 640x360, drawn by
tools/levels/preview.py without the window over it).

    tools/levels/level_numbers.py [BUILD_DIR]

Per level: its mode, targets, objects drawn (nodes with a mesh or a model), triangles (from
the meshes' .glb files, a model counted once per node that draws it), the median frame time
at 1280x800 on the software rasteriser with two threads (`tamarisk check-levels --frames`
with LP_NUM_THREADS=2; the machine's load shows in it), the autoplay bot's game seconds to
the clear, and the share of each target visible from the start view (the checker's figures;
a target inside a prop or seen only after a turn shows 0 % there)."""
import json
import os
import re
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
CONTENT = os.path.join(SOURCE, "content", "Resources")
DOC = os.path.join(SOURCE, "docs", "levels.md")
PICTURES = os.path.join(SOURCE, "docs", "levels")
BEGIN, END = "<!-- level numbers -->", "<!-- /level numbers -->"
LEVEL_FILE = re.compile(r"^GameLevel(\d{2})-(\d{2})\.prefab$")
FRAME = re.compile(r"check-levels: (\d+)-(\d+) \w+, ([\d.]+) ms a frame")
SHOWN = re.compile(r"shown from the start: (.*)$", re.M)
CLEARED = re.compile(r"\[AutoplayBot\] cleared \d+-\d+ with (\d+) finds in ([\d.]+) s of game time")
LEFT = re.compile(r"\[AutoplayBot\] found every colour of \d+-\d+ \((\d+) finds\) in ([\d.]+) s of game time")

_triangles = {}


def glb_triangles(asset):
    """Triangles of every mesh primitive of the model at content/<asset>.glb."""
    if asset not in _triangles:
        count = 0
        path = os.path.join(CONTENT, asset + ".glb")
        if os.path.exists(path):
            with open(path, "rb") as f:
                data = f.read()
            length = struct.unpack_from("<I", data, 12)[0]
            doc = json.loads(data[20:20 + length])
            for mesh in doc.get("meshes", []):
                for primitive in mesh.get("primitives", []):
                    if "indices" in primitive:
                        count += doc["accessors"][primitive["indices"]]["count"] // 3
                    else:
                        count += doc["accessors"][primitive["attributes"]["POSITION"]]["count"] // 3
        _triangles[asset] = count
    return _triangles[asset]


def walk(node, stats):
    for c in node.get("components", []):
        kind = c["type"]
        if kind == "Kvo.Tamarisk.TamStageObject":
            stats["targets"] += 1
        elif kind in ("Engine.MeshFilter", "Engine.SkinnedMeshRenderer"):
            field = "Mesh" if kind == "Engine.MeshFilter" else "Model"
            asset = c.get("fields", {}).get(field, {}).get("$asset")
            if asset:
                stats["objects"] += 1
                stats["triangles"] += glb_triangles(asset)
        elif kind.startswith("Kvo.Tamarisk.TamStageGameMode_"):
            stats["mode"] = kind.rsplit("_", 1)[1]
    for child in node.get("children", []):
        walk(child, stats)


def run(command, env=None):
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, cwd=SOURCE)
    return done.stdout.decode("utf-8", "replace")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(SOURCE, "build")
    tamarisk = os.path.join(build, "tamarisk")
    os.makedirs(PICTURES, exist_ok=True)
    rows = []
    with tempfile.TemporaryDirectory(prefix="tamarisk-numbers-") as scratch:
        env = dict(os.environ, LP_NUM_THREADS="2", ALSOFT_DRIVERS="null", TAMARISK_SERVER_OUTBOX_FOLDER=scratch)
        env.pop("TAMARISK_LAUNCH_LINK", None)
        for name in sorted(os.listdir(os.path.join(CONTENT, "02. Levels"))):
            m = LEVEL_FILE.match(name)
            if not m:
                continue
            stage, level = int(m.group(1)), int(m.group(2))
            label = "%d-%d" % (stage, level)
            with open(os.path.join(CONTENT, "02. Levels", name), encoding="utf-8") as f:
                doc = json.load(f)
            stats = {"targets": 0, "objects": 0, "triangles": 0, "mode": "?"}
            walk(doc["root"], stats)
            checked = run([tamarisk, "check-levels", CONTENT, label, "--frames"], env)
            frame = FRAME.search(checked)
            shown = SHOWN.search(checked)
            played = run([tamarisk, CONTENT, "--level", label, "--autoplay", "--headless", "--size", "640x400"], env)
            clear = CLEARED.search(played) or LEFT.search(played)
            picture = os.path.join(PICTURES, name.replace(".prefab", ".png"))
            run([sys.executable, os.path.join(HERE, "preview.py"), tamarisk, name[:-len(".prefab")], picture, "640x360"])
            rows.append("| %s | %s | %d | %d | %d | %s | %s | %s | ![%s](levels/%s) |" % (
                label, stats["mode"], stats["targets"], stats["objects"], stats["triangles"],
                frame.group(3) if frame else "-", clear.group(2) if clear else "not cleared",
                shown.group(1).replace("=", " ").strip() if shown else "-", label, os.path.basename(picture)))
            print("level_numbers: " + rows[-1][:120])
    table = "\n".join([
        BEGIN,
        "| Level | Mode | Targets | Objects | Triangles | Frame ms | Bot s | Shown from the start | Start view |",
        "|---|---|---|---|---|---|---|---|---|",
        *rows,
        END])
    with open(DOC, encoding="utf-8") as f:
        text = f.read()
    if BEGIN in text and END in text:
        text = text[:text.index(BEGIN)] + table + text[text.index(END) + len(END):]
    else:
        text = text.rstrip("\n") + "\n\n## The levels' numbers\n\nWritten by `tools/levels/level_numbers.py`.\n\n" + table + "\n"
    with open(DOC, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
