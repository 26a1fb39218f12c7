"""Builds one level's Blender scene from its plan: the place, the clutter and the targets,
the camera and the light, and what the level's mode needs. Used by make_scenes.py with the
layouts of tools/levels/stageN_scenes.py; export_level.py turns the scene into the game's
level prefab and meshes.

A stage's layout module holds MODELS (its builders module: TARGETS, CLUTTER and PLACES,
dicts of name -> function(collection) returning one object with its origin at the middle of
its base), ITEM_KEYS (target model name -> item key) and LEVELS (level name -> plan).

A plan: place (a PLACES name), layout (entries below), mode (Normal, Silhouette, Match,
ColorPalette, Interactive, DualScreen, Patrol), time (GameTime in seconds), camera (target,
pitch, heading, distance, fov, zoom=(min, max), pitch_limits=(min, max), background), sun
(pitch, heading, intensity; optional colour, sky, ground as "#RRGGBB"), and for some modes:
- DualScreen: `offset`, the distance along X between the left picture and its copy on the
  right (default 40 m). The place and every entry without a Screen property are built in
  both pictures; an entry with Screen 0 or 1 only in that one (a difference);
- Patrol: `route`, the patrol points [(x, y, z), ...] the actor walks in a loop.

A layout entry: (model, (x, y, z), heading in degrees, scale[, properties]). Blender's axes
(metres, Z up); the start view looks along +Y. A model named in ITEM_KEYS is a target. The
optional properties become the object's custom properties, read by the exporter:
- ColorType: "Red", "Green" or "Blue" (ColorPalette targets);
- ObjectId: the pair number (Match targets: both objects of a pair share it, from 1 up);
- Interactive: True on a prop that opens (a model with an "Open" clip and a .controller, see
  tools/models/make_rigged.py); InsideOf: the prop's node name on a target inside it;
- Picture: the sprite shown in the Patrol actor's thought bubble for this target (default:
  the target's icon); PatrolActor: True on the skinned model that walks the route;
- Screen: 0 or 1 (DualScreen, see above);
- TapPixels: a tap area larger than the default 165 px, for a target seen only after a turn;
- Name: the node name when it is not the model's (two targets of one model under two names).

Two kinds of model are placed as empties that name their asset (property Asset) instead of
as meshes; the scene shows them by a copy of their parts marked PreviewOnly, which the
exporter skips:
- a name in MODELS.PROPS (builder returning [root, moving parts...] with an "Open" clip, as
  tools/models/make_models.py's chest and cupboard): a prop that opens, "<ModelFolder>/<name>";
- a name starting with "@": a shipped model by its asset path, e.g. "@Models/Mascot" (the
  Patrol actor, skinned, with its Walk clip and controller).
"""
import math
import os

import bpy
from mathutils import Vector

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.join(HERE, "scenes")
DUAL_OFFSET = 40.0

ENTRY_PROPERTIES = ("ColorType", "ObjectId", "Interactive", "InsideOf", "Picture", "PatrolActor", "Screen",
                    "TapPixels")


def engine_forward(pitch, heading):
    """The engine's forward axis for Euler angles (pitch, heading), in Blender's axes."""
    p, h = math.radians(pitch), math.radians(heading)
    return Vector((math.sin(h) * math.cos(p), math.cos(h) * math.cos(p), -math.sin(p)))


def stage_of(name):
    return int(name[len("GameLevel"):len("GameLevel") + 2])


def _add_camera(col, root, cam_plan, suffix, dx):
    target = bpy.data.objects.new("CameraTarget" + suffix, None)
    col.objects.link(target)
    target.parent = root
    target.location = Vector(cam_plan["target"]) + Vector((dx, 0, 0))
    target.empty_display_size = 0.3
    cam_data = bpy.data.cameras.new("Main Camera" + suffix)
    cam_data.sensor_fit = "VERTICAL"
    cam_data.angle_y = math.radians(cam_plan["fov"])
    cam_data.clip_end = 200
    cam = bpy.data.objects.new("Main Camera" + suffix, cam_data)
    col.objects.link(cam)
    cam.parent = root
    forward = engine_forward(cam_plan["pitch"], cam_plan["heading"])
    cam.location = target.location - forward * cam_plan["distance"]
    cam.rotation_mode = "QUATERNION"
    cam.rotation_quaternion = forward.to_track_quat("-Z", "Z")
    cam["Pitch"] = float(cam_plan["pitch"])
    cam["Heading"] = float(cam_plan["heading"])
    cam["Distance"] = float(cam_plan["distance"])
    cam["MinZoomLimit"], cam["MaxZoomLimit"] = map(float, cam_plan["zoom"])
    cam["MinXRotate"], cam["MaxXRotate"] = map(float, cam_plan["pitch_limits"])
    cam["RotateXSpeed"], cam["RotateYSpeed"] = 0.3, 0.15
    # Slow pans: the controller does not bound the orbit's target.
    cam["MoveXSpeed"], cam["MoveYSpeed"] = 0.6, 0.6
    cam["BackgroundColor"] = cam_plan["background"]
    return cam


def build(name, plan, stage):
    """Builds the scene of level `name` from `plan` with the builders of `stage` (a layout
    module) and saves it as tools/levels/scenes/<name>.blend."""
    models = stage.MODELS
    bpy.ops.wm.read_factory_settings(use_empty=True)
    models.mm._materials.clear()
    scene = bpy.context.scene
    scene.name = name
    col = scene.collection
    mode = plan["mode"]
    dual = mode == "DualScreen"
    offset = float(plan.get("offset", DUAL_OFFSET)) if dual else 0.0

    root = bpy.data.objects.new(name, None)
    col.objects.link(root)
    root["GameTime"] = float(plan["time"])
    root["GameMode"] = mode
    root["SilhouetteMaterial"] = "Models/Silhouette"
    root["ModelFolder"] = plan.get("model_folder", "Models/Stage%02d" % stage_of(name))

    place = models.PLACES[plan["place"]](col)
    place.parent = root
    place["Environment"] = True
    if dual:
        # The right picture's place shares the left one's mesh.
        place["Screen"] = 0
        copy = place.copy()
        col.objects.link(copy)
        copy.location.x += offset
        copy["Screen"] = 1

    meshes = {}
    builders = dict(models.TARGETS)
    builders.update(models.CLUTTER)
    props = getattr(models, "PROPS", {})
    for order, entry in enumerate(plan["layout"]):
        model, loc, heading, scale = entry[:4]
        extra = dict(entry[4]) if len(entry) > 4 else {}
        if model.startswith("@") or model in props:
            asset = model[1:] if model.startswith("@") else root["ModelFolder"] + "/" + model
            for screen in ([extra["Screen"]] if "Screen" in extra else [0, 1]) if dual else [None]:
                holder = bpy.data.objects.new(extra.get("Name", os.path.basename(asset)), None)
                col.objects.link(holder)
                holder.parent = root
                holder.location = Vector(loc) + Vector((offset * (screen or 0), 0, 0))
                holder.rotation_euler = (0, 0, math.radians(heading))
                holder.scale = (scale, scale, scale)
                holder["Asset"] = asset
                for key in ENTRY_PROPERTIES:
                    if key in extra:
                        holder[key] = extra[key]
                if screen is not None:
                    holder["Screen"] = screen
                if model in props:
                    for part in props[model](col):
                        part["PreviewOnly"] = True
                        if part.parent is None:
                            part.parent = holder
            continue
        if model not in meshes:
            proto = builders[model](col)
            meshes[model] = proto.data
            bpy.data.objects.remove(proto)
        screens = [extra["Screen"]] if dual and "Screen" in extra else ([0, 1] if dual else [None])
        for screen in screens:
            obj = bpy.data.objects.new(extra.get("Name", model), meshes[model])
            col.objects.link(obj)
            obj.parent = root
            obj.location = Vector(loc) + Vector((offset * (screen or 0), 0, 0))
            obj.rotation_euler = (0, 0, math.radians(heading))
            obj.scale = (scale, scale, scale)
            for key in ENTRY_PROPERTIES:
                if key in extra:
                    obj[key] = extra[key]
            if screen is not None:
                obj["Screen"] = screen
            if model in stage.ITEM_KEYS:
                obj["ItemKey"] = stage.ITEM_KEYS[model]
                obj["ToFindObject"] = True
                obj["ObjectId"] = int(extra.get("ObjectId", 0))
                obj["ColorType"] = extra.get("ColorType", "None")
                obj["Score"] = 10
                obj["Order"] = order

    cam = _add_camera(col, root, plan["camera"], "", 0.0)
    if dual:
        right = _add_camera(col, root, plan["camera"], " Right", offset)
        right["Screen"] = 1
        cam["Screen"] = 0
    scene.camera = cam
    scene.render.resolution_x, scene.render.resolution_y = 1920, 1080

    for index, point in enumerate(plan.get("route", [])):
        empty = bpy.data.objects.new("PatrolPoint%02d" % index, None)
        col.objects.link(empty)
        empty.parent = root
        empty.location = point
        empty["PatrolPoint"] = index

    sun_plan = plan["sun"]
    sun_data = bpy.data.lights.new("Sun", "SUN")
    sun = bpy.data.objects.new("Sun", sun_data)
    col.objects.link(sun)
    sun.parent = root
    sun.location = (-4, -4, 6)
    sun.rotation_mode = "QUATERNION"
    sun.rotation_quaternion = engine_forward(sun_plan["pitch"], sun_plan["heading"]).to_track_quat("-Z", "Z")
    sun_data.color = (1.0, 0.95, 0.86)
    sun["LightColor"] = sun_plan.get("colour", "#FFF2DB")
    sun["Intensity"] = float(sun_plan["intensity"])
    sun["SkyAmbient"] = sun_plan.get("sky", "#A7B9CC")
    sun["GroundAmbient"] = sun_plan.get("ground", "#8C7F74")

    os.makedirs(SCENES, exist_ok=True)
    path = os.path.join(SCENES, name + ".blend")
    bpy.ops.wm.save_as_mainfile(filepath=path, compress=True)
    print("wrote %s (%d objects)" % (path, len(plan["layout"])))
