"""Exports an open level scene (made by make_scenes.py, edited in Blender) to the game: one
.glb per mesh under the root's ModelFolder and the level prefab
"02. Levels/<root name>.prefab".

    blender -b tools/levels/scenes/GameLevel01-01.blend --python tools/levels/export_level.py -- content/Resources

Blender's axes (Z up, -Y towards the camera) become the engine's (Y up, +Z forward): a
point (x, y, z) goes to (x, z, y), as the glTF export and the engine's import do to the
meshes. Every target gets a box collider on "FindObject" a little larger than its mesh, and
at least as large as 165 pixels of a 1080-pixel-high picture from the start camera, so a
child's tap lands; clutter gets no collider, so it never takes a tap from a target."""
import json
import math
import os
import re
import sys

import bpy
from mathutils import Matrix, Vector

SWAP = Matrix(((1, 0, 0), (0, 0, 1), (0, 1, 0)))
TAP_PIXELS = 165.0
REFERENCE_HEIGHT = 1080.0
COLLIDER_MARGIN = 1.2


def rounded(values, digits=4):
    out = []
    for v in values:
        r = round(float(v), digits)
        out.append(0.0 if r == 0 else r)
    return out


def engine_position(v):
    return rounded((v[0], v[2], v[1]))


def engine_rotation(m3):
    """A Blender rotation matrix as the engine's quaternion [x, y, z, w]."""
    q = (SWAP @ m3 @ SWAP).to_quaternion()
    return rounded((q.x, q.y, q.z, q.w), 6)


def euler_of_forward(d):
    """Engine Euler angles (pitch, heading) whose forward axis is the Blender direction d."""
    ex, ey, ez = d.x, d.z, d.y
    pitch = math.degrees(math.asin(max(-1.0, min(1.0, -ey))))
    heading = math.degrees(math.atan2(ex, ez))
    return rounded((pitch, heading, 0), 3)


def base_name(name):
    return re.sub(r"\.\d{3}$", "", name)


def prop(obj, key, default):
    return obj[key] if key in obj else default


def export_mesh(mesh, folder, out_root):
    """The mesh alone, at the origin, as <folder>/<mesh name>.glb."""
    tmp = bpy.data.objects.new("__export__" + mesh.name, mesh)
    bpy.context.scene.collection.objects.link(tmp)
    bpy.ops.object.select_all(action="DESELECT")
    tmp.select_set(True)
    bpy.context.view_layer.objects.active = tmp
    path = os.path.join(out_root, folder, mesh.name + ".glb")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", use_selection=True, export_apply=False,
                              export_animations=False, export_yup=True, export_materials="EXPORT", export_colors=False,
                              export_texcoords=False, export_extras=False, export_cameras=False, export_lights=False)
    bpy.data.objects.remove(tmp)
    return sum(len(p.vertices) - 2 for p in mesh.polygons)


def mesh_bounds(mesh):
    xs = [v.co for v in mesh.vertices]
    lo = Vector((min(v.x for v in xs), min(v.y for v in xs), min(v.z for v in xs)))
    hi = Vector((max(v.x for v in xs), max(v.y for v in xs), max(v.z for v in xs)))
    return lo, hi


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    out_root = os.path.abspath(argv[0] if argv else "content/Resources")
    scene = bpy.context.scene
    roots = [o for o in scene.objects if o.parent is None and "GameMode" in o]
    if len(roots) != 1:
        raise SystemExit("export_level: the scene needs exactly one root empty with a GameMode property")
    root = roots[0]
    level = root.name
    folder = prop(root, "ModelFolder", "Models/Stage01")
    cam = scene.objects["Main Camera"]
    target = scene.objects["CameraTarget"]
    sun = scene.objects["Sun"]

    # The start view, as the controller sets it up.
    pitch, heading = float(prop(cam, "Pitch", 20)), float(prop(cam, "Heading", 0))
    distance = float(prop(cam, "Distance", 5))
    p, h = math.radians(pitch), math.radians(heading)
    forward = Vector((math.sin(h) * math.cos(p), math.cos(h) * math.cos(p), -math.sin(p)))
    target_pos = target.matrix_world.translation.copy()
    cam_pos = target_pos - forward * distance
    fov = math.degrees(cam.data.angle_y) if cam.data.sensor_fit == "VERTICAL" else math.degrees(cam.data.angle)
    world_per_pixel_at_1 = 2 * math.tan(math.radians(fov) / 2) / REFERENCE_HEIGHT

    meshes = {}
    triangles = 0
    environment, clutter, targets = [], [], []
    for obj in sorted(scene.objects, key=lambda o: o.name):
        if obj.type != "MESH" or obj.name.startswith("__export__"):
            continue
        if obj.data.name not in meshes:
            meshes[obj.data.name] = export_mesh(obj.data, folder, out_root)
        triangles += meshes[obj.data.name]
        mw = obj.matrix_world
        loc, rot, scale = mw.decompose()
        node = {"name": base_name(obj.name), "position": engine_position(loc),
                "rotation": engine_rotation(rot.to_matrix()), "scale": engine_position(scale)}
        components = [
            {"type": "Engine.MeshFilter", "fields": {"Mesh": {"$asset": folder + "/" + obj.data.name}}},
            {"type": "Engine.MeshRenderer", "fields": {"Materials": [{"$asset": "Models/Palette"}]}},
        ]
        if "ItemKey" in obj:
            lo, hi = mesh_bounds(obj.data)
            centre = (lo + hi) / 2
            size = (hi - lo) * COLLIDER_MARGIN
            # The tap area: a box at least TAP_PIXELS across from the start camera; a target
            # seen only after a turn sets its own TapPixels (the pose it is tapped from is
            # farther than the start camera says).
            least = float(prop(obj, "TapPixels", TAP_PIXELS)) * world_per_pixel_at_1 * (loc - cam_pos).length
            s = max(abs(scale.x), 1e-6)
            size = Vector([max(c, least / s) for c in size])
            node["layer"] = "FindObject"
            components.insert(0, {"type": "Engine.BoxCollider",
                                  "fields": {"Center": engine_position(centre), "Size": engine_position(size)}})
            components.append({"type": "Engine.Outline", "enabled": False})
            components.append({"type": "Kvo.Tamarisk.TamStageObject", "fields": {"Setting": {
                "ToFindObject": bool(prop(obj, "ToFindObject", True)), "ObjectId": int(prop(obj, "ObjectId", 0)),
                "ItemKey": int(obj["ItemKey"]), "ColorType": str(prop(obj, "ColorType", "None")),
                "Score": int(prop(obj, "Score", 10))}}})
            targets.append((int(prop(obj, "Order", 999)), obj.name, node))
        elif prop(obj, "Environment", False):
            environment.append(node)
        else:
            clutter.append(node)
        node["components"] = components

    d = sun.matrix_world.to_quaternion() @ Vector((0, 0, -1))
    sun_node = {"name": "Sun", "rotation": euler_of_forward(d), "components": [{"type": "Engine.Light", "fields": {
        "LightColor": prop(sun, "LightColor", "#FFF2DB"), "Intensity": float(prop(sun, "Intensity", 0.8)),
        "SkyAmbient": prop(sun, "SkyAmbient", "#A7B9CC"), "GroundAmbient": prop(sun, "GroundAmbient", "#8C7F74")}}]}
    camera_node = {
        "name": "Main Camera", "id": "cam", "tag": "MainCamera", "position": engine_position(cam_pos),
        "rotation": rounded((pitch, heading, 0), 3),
        "components": [
            {"type": "Engine.Camera", "fields": {"FieldOfView": round(fov, 3), "NearClipPlane": 0.2, "FarClipPlane": 200,
                                                 "BackgroundColor": prop(cam, "BackgroundColor", "#8FD0F0")}},
            {"type": "Kvo.Tamarisk.TamCameraController", "fields": {"Setting": {
                k: float(prop(cam, k, dflt)) for k, dflt in (
                    ("MinZoomLimit", 2), ("MaxZoomLimit", 6), ("Distance", distance), ("ZoomSpeed", 0.2),
                    ("RotateXSpeed", 0.3), ("RotateYSpeed", 0.15), ("MoveXSpeed", 0.6), ("MoveYSpeed", 0.6),
                    ("MinXRotate", 2), ("MaxXRotate", 45))},
                "SmoothTarget": {"$ref": "target"}}}]}
    target_node = {"name": "CameraTarget", "id": "target", "position": engine_position(target_pos)}

    mode = str(root["GameMode"])
    mode_component = {"type": "Kvo.Tamarisk.TamStageGameMode_" + mode}
    if mode == "Silhouette":
        mode_component["fields"] = {"NormalModeSetting": {"Materials": [{"$asset": str(root["SilhouetteMaterial"])}]}}
    elif mode == "Match":
        # The hint flashes the pairs numbered up to this: all of them.
        pairs = [t[2]["components"][-1]["fields"]["Setting"]["ObjectId"] for t in targets]
        mode_component["fields"] = {"MatchObjectMaxID": max(pairs, default=0)}
    targets.sort(key=lambda t: (t[0], t[1]))
    children = [camera_node, target_node, sun_node] + environment + clutter + [t[2] for t in targets]
    doc = {"version": 1, "root": {
        "name": level,
        "components": [{"type": "Kvo.Tamarisk.TamStageGameLevel", "fields": {"Setting": {"GameTime": float(root["GameTime"])}}},
                       mode_component],
        "children": [{"name": "Screen", "components": [{"type": "Kvo.Tamarisk.TamStageGameScreen", "fields": {
            "Setting": {"ScreenIndex": 0, "HintColor": "#E69F00FF"}, "CameraController": {"$ref": "cam"}}}],
            "children": children}]}}
    path = os.path.join(out_root, "02. Levels", level + ".prefab")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")
    print("export_level: wrote %s: %d targets, %d clutter, %d meshes, %d triangles" %
          (path, len(targets), len(clutter), len(meshes), triangles))


main()
