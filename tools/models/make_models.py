"""Builds the game's low-poly models and writes each as a binary glTF (.glb).

Run with Blender, headless:
    blender -b --factory-startup --python tools/models/make_models.py -- content/Resources/Models

Every model is made of a few primitives with flat faces, coloured from the art direction's
palette (one material per colour; the engine turns them into vertex colours of one shared
material). Colours are written as the palette's sRGB values, which is what the engine's
shading works in. Models face Blender's -Y (the engine's camera side) with their length
along X, so a front camera sees an animal's profile.

Animated parts are child objects with their pivot at the hinge, and keep one named action
each: the chest's and the door's "Open", the sauropod's tail "Idle"; the cupboard's
two doors share one "Open" (an NLA track of that name on each).
"""
import math
import os
import random
import sys

import bmesh
import bpy
from mathutils import Euler, Matrix, Vector

PALETTE = {
    "bone": "F5EBD7", "sand": "E8C27A", "sky": "8FD0F0", "moss": "A9C95A", "fern": "6AAA4B",
    "jungle": "2F7A4D", "stone": "8E9AA6", "lagoon": "2E9C9A", "clay": "C9713F", "berry": "D2545A",
    "violet": "8D6CC4", "bark": "7A5236", "ink": "26242E", "paper": "FFFDF8", "hint": "E69F00",
    "lilac": "B7A0E0", "leaf": "4E9A3C", "cream": "FBE6A8", "rose": "E58A8E", "slate": "6B7682",
    "lemon": "F2D14B", "tile": "DCE8EC", "sea": "3F6F9E",
}

FPS = 30


def colour(name):
    h = PALETTE[name]
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)) + (1.0,)


_materials = {}


def material(name):
    if name not in _materials:
        m = bpy.data.materials.new(name)
        m.use_nodes = True
        bsdf = m.node_tree.nodes["Principled BSDF"]
        bsdf.inputs["Base Color"].default_value = colour(name)
        bsdf.inputs["Roughness"].default_value = 0.9
        bsdf.inputs["Specular"].default_value = 0.1
        _materials[name] = m
    return _materials[name]


class Part:
    """One object's geometry, built from primitives placed by a matrix."""

    def __init__(self, name):
        self.name = name
        self.bm = bmesh.new()
        self.colours = []

    def add(self, shape, colour_name, loc=(0, 0, 0), scale=(1, 1, 1), rot=(0, 0, 0), jitter=0.0, seed=0, **kw):
        m = (Matrix.Translation(Vector(loc)) @ Euler([math.radians(a) for a in rot]).to_matrix().to_4x4()
             @ Matrix.Diagonal((*scale, 1.0)))
        before = set(self.bm.verts)
        if shape == "cube":
            bmesh.ops.create_cube(self.bm, size=1.0, matrix=m)
        elif shape == "sphere":
            bmesh.ops.create_uvsphere(self.bm, u_segments=kw.get("u", 8), v_segments=kw.get("v", 6), radius=0.5, matrix=m)
        elif shape == "ico":
            bmesh.ops.create_icosphere(self.bm, subdivisions=kw.get("sub", 1), radius=0.5, matrix=m)
        elif shape == "cone":
            bmesh.ops.create_cone(self.bm, cap_ends=True, cap_tris=False, segments=kw.get("seg", 8),
                                  radius1=0.5, radius2=kw.get("top", 0.0), depth=1.0, matrix=m)
        else:
            raise ValueError(shape)
        new_verts = [v for v in self.bm.verts if v not in before]
        if jitter:
            rnd = random.Random(seed)
            # Corners shared by several faces move together, so the shape stays closed.
            for v in new_verts:
                v.co += Vector((rnd.uniform(-jitter, jitter), rnd.uniform(-jitter, jitter), rnd.uniform(-jitter, jitter)))
        if colour_name not in self.colours:
            self.colours.append(colour_name)
        index = self.colours.index(colour_name)
        new_set = set(new_verts)
        for f in self.bm.faces:
            if all(v in new_set for v in f.verts):
                f.material_index = index
                f.smooth = False
        return self

    def build(self, collection, parent=None, location=(0, 0, 0)):
        mesh = bpy.data.meshes.new(self.name)
        bmesh.ops.recalc_face_normals(self.bm, faces=self.bm.faces)
        self.bm.to_mesh(mesh)
        self.bm.free()
        for c in self.colours:
            mesh.materials.append(material(c))
        obj = bpy.data.objects.new(self.name, mesh)
        collection.objects.link(obj)
        obj.location = location
        if parent is not None:
            obj.parent = parent
        return obj


def keyframes(obj, action_name, path, index, keys):
    """Keys as (seconds, value) on one channel of obj, in an action of that name."""
    obj.animation_data_create()
    action = bpy.data.actions.get(action_name) or bpy.data.actions.new(action_name)
    obj.animation_data.action = action
    for t, value in keys:
        prop = getattr(obj, path)
        prop[index] = value
        obj.keyframe_insert(data_path=path, index=index, frame=1 + t * FPS)
    for fc in action.fcurves:
        for k in fc.keyframe_points:
            # Linear keys export as plain glTF keys (no cubic-spline tangents).
            k.interpolation = "LINEAR"
    # Leave the rest pose in place for the export.
    getattr(obj, path)[index] = keys[0][1]
    return action


def eyes(part, x, y, z, r=0.08):
    for side in (-1, 1):
        part.add("sphere", "paper", (x, side * y, z), (r * 1.6, r * 1.6, r * 1.6), u=6, v=4)
        part.add("sphere", "ink", (x + r * 0.45, side * (y + r * 0.35), z), (r, r, r), u=6, v=4)


# --- models ---------------------------------------------------------------------------

def sauropod(col):
    body = Part("Sauropod")
    body.add("sphere", "violet", (0, 0, 1.2), (2.0, 1.0, 1.0), u=10, v=7)
    body.add("sphere", "lilac", (0.05, 0, 0.95), (1.6, 0.85, 0.6), u=10, v=6)
    for i, t in enumerate((0.0, 0.25, 0.5, 0.75, 1.0)):
        x = 0.75 + 0.85 * t
        z = 1.45 + 1.35 * t
        s = 0.62 - 0.22 * t
        body.add("sphere", "violet", (x, 0, z), (s, s, s), u=8, v=6)
    body.add("sphere", "violet", (1.9, 0, 2.95), (0.7, 0.42, 0.42), u=8, v=6)
    eyes(body, 2.02, 0.17, 3.05, 0.06)
    for sx in (-0.55, 0.55):
        for sy in (-0.32, 0.32):
            body.add("cone", "violet", (sx, sy, 0.5), (0.3, 0.3, 1.0), seg=8, top=0.8)
            body.add("cone", "lilac", (sx + 0.03, sy, 0.04), (0.32, 0.32, 0.08), seg=8, top=1.0)
    for i, x in enumerate((-0.5, 0.0, 0.5)):
        body.add("cone", "moss", (x, 0, 1.72), (0.28, 0.2, 0.3), seg=4, top=0.0)
    root = body.build(col)
    tail = Part("Tail")
    for i in range(5):
        t = i / 4
        s = 0.55 - 0.4 * t
        tail.add("sphere", "violet", (-0.25 - 0.45 * i, 0, -0.1 - 0.3 * t), (s * 1.4, s, s), u=8, v=5)
    tail_obj = tail.build(col, parent=root, location=(-0.85, 0, 1.25))
    keyframes(tail_obj, "Idle", "rotation_euler", 2,
              [(0.0, 0.0), (0.75, math.radians(14)), (1.5, 0.0), (2.25, math.radians(-14)), (3.0, 0.0)])
    return [root, tail_obj]


def theropod(col):
    p = Part("Theropod")
    p.add("sphere", "fern", (0, 0, 1.55), (1.7, 0.95, 1.05), rot=(0, -12, 0), u=10, v=7)
    p.add("sphere", "moss", (0.2, 0, 1.35), (1.2, 0.75, 0.7), rot=(0, -12, 0), u=10, v=6)
    p.add("sphere", "fern", (0.62, 0, 2.1), (0.75, 0.6, 0.8), rot=(0, -30, 0), u=8, v=6)
    p.add("cube", "fern", (1.05, 0, 2.45), (1.0, 0.62, 0.62), rot=(0, -8, 0))
    p.add("cube", "moss", (1.1, 0, 2.06), (0.85, 0.5, 0.22), rot=(0, 4, 0))
    for i in range(4):
        for side in (-1, 1):
            p.add("cone", "bone", (0.85 + 0.17 * i, side * 0.23, 2.17), (0.09, 0.09, 0.16), rot=(180, 0, 0), seg=4)
    eyes(p, 1.2, 0.3, 2.62, 0.07)
    p.add("cone", "fern", (0.75, 0, 2.82), (0.18, 0.5, 0.2), seg=4)
    for side in (-1, 1):
        p.add("sphere", "fern", (-0.05, side * 0.42, 1.2), (0.75, 0.35, 0.85), u=8, v=6)
        p.add("cone", "fern", (0.02, side * 0.42, 0.5), (0.3, 0.3, 0.8), seg=6, top=0.7)
        p.add("cube", "moss", (0.15, side * 0.42, 0.07), (0.55, 0.3, 0.14))
        p.add("cone", "fern", (0.75, side * 0.3, 1.55), (0.1, 0.1, 0.4), rot=(0, 120, 0), seg=5, top=0.6)
    for i in range(4):
        t = i / 3
        s = 0.75 - 0.5 * t
        p.add("sphere", "fern", (-0.9 - 0.5 * i, 0, 1.55 - 0.28 * i), (s * 1.5, s, s), u=8, v=5)
    for x in (-0.7, -0.2, 0.3):
        p.add("cone", "jungle", (x, 0, 2.1 - 0.1 * x), (0.3, 0.16, 0.3), seg=4)
    return [p.build(col)]


def triceratops(col):
    p = Part("Triceratops")
    p.add("sphere", "clay", (0, 0, 0.95), (1.9, 1.15, 1.0), u=10, v=7)
    p.add("sphere", "cream", (0.1, 0, 0.72), (1.5, 0.95, 0.55), u=10, v=6)
    p.add("sphere", "clay", (1.2, 0, 0.9), (0.85, 0.7, 0.62), u=8, v=6)
    p.add("cone", "clay", (1.62, 0, 0.78), (0.4, 0.42, 0.5), rot=(0, 90, 0), seg=6, top=0.3)
    # The frill: a shield behind the head, leaning back.
    p.add("sphere", "hint", (0.62, 0, 1.5), (0.5, 1.7, 1.7), rot=(0, -30, 0), u=10, v=6)
    p.add("sphere", "berry", (0.68, 0, 1.52), (0.45, 1.35, 1.35), rot=(0, -30, 0), u=10, v=6)
    for side in (-1, 1):
        p.add("cone", "bone", (1.45, side * 0.22, 1.32), (0.14, 0.14, 0.7), rot=(0, 60, 0), seg=6)
    p.add("cone", "bone", (1.92, 0, 1.0), (0.12, 0.12, 0.3), rot=(0, 25, 0), seg=6)
    eyes(p, 1.42, 0.3, 1.08, 0.06)
    for sx in (-0.6, 0.6):
        for sy in (-0.42, 0.42):
            p.add("cone", "clay", (sx, sy, 0.3), (0.38, 0.38, 0.6), seg=8, top=0.85)
    p.add("cone", "clay", (-1.3, 0, 0.85), (0.5, 0.45, 1.2), rot=(0, -100, 0), seg=6)
    return [p.build(col)]


def chest(col):
    body = Part("Chest")
    body.add("cube", "bark", (0, 0, 0.32), (1.2, 0.8, 0.64))
    body.add("cube", "clay", (0, 0, 0.34), (1.22, 0.82, 0.12))
    for x in (-0.45, 0.45):
        body.add("cube", "hint", (x, 0, 0.32), (0.1, 0.83, 0.66))
    root = body.build(col)
    lid = Part("Lid")
    # Pivot at the back top edge (+Y): the lid's front swings up.
    lid.add("cube", "bark", (0, -0.4, 0.12), (1.2, 0.8, 0.24))
    lid.add("cube", "bark", (0, -0.4, 0.3), (1.08, 0.66, 0.14))
    for x in (-0.45, 0.45):
        lid.add("cube", "hint", (x, -0.4, 0.13), (0.1, 0.83, 0.27))
    lid.add("cube", "hint", (0, -0.82, 0.04), (0.18, 0.06, 0.2))
    lid_obj = lid.build(col, parent=root, location=(0, 0.4, 0.64))
    keyframes(lid_obj, "Open", "rotation_euler", 0, [(0.0, 0.0), (0.5, math.radians(-105))])
    return [root, lid_obj]


def door(col):
    frame = Part("Door")
    frame.add("cube", "bark", (-0.62, 0, 1.1), (0.16, 0.2, 2.2))
    frame.add("cube", "bark", (0.62, 0, 1.1), (0.16, 0.2, 2.2))
    frame.add("cube", "bark", (0, 0, 2.25), (1.4, 0.2, 0.18))
    root = frame.build(col)
    panel = Part("Panel")
    # Pivot on the left post's edge.
    panel.add("cube", "clay", (0.54, 0, 1.08), (1.06, 0.08, 2.12))
    for z in (0.5, 1.1, 1.7):
        panel.add("cube", "bark", (0.54, -0.05, z), (0.9, 0.04, 0.1))
    panel.add("sphere", "hint", (0.95, -0.1, 1.05), (0.12, 0.12, 0.12), u=6, v=4)
    panel_obj = panel.build(col, parent=root, location=(-0.54, 0, 0.02))
    keyframes(panel_obj, "Open", "rotation_euler", 2, [(0.0, 0.0), (0.6, math.radians(-95))])
    return [root, panel_obj]


def cupboard(col):
    body = Part("Cupboard")
    body.add("cube", "bark", (0, 0, 1.0), (1.5, 0.7, 2.0))
    body.add("cube", "clay", (0, 0, 2.05), (1.62, 0.8, 0.12))
    body.add("cube", "clay", (0, 0, 0.06), (1.58, 0.76, 0.12))
    # The inside, seen when the doors open: a shelf and a dark back.
    body.add("cube", "ink", (0, -0.3, 1.05), (1.3, 0.12, 1.7))
    body.add("cube", "sand", (0, -0.33, 1.0), (1.3, 0.4, 0.06))
    body.add("cube", "berry", (-0.3, -0.36, 1.13), (0.3, 0.22, 0.2))
    body.add("sphere", "moss", (0.35, -0.38, 1.17), (0.26, 0.26, 0.26), u=8, v=6)
    root = body.build(col)
    doors = [root]
    for name, side in (("DoorLeft", -1), ("DoorRight", 1)):
        door = Part(name)
        # Pivot on the outer edge: each door's inner edge swings toward the camera.
        door.add("cube", "clay", (-side * 0.36, -0.02, 0.0), (0.7, 0.06, 1.76))
        door.add("cube", "bark", (-side * 0.36, -0.06, 0.0), (0.5, 0.03, 1.4))
        door.add("sphere", "hint", (-side * 0.62, -0.1, 0.0), (0.1, 0.1, 0.1), u=6, v=4)
        obj = door.build(col, parent=root, location=(side * 0.72, -0.36, 1.05))
        # Two objects' actions exported as one animation: both on an NLA track named "Open".
        action = keyframes(obj, name + "Open", "rotation_euler", 2, [(0.0, 0.0), (0.6, math.radians(side * 100))])
        track = obj.animation_data.nla_tracks.new()
        track.name = "Open"
        track.strips.new("Open", 1, action)
        obj.animation_data.action = None
        doors.append(obj)
    return doors


def tree_round(col):
    p = Part("TreeRound")
    p.add("cone", "bark", (0, 0, 0.9), (0.45, 0.45, 1.8), seg=7, top=0.6)
    p.add("ico", "fern", (0, 0, 2.3), (1.9, 1.9, 1.6), jitter=0.12, seed=1)
    p.add("ico", "moss", (0.55, -0.35, 2.75), (1.1, 1.1, 1.0), jitter=0.08, seed=2)
    p.add("ico", "fern", (-0.6, 0.3, 2.0), (1.1, 1.1, 1.0), jitter=0.08, seed=3)
    p.add("sphere", "berry", (0.6, -0.85, 2.0), (0.22, 0.22, 0.22), u=6, v=4)
    p.add("sphere", "berry", (-0.7, -0.6, 2.4), (0.2, 0.2, 0.2), u=6, v=4)
    return [p.build(col)]


def tree_pine(col):
    p = Part("TreePine")
    p.add("cone", "bark", (0, 0, 0.5), (0.35, 0.35, 1.0), seg=6, top=0.7)
    for i, (z, s) in enumerate(((1.2, 1.9), (1.95, 1.5), (2.6, 1.05))):
        p.add("cone", "jungle" if i % 2 == 0 else "leaf", (0, 0, z), (s, s, 1.3), seg=8)
    return [p.build(col)]


def palm(col):
    p = Part("Palm")
    for i in range(6):
        p.add("cone", "bark" if i % 2 == 0 else "clay", (0.08 * i, 0, 0.3 + 0.5 * i), (0.4 - 0.03 * i, 0.4 - 0.03 * i, 0.55), seg=6, top=0.8)
    for k in range(6):
        a = k * 60
        p.add("cone", "fern" if k % 2 else "leaf", (0.4 + 0.7 * math.cos(math.radians(a)), 0.7 * math.sin(math.radians(a)), 3.05),
              (0.5, 0.22, 1.6), rot=(0, 100, a), seg=4)
    for k in range(3):
        p.add("sphere", "bark", (0.4 + 0.22 * math.cos(k * 2.1), 0.22 * math.sin(k * 2.1), 2.85), (0.26, 0.26, 0.26), u=6, v=4)
    return [p.build(col)]


def rock(col, name, scale, seed):
    p = Part(name)
    p.add("ico", "stone", (0, 0, scale[2] * 0.4), scale, jitter=0.12 * max(scale), seed=seed)
    p.add("ico", "slate", (scale[0] * 0.35, scale[1] * 0.2, scale[2] * 0.25), tuple(s * 0.5 for s in scale), jitter=0.05, seed=seed + 7)
    return [p.build(col)]


def apple(col):
    p = Part("Apple")
    p.add("sphere", "berry", (0, 0, 0.22), (0.44, 0.44, 0.4), u=10, v=7)
    p.add("cone", "bark", (0, 0, 0.47), (0.04, 0.04, 0.16), seg=5, top=0.6)
    p.add("sphere", "fern", (0.1, 0, 0.5), (0.2, 0.08, 0.03), rot=(0, -30, 20), u=6, v=4)
    return [p.build(col)]


def pear(col):
    p = Part("Pear")
    p.add("sphere", "moss", (0, 0, 0.18), (0.4, 0.4, 0.38), u=10, v=7)
    p.add("sphere", "moss", (0, 0, 0.42), (0.26, 0.26, 0.32), u=8, v=6)
    p.add("cone", "bark", (0, 0, 0.62), (0.04, 0.04, 0.14), seg=5, top=0.6)
    return [p.build(col)]


def grapes(col):
    p = Part("Grapes")
    rnd = random.Random(5)
    for row, count in enumerate((4, 3, 2, 1)):
        for i in range(count):
            a = i / count * math.tau + row
            r = 0.05 * count
            p.add("sphere", "violet" if (row + i) % 3 else "lilac",
                  (r * math.cos(a) + rnd.uniform(-0.02, 0.02), r * math.sin(a), 0.55 - row * 0.13), (0.17, 0.17, 0.17), u=6, v=5)
    p.add("cone", "bark", (0, 0, 0.68), (0.04, 0.04, 0.16), seg=5, top=0.6)
    p.add("sphere", "fern", (0.1, 0, 0.7), (0.26, 0.1, 0.04), rot=(0, -20, 0), u=6, v=4)
    return [p.build(col)]


def room(col):
    p = Part("Room")
    p.add("cube", "sand", (0, 0, -0.05), (14, 12, 0.1))
    p.add("cube", "bone", (0, 6.1, 3.0), (14, 0.2, 6.2))
    p.add("cube", "bone", (-7.1, 0, 3.0), (0.2, 12, 6.2))
    p.add("cube", "clay", (0, 5.95, 0.15), (14, 0.12, 0.3))
    p.add("cube", "clay", (-6.95, 0, 0.15), (0.12, 12, 0.3))
    p.add("cone", "lagoon", (0.5, -0.5, 0.02), (6.0, 4.2, 0.04), seg=12, top=1.0)
    p.add("cone", "sky", (0.5, -0.5, 0.03), (4.6, 3.0, 0.04), seg=12, top=1.0)
    # A window on the back wall: sky with a bark frame and a sun.
    p.add("cube", "bark", (3.2, 5.98, 3.4), (3.4, 0.08, 2.4))
    p.add("cube", "sky", (3.2, 5.93, 3.4), (3.0, 0.06, 2.0))
    p.add("cube", "bark", (3.2, 5.9, 3.4), (0.12, 0.05, 2.0))
    p.add("sphere", "hint", (4.0, 5.88, 3.9), (0.5, 0.05, 0.5), u=10, v=6)
    p.add("cube", "moss", (3.2, 5.9, 2.6), (3.0, 0.05, 0.35))
    # A bark shelf on the left wall.
    p.add("cube", "bark", (-6.7, 1.5, 2.3), (0.7, 3.0, 0.12))
    return [p.build(col)]


MODELS = {
    "Sauropod": sauropod, "Theropod": theropod, "Triceratops": triceratops, "Chest": chest, "Door": door, "Cupboard": cupboard,
    "TreeRound": tree_round, "TreePine": tree_pine, "Palm": palm,
    "RockLarge": lambda c: rock(c, "RockLarge", (1.6, 1.3, 1.1), 11),
    "RockSmall": lambda c: rock(c, "RockSmall", (0.8, 0.7, 0.55), 23),
    "Apple": apple, "Pear": pear, "Grapes": grapes, "Room": room,
}


def export(name, build, out):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    _materials.clear()
    scene = bpy.context.scene
    scene.render.fps = FPS
    objects = build(scene.collection)
    for o in objects:
        o.select_set(True)
    path = os.path.join(out, name + ".glb")
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", use_selection=True, export_apply=False,
                              export_animations=True, export_force_sampling=False, export_yup=True,
                              export_materials="EXPORT", export_colors=False, export_texcoords=False,
                              export_extras=False, export_cameras=False, export_lights=False)
    tris = sum(len(p.vertices) - 2 for o in objects for p in o.data.polygons)
    print("wrote %s (%d triangles)" % (path, tris))


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    out = os.path.abspath(argv[0] if argv else "content/Resources/Models")
    only = set(argv[1:])
    os.makedirs(out, exist_ok=True)
    for name, build in MODELS.items():
        if not only or name in only:
            export(name, build, out)


# The level scripts (tools/levels) import this module for its palette and parts.
if __name__ == "__main__":
    main()
