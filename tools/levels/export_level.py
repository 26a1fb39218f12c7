"""Exports an open level scene (made by make_scenes.py, edited in Blender) to the game: one
.glb per mesh under the root's ModelFolder and the level prefab
"02. Levels/<root name>.prefab".

    blender -b tools/levels/scenes/GameLevel01-01.blend --python tools/levels/export_level.py -- content/Resources

Blender's axes (Z up, -Y towards the camera) become the engine's (Y up, +Z forward): a
point (x, y, z) goes to (x, z, y), as the glTF export and the engine's import do to the
meshes. Every target gets a box collider on "FindObject" a little larger than its mesh, and
at least as large as 165 pixels of a 1080-pixel-high picture from the start camera, so a
child's tap lands; clutter gets no collider, so it never takes a tap from a target.

What each mode adds (the properties are level_kit's):
- Match: the mode's MatchObjectMaxID is the highest pair number (ObjectId) of the level;
- Interactive: every empty with Interactive and an Asset is a prop that opens (its model and
  controller, a box collider round its parts, TamStageInteractive) under the screen's
  "InteractiveObjects"; a target's InsideOf names the prop it sits in;
- Patrol: the empty with PatrolActor walks the points of the "PatrolPoints" node (the empties
  with PatrolPoint, in their order); each target's bubble picture is its Picture, else its
  icon;
- DualScreen: two screens side by side, "ScreenLeft" (objects with Screen 0, "Main Camera")
  and "ScreenRight" (Screen 1, "Main Camera Right"), under one node "Screens"."""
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


def preview_bounds(holder):
    """The box round the preview parts of a prop, in the holder's own space."""
    to_local = holder.matrix_world.inverted()
    points = [to_local @ (part.matrix_world @ v.co) for part in holder.children_recursive
              if part.type == "MESH" for v in part.data.vertices]
    if not points:
        return Vector((-0.5, -0.5, 0)), Vector((0.5, 0.5, 1))
    lo = Vector((min(p.x for p in points), min(p.y for p in points), min(p.z for p in points)))
    hi = Vector((max(p.x for p in points), max(p.y for p in points), max(p.z for p in points)))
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
    # The light by its kind: a target may be called "Sun" too (the space stage's).
    suns = [o for o in scene.objects if o.type == "LIGHT" and o.data.type == "SUN"]
    if len(suns) != 1:
        raise SystemExit("export_level: %s: the scene needs exactly one sun light, not %d" % (level, len(suns)))
    sun = suns[0]

    level_match = re.fullmatch(r"GameLevel(\d\d)-(\d\d)", level)
    icon_folder = ("01. Gui/02. Icons/%s. Stage%s/%s. GameLevel%s-%s" % (
        level_match[1], level_match[1], level_match[2], level_match[1], level_match[2])) if level_match else "01. Gui/02. Icons"
    mode = str(root["GameMode"])
    dual = mode == "DualScreen"

    def screen_of(obj):
        return int(prop(obj, "Screen", 0)) if dual else 0

    def camera_pose(cam, target):
        """The start view as the controller sets it up: position, pitch, heading, distance."""
        pitch, heading = float(prop(cam, "Pitch", 20)), float(prop(cam, "Heading", 0))
        distance = float(prop(cam, "Distance", 5))
        p, h = math.radians(pitch), math.radians(heading)
        forward = Vector((math.sin(h) * math.cos(p), math.cos(h) * math.cos(p), -math.sin(p)))
        target_pos = target.matrix_world.translation.copy()
        return target_pos - forward * distance, pitch, heading, distance, target_pos

    cameras = [(cam, target)]
    if dual:
        cameras.append((scene.objects["Main Camera Right"], scene.objects["CameraTarget Right"]))
    poses = [camera_pose(c, t) for c, t in cameras]
    fov = math.degrees(cam.data.angle_y) if cam.data.sensor_fit == "VERTICAL" else math.degrees(cam.data.angle)
    world_per_pixel_at_1 = 2 * math.tan(math.radians(fov) / 2) / REFERENCE_HEIGHT

    meshes = {}
    triangles = 0
    # Per screen: environment, clutter, props, targets.
    groups = [dict(environment=[], clutter=[], props=[], targets=[]) for _ in cameras]
    actor, route = None, []
    ids = {}

    def placement(obj):
        loc, rot, scale = obj.matrix_world.decompose()
        return loc, scale, {"name": base_name(obj.name), "position": engine_position(loc),
                            "rotation": engine_rotation(rot.to_matrix()), "scale": engine_position(scale)}

    def node_id(obj):
        ids.setdefault(obj.name, "prop" + re.sub(r"[^A-Za-z0-9]", "", obj.name) + str(len(ids)))
        return ids[obj.name]

    for obj in sorted(scene.objects, key=lambda o: o.name):
        if obj.name.startswith("__export__") or prop(obj, "PreviewOnly", False):
            continue
        if obj.type == "EMPTY" and "PatrolPoint" in obj:
            route.append((int(obj["PatrolPoint"]), engine_position(obj.matrix_world.translation)))
            continue
        if obj.type == "EMPTY" and "Asset" in obj:
            loc, scale, node = placement(obj)
            asset = str(obj["Asset"])
            node["components"] = [
                {"type": "Engine.SkinnedMeshRenderer", "fields": {"Model": {"$asset": asset},
                                                                  "Materials": [{"$asset": "Models/Palette"}]}},
                {"type": "Engine.Animator", "fields": {"Controller": {"$asset": asset}}}]
            if prop(obj, "Interactive", False):
                # The collider covers the prop's parts as the scene shows them.
                lo, hi = preview_bounds(obj)
                node["id"] = node_id(obj)
                node["components"].insert(0, {"type": "Engine.BoxCollider", "fields": {
                    "Center": engine_position((lo + hi) / 2), "Size": engine_position(hi - lo)}})
                node["components"].append({"type": "Kvo.Tamarisk.TamStageInteractive"})
                groups[screen_of(obj)]["props"].append(node)
            elif prop(obj, "PatrolActor", False):
                node["id"] = "actor"
                actor = node
                groups[screen_of(obj)]["clutter"].append(node)
            else:
                groups[screen_of(obj)]["clutter"].append(node)
            continue
        if obj.type != "MESH":
            continue
        if obj.data.name not in meshes:
            meshes[obj.data.name] = export_mesh(obj.data, folder, out_root)
        triangles += meshes[obj.data.name]
        loc, scale, node = placement(obj)
        components = [
            {"type": "Engine.MeshFilter", "fields": {"Mesh": {"$asset": folder + "/" + obj.data.name}}},
            {"type": "Engine.MeshRenderer", "fields": {"Materials": [{"$asset": "Models/Palette"}]}},
        ]
        group = groups[screen_of(obj)]
        if "ItemKey" in obj:
            cam_pos = poses[screen_of(obj)][0]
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
            setting = {
                "ToFindObject": bool(prop(obj, "ToFindObject", True)), "ObjectId": int(prop(obj, "ObjectId", 0)),
                "ItemKey": int(obj["ItemKey"]), "ColorType": str(prop(obj, "ColorType", "None")),
                "Score": int(prop(obj, "Score", 10))}
            if "InsideOf" in obj:
                holder = scene.objects.get(str(obj["InsideOf"]))
                if holder is None or not prop(holder, "Interactive", False):
                    raise SystemExit("export_level: %s: '%s' is inside '%s', which is no prop that opens" %
                                     (level, obj.name, obj["InsideOf"]))
                setting["InteractiveObject"] = {"$ref": node_id(holder)}
            if mode == "Patrol":
                setting["TextureInfo"] = {"$asset": str(prop(obj, "Picture", icon_folder + "/" + base_name(obj.name)))}
            components.append({"type": "Kvo.Tamarisk.TamStageObject", "fields": {"Setting": setting}})
            group["targets"].append((int(prop(obj, "Order", 999)), obj.name, node))
        else:
            # The place and its clutter never move: the renderer merges them into a few draws.
            node["static"] = True
            group["environment" if prop(obj, "Environment", False) else "clutter"].append(node)
        node["components"] = components

    d = sun.matrix_world.to_quaternion() @ Vector((0, 0, -1))

    def sun_node():
        return {"name": "Sun", "rotation": euler_of_forward(d), "components": [{"type": "Engine.Light", "fields": {
            "LightColor": prop(sun, "LightColor", "#FFF2DB"), "Intensity": float(prop(sun, "Intensity", 0.8)),
            "SkyAmbient": prop(sun, "SkyAmbient", "#A7B9CC"), "GroundAmbient": prop(sun, "GroundAmbient", "#8C7F74")}}]}

    def camera_nodes(index):
        cam_obj = cameras[index][0]
        cam_pos, pitch, heading, distance, target_pos = poses[index]
        suffix = "" if index == 0 else "R"
        camera_fields = {"FieldOfView": round(fov, 3), "NearClipPlane": 0.2, "FarClipPlane": 200,
                         "BackgroundColor": prop(cam_obj, "BackgroundColor", "#8FD0F0")}
        if dual:
            camera_fields["Rect"] = {"x": 0.5 * index, "y": 0, "width": 0.5, "height": 1}
        camera_node = {
            "name": cam_obj.name, "id": "cam" + suffix, "tag": "MainCamera" if index == 0 else "Untagged",
            "position": engine_position(cam_pos), "rotation": rounded((pitch, heading, 0), 3),
            "components": [
                {"type": "Engine.Camera", "fields": camera_fields},
                {"type": "Kvo.Tamarisk.TamCameraController", "fields": {"Setting": {
                    k: float(prop(cam_obj, k, dflt)) for k, dflt in (
                        ("MinZoomLimit", 2), ("MaxZoomLimit", 6), ("Distance", distance), ("ZoomSpeed", 0.2),
                        ("RotateXSpeed", 0.3), ("RotateYSpeed", 0.15), ("MoveXSpeed", 0.6), ("MoveYSpeed", 0.6),
                        ("MinXRotate", 2), ("MaxXRotate", 45))},
                    "SmoothTarget": {"$ref": "target" + suffix}}}]}
        target_node = {"name": cameras[index][1].name, "id": "target" + suffix, "position": engine_position(target_pos)}
        return [camera_node, target_node]

    mode_component = {"type": "Kvo.Tamarisk.TamStageGameMode_" + mode}
    all_targets = [t for g in groups for t in g["targets"]]
    if mode == "Silhouette":
        mode_component["fields"] = {"NormalModeSetting": {"Materials": [{"$asset": str(root["SilhouetteMaterial"])}]}}
    elif mode == "Match":
        # The hint flashes the pairs numbered up to this: all of them.
        pairs = [t[2]["components"][-1]["fields"]["Setting"]["ObjectId"] for t in all_targets]
        mode_component["fields"] = {"MatchObjectMaxID": max(pairs, default=0)}
    elif mode == "Patrol":
        if actor is None or len(route) < 2:
            raise SystemExit("export_level: %s: a Patrol level needs an actor (PatrolActor) and two or more patrol points" % level)
        mode_component["fields"] = {
            "PatrolModeSetting": {"MoveTarget": {"$ref": "actor"}, "ToPatrolPoints": {"$ref": "route"}},
            "UISetting": {"Template_Speach": {"$asset": "01. Gui/Hud_Speech"}, "TextureChageTime": 3},
            "ActorSpeechData": {"Offset": [0, 0.3, 0]}}
    if mode == "Interactive" and not any(g["props"] for g in groups):
        raise SystemExit("export_level: %s: an Interactive level needs a prop that opens (Interactive and Asset)" % level)

    screens = []
    for index, group in enumerate(groups):
        group["targets"].sort(key=lambda t: (t[0], t[1]))
        children = camera_nodes(index) + [sun_node()] + group["environment"] + group["clutter"]
        if group["props"]:
            children.append({"name": "InteractiveObjects", "children": group["props"]})
        if route and index == 0:
            children.append({"name": "PatrolPoints", "id": "route", "children": [
                {"name": "P%d" % i, "position": position} for i, (_, position) in enumerate(sorted(route))]})
        children += [t[2] for t in group["targets"]]
        screens.append({"name": ("ScreenLeft", "ScreenRight")[index] if dual else "Screen", "components": [
            {"type": "Kvo.Tamarisk.TamStageGameScreen", "fields": {
                "Setting": {"ScreenIndex": index, "HintColor": "#E69F00FF"}, "CameraController": {"$ref": "cam" + ("" if index == 0 else "R")}}}],
            "children": children})
    doc = {"version": 1, "root": {
        "name": level,
        "components": [{"type": "Kvo.Tamarisk.TamStageGameLevel", "fields": {"Setting": {"GameTime": float(root["GameTime"])}}},
                       mode_component],
        "children": [{"name": "Screens", "children": screens}] if dual else screens}}
    path = os.path.join(out_root, "02. Levels", level + ".prefab")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")
    print("export_level: wrote %s: %d targets, %d clutter, %d props, %d meshes, %d triangles" %
          (path, len(all_targets), sum(len(g["clutter"]) for g in groups), sum(len(g["props"]) for g in groups),
           len(meshes), triangles))

main()
