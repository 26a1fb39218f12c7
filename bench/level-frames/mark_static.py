#!/usr/bin/env python3
"""Writes a copy of a content root whose level prefabs mark every environment and clutter
node "static": true, as the level exporter does: a node that draws a mesh and carries no
game component, outline or collider. Everything else of the root is linked, not copied.

    mark_static.py CONTENT_ROOT OUT_ROOT
"""
import json
import os
import sys

LEVELS = "02. Levels"


def mark(node):
    count = 0
    types = [c.get("type", "") for c in node.get("components", [])]
    draws = "Engine.MeshRenderer" in types
    plain = all(t in ("Engine.MeshFilter", "Engine.MeshRenderer") for t in types)
    if draws and plain:
        node["static"] = True
        count += 1
    for child in node.get("children", []):
        count += mark(child)
    return count


def main():
    source, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for entry in os.listdir(source):
        target = os.path.join(out, entry)
        if entry == LEVELS or os.path.lexists(target):
            continue
        os.symlink(os.path.abspath(os.path.join(source, entry)), target)
    levels = os.path.join(out, LEVELS)
    os.makedirs(levels, exist_ok=True)
    for name in sorted(os.listdir(os.path.join(source, LEVELS))):
        path = os.path.join(source, LEVELS, name)
        if not name.endswith(".prefab"):
            if not os.path.lexists(os.path.join(levels, name)):
                os.symlink(os.path.abspath(path), os.path.join(levels, name))
            continue
        with open(path, encoding="utf-8") as f:
            document = json.load(f)
        marked = mark(document["root"])
        with open(os.path.join(levels, name), "w", encoding="utf-8") as f:
            json.dump(document, f, ensure_ascii=False, indent=1)
        print(f"{name}: {marked} static node(s)")


if __name__ == "__main__":
    main()
