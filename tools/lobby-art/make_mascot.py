"""Builds the lobby's dinosaur mascot as separate parts, so the engine's animator can move each
on its node (a mesh file is drawn as one rigid mesh): the body with its legs and back plates,
the neck and head, the tail, and the eyelids (drawn over the eyes only while they blink).
Each part's pivot is its hinge. Also the lobby's ground, a low island of grass.

Run with Blender, headless:
    blender -b --factory-startup --python tools/lobby-art/make_mascot.py -- content/Resources/Models/Lobby
"""
import math
import os
import sys

import bmesh
import bpy
from mathutils import Euler, Matrix, Vector

PALETTE = {"violet": "8D6CC4", "lilac": "B7A0E0", "moss": "A9C95A", "fern": "6AAA4B", "paper": "FFFDF8",
           "ink": "26242E", "berry": "D2545A", "sand": "E8C27A", "jungle": "2F7A4D"}
_materials = {}


def material(name):
    if name not in _materials:
        m = bpy.data.materials.new(name)
        m.use_nodes = True
        bsdf = m.node_tree.nodes["Principled BSDF"]
        h = PALETTE[name]
        bsdf.inputs["Base Color"].default_value = tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)) + (1.0,)
        bsdf.inputs["Roughness"].default_value = 0.9
        _materials[name] = m
    return _materials[name]


def mesh_object(name, shapes):
    """shapes: (kind, colour, location, scale, rotation degrees, options) in Blender's axes."""
    bm = bmesh.new()
    colours = []
    for kind, colour, loc, scale, rot, opts in shapes:
        m = (Matrix.Translation(Vector(loc)) @ Euler([math.radians(a) for a in rot]).to_matrix().to_4x4()
             @ Matrix.Diagonal((*scale, 1.0)))
        before = set(bm.faces)
        if kind == "sphere":
            bmesh.ops.create_uvsphere(bm, u_segments=opts.get("u", 10), v_segments=opts.get("v", 7), radius=0.5, matrix=m)
        elif kind == "cone":
            bmesh.ops.create_cone(bm, cap_ends=True, cap_tris=False, segments=opts.get("seg", 8), radius1=0.5,
                                  radius2=opts.get("top", 0.0), depth=1.0, matrix=m)
        elif kind == "cylinder":
            bmesh.ops.create_cone(bm, cap_ends=True, cap_tris=False, segments=opts.get("seg", 12), radius1=0.5,
                                  radius2=0.5, depth=1.0, matrix=m)
        if colour not in colours:
            colours.append(colour)
        for f in bm.faces:
            if f not in before:
                f.material_index = colours.index(colour)
                f.smooth = False
    mesh = bpy.data.meshes.new(name)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    bm.to_mesh(mesh)
    bm.free()
    for c in colours:
        mesh.materials.append(material(c))
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def S(kind, colour, loc, scale, rot=(0, 0, 0), **opts):
    return (kind, colour, loc, scale, rot, opts)


# The mascot stands along X (its head at +X), facing the camera side (-Y); the body's pivot is
# on the ground under its middle, the neck's at the shoulders, the tail's at the hips.
def body():
    shapes = [S("sphere", "violet", (0, 0, 1.15), (2.0, 1.1, 1.05)), S("sphere", "lilac", (0.1, -0.12, 0.95), (1.6, 0.9, 0.65))]
    for sx in (-0.6, 0.6):
        for sy in (-0.35, 0.35):
            shapes.append(S("cone", "violet", (sx, sy, 0.45), (0.34, 0.34, 0.9), top=0.85))
            shapes.append(S("cylinder", "lilac", (sx, sy, 0.04), (0.36, 0.36, 0.08)))
    for x in (-0.6, -0.1, 0.4):
        shapes.append(S("cone", "berry", (x, 0, 1.72), (0.34, 0.12, 0.38), seg=4))
    return shapes


def neck():
    shapes = []
    for i in range(5):
        t = i / 4
        s = 0.62 - 0.2 * t
        shapes.append(S("sphere", "violet", (0.1 + 0.5 * t, 0, 0.3 + 1.25 * t), (s, s, s), u=8, v=6))
    shapes.append(S("sphere", "violet", (0.95, 0, 1.75), (0.9, 0.6, 0.55)))
    # Big friendly eyes on the camera's side, a smile under them.
    for y in (-0.22, 0.22):
        shapes.append(S("sphere", "paper", (1.05, y - 0.08, 1.9), (0.26, 0.2, 0.26), u=8, v=6))
        shapes.append(S("sphere", "ink", (1.12, y - 0.16, 1.9), (0.13, 0.1, 0.15), u=8, v=6))
    shapes.append(S("sphere", "berry", (1.2, -0.3, 1.62), (0.3, 0.05, 0.07), u=8, v=4))
    return shapes


def eyelids():
    return [S("sphere", "violet", (1.05, y - 0.09, 1.9), (0.29, 0.23, 0.29), u=8, v=6) for y in (-0.22, 0.22)]


def tail():
    shapes = []
    for i in range(6):
        t = i / 5
        s = 0.6 - 0.45 * t
        shapes.append(S("sphere", "violet", (-0.2 - 0.42 * i, 0, -0.05 - 0.35 * t), (s * 1.5, s, s), u=8, v=5))
    return shapes


def ground():
    return [S("cylinder", "moss", (0, 0, -0.15), (16, 9, 0.3), seg=20), S("cylinder", "fern", (0, 0, -0.35), (16.6, 9.6, 0.2), seg=20)]


PARTS = {"MascotBody": body, "MascotNeck": neck, "MascotEyelids": eyelids, "MascotTail": tail, "Ground": ground}


def export(name, build, out):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    _materials.clear()
    obj = mesh_object(name, build())
    obj.select_set(True)
    path = os.path.join(out, name + ".glb")
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", use_selection=True, export_apply=False,
                              export_animations=False, export_yup=True, export_materials="EXPORT",
                              export_colors=False, export_texcoords=False, export_extras=False,
                              export_cameras=False, export_lights=False)
    print("wrote", path)


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    out = os.path.abspath(argv[0] if argv else "content/Resources/Models/Lobby")
    os.makedirs(out, exist_ok=True)
    for name, build in PARTS.items():
        export(name, build, out)


main()
