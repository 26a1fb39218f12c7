"""Builds the skinned models (an armature and one mesh weighted to its bones) and writes each
as a binary glTF (.glb) with its clips.

Run with Blender, headless:
    blender -b --factory-startup --python tools/models/make_rigged.py -- content/Resources/Models

The mascot is a friendly violet theropod made of the same flat primitives and palette as
tools/models/make_models.py. Each primitive follows one bone; the joints between parts
(hips and chest, neck, the tail's roots) are blended over two bones so they bend rather
than crack. Its clips key every bone, so switching between them never leaves a part where
another clip put it:
    Walk          a one-second stride (legs, bob, arm and tail swing)
    Idle_Texting  head down to a phone held in both hands, thumbs tapping, a nod
    Idle_HardDay  a slump, a slow sway and a long sigh
    Idle_Generic  calm breathing, a tail swing, a look around
The bone "Bone_HUD" sits above the head, where the thought bubble goes. The phone hangs on
the bone "Prop", scaled to nothing outside Idle_Texting.
"""
import math
import os
import sys

import bpy
from mathutils import Matrix, Quaternion, Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_models as mm  # noqa: E402  (the shared palette, parts and export settings)

FPS = mm.FPS

# name: (head, tail, parent)
BONES = {
    "Root": ((0, 0, 0), (0, 0, 0.3), None),
    "Hips": ((0, 0, 1.0), (0.2, 0, 1.3), "Root"),
    "Chest": ((0.2, 0, 1.3), (0.45, 0, 1.75), "Hips"),
    "Neck": ((0.45, 0, 1.75), (0.6, 0, 2.05), "Chest"),
    "Head": ((0.6, 0, 2.05), (0.6, 0, 2.6), "Neck"),
    "Bone_HUD": ((0.6, 0, 3.15), (0.6, 0, 3.35), "Head"),
    "Tail1": ((-0.25, 0, 1.12), (-0.75, 0, 1.0), "Hips"),
    "Tail2": ((-0.75, 0, 1.0), (-1.2, 0, 0.86), "Tail1"),
    "Tail3": ((-1.2, 0, 0.86), (-1.7, 0, 0.7), "Tail2"),
    "Prop": ((0.98, 0, 1.5), (0.98, 0, 1.7), "Chest"),
}
for side, y in (("L", 0.36), ("R", -0.36)):
    BONES["Thigh_" + side] = ((0.0, y, 1.0), (0.05, y, 0.55), "Hips")
    BONES["Shin_" + side] = ((0.05, y, 0.55), (0.0, y, 0.14), "Thigh_" + side)
    BONES["Foot_" + side] = ((0.0, y, 0.14), (0.32, y, 0.06), "Shin_" + side)
    BONES["Arm_" + side] = ((0.5, y * 0.85, 1.6), (0.72, y * 0.9, 1.4), "Chest")
    BONES["Hand_" + side] = ((0.72, y * 0.9, 1.4), (0.86, y * 0.85, 1.33), "Arm_" + side)


def mascot_parts():
    """(Part, bone, second bone or None) triples: a second bone takes half of each vertex
    on the part's side nearest that bone."""
    parts = []

    def part(bone, blend=None):
        p = mm.Part(bone)
        parts.append((p, bone, blend))
        return p

    hips = part("Hips", "Chest")
    hips.add("sphere", "violet", (0.05, 0, 1.2), (1.25, 0.9, 1.0), u=10, v=7)
    hips.add("sphere", "lilac", (0.22, 0, 1.1), (0.85, 0.68, 0.72), u=10, v=6)
    chest = part("Chest")
    chest.add("sphere", "violet", (0.38, 0, 1.58), (0.82, 0.74, 0.78), u=10, v=7)
    chest.add("sphere", "lilac", (0.52, 0, 1.5), (0.52, 0.54, 0.56), u=8, v=6)
    for x, z, s in ((-0.35, 1.72, 0.3), (0.05, 1.9, 0.34), (0.35, 2.02, 0.3)):
        chest.add("cone", "moss", (x, 0, z), (s, 0.16, s), seg=4)
    neck = part("Neck", "Chest")
    neck.add("sphere", "violet", (0.56, 0, 1.95), (0.48, 0.45, 0.55), u=8, v=6)
    head = part("Head", "Neck")
    head.add("sphere", "violet", (0.78, 0, 2.38), (1.0, 0.8, 0.78), u=10, v=7)
    head.add("sphere", "lilac", (1.18, 0, 2.22), (0.52, 0.52, 0.38), u=8, v=6)
    head.add("sphere", "violet", (1.2, 0, 2.33), (0.48, 0.5, 0.3), u=8, v=5)
    mm.eyes(head, 1.0, 0.26, 2.52, 0.1)
    for side in (-1, 1):
        head.add("sphere", "rose", (1.1, side * 0.33, 2.3), (0.16, 0.05, 0.1), u=6, v=4)
        head.add("sphere", "ink", (1.42, side * 0.08, 2.32), (0.04, 0.04, 0.04), u=4, v=3)
    head.add("cube", "ink", (1.3, 0, 2.12), (0.18, 0.36, 0.025))
    for x, s in ((0.45, 0.22), (0.7, 0.26), (0.95, 0.2)):
        head.add("cone", "moss", (x, 0, 2.8 - 0.1 * abs(x - 0.7)), (s, 0.12, s), seg=4)
    for i, (bone, x, z, s) in enumerate((("Tail1", -0.5, 1.06, 0.55), ("Tail2", -0.98, 0.93, 0.4), ("Tail3", -1.42, 0.78, 0.28))):
        t = part(bone, ("Hips", "Tail1", "Tail2")[i])
        t.add("sphere", "violet", (x, 0, z), (0.8, s * 1.6, s * 1.6), u=8, v=5)
        t.add("cone", "moss", (x, 0, z + s * 0.8), (0.2, 0.1, 0.22), seg=4)
    for side, y in (("L", 0.38), ("R", -0.38)):
        thigh = part("Thigh_" + side, "Hips")
        thigh.add("sphere", "violet", (0.04, y, 0.82), (0.5, 0.36, 0.66), u=8, v=6)
        shin = part("Shin_" + side)
        shin.add("cone", "violet", (0.03, y, 0.35), (0.3, 0.3, 0.48), seg=8, top=0.75)
        foot = part("Foot_" + side)
        foot.add("cube", "lilac", (0.14, y, 0.07), (0.5, 0.3, 0.14))
        for k in (-1, 0, 1):
            foot.add("cone", "bone", (0.42, y + k * 0.09, 0.06), (0.07, 0.07, 0.12), rot=(0, 90, 0), seg=4)
        arm = part("Arm_" + side, "Chest")
        arm.add("sphere", "violet", (0.62, y * 0.88, 1.5), (0.34, 0.2, 0.2), u=8, v=5)
        hand = part("Hand_" + side)
        hand.add("sphere", "lilac", (0.82, y * 0.86, 1.36), (0.17, 0.15, 0.15), u=6, v=4)
    phone = part("Prop")
    phone.add("cube", "ink", (0.98, 0, 1.5), (0.05, 0.26, 0.34))
    phone.add("cube", "sky", (0.95, 0, 1.52), (0.02, 0.2, 0.26))
    return parts


def build_rig(col, rig_name, armature_name, bones, parts, body_name):
    """An armature of `bones` (name -> (head, tail, parent)) and one mesh joined from `parts`
    ((part, bone, blend-bone or None) triples), weighted to the bones: a part follows its
    bone, a blended one shares up to half of each vertex with its blend bone, more the
    nearer that bone's head. Returns (rig, body)."""
    arm_data = bpy.data.armatures.new(armature_name)
    rig = bpy.data.objects.new(rig_name, arm_data)
    col.objects.link(rig)
    bpy.context.view_layer.objects.active = rig
    bpy.ops.object.mode_set(mode="EDIT")
    for name, (head, tail, parent) in bones.items():
        b = arm_data.edit_bones.new(name)
        b.head, b.tail = Vector(head), Vector(tail)
        b.roll = 0
        if parent:
            b.parent = arm_data.edit_bones[parent]
            b.use_connect = False
    bpy.ops.object.mode_set(mode="OBJECT")

    objects = []
    for part, bone, blend in parts:
        obj = part.build(col)
        group = obj.vertex_groups.new(name=bone)
        everything = [v.index for v in obj.data.vertices]
        if blend is None:
            group.add(everything, 1.0, "REPLACE")
        else:
            other = obj.vertex_groups.new(name=blend)
            own, far = Vector(bones[bone][0]), Vector(bones[blend][0])
            span = far - own
            for v in obj.data.vertices:
                t = (v.co - own).dot(span) / max(span.length_squared, 1e-6)
                w = 0.5 * max(0.0, min(1.0, t))
                group.add([v.index], 1.0 - w, "REPLACE")
                if w > 0:
                    other.add([v.index], w, "REPLACE")
        objects.append(obj)
    bpy.ops.object.select_all(action="DESELECT")
    for o in objects:
        o.select_set(True)
    bpy.context.view_layer.objects.active = objects[0]
    bpy.ops.object.join()
    body = bpy.context.view_layer.objects.active
    body.name = body_name
    body.data.name = body_name
    body.parent = rig
    mod = body.modifiers.new("Armature", "ARMATURE")
    mod.object = rig
    return rig, body


def build_mascot(col):
    return build_rig(col, "Mascot", "Armature", BONES, mascot_parts(), "MascotBody")


# --- clips ------------------------------------------------------------------------------

def world_quat(axis, degrees):
    return Quaternion(Vector(axis), math.radians(degrees))


def key_pose(rig, frame, pose):
    """pose: bone -> dict(rot=[(axis, degrees), ...] in the armature's axes, loc=(x, y, z)
    in the armature's axes, scale=s). Every bone gets all three channels keyed."""
    for pb in rig.pose.bones:
        bone_pose = pose.get(pb.name, {})
        rest = pb.bone.matrix_local.to_quaternion()
        q = Quaternion()
        for axis, deg in bone_pose.get("rot", []):
            q = world_quat(axis, deg) @ q
        pb.rotation_mode = "QUATERNION"
        pb.rotation_quaternion = rest.inverted() @ q @ rest
        pb.location = rest.inverted() @ Vector(bone_pose.get("loc", (0, 0, 0)))
        s = bone_pose.get("scale", 1.0)
        pb.scale = (s, s, s)
        for path in ("rotation_quaternion", "location", "scale"):
            pb.keyframe_insert(data_path=path, frame=frame)


def make_clip(rig, name, seconds, poses):
    """poses: [(seconds, pose)], the last equal to the first for a loop."""
    action = bpy.data.actions.new(name)
    rig.animation_data_create()
    rig.animation_data.action = action
    for t, pose in poses:
        # Frame 0 is time 0 in the file, so a loop's last key meets its first.
        key_pose(rig, round(t * FPS), pose)
    for fc in action.fcurves:
        for k in fc.keyframe_points:
            k.interpolation = "LINEAR"
    action.use_fake_user = True
    track = rig.animation_data.nla_tracks.new()
    track.name = name
    track.strips.new(name, 0, action)
    rig.animation_data.action = None
    return action


Y = (0, 1, 0)   # pitch: positive turns +X (forward) down toward -Z
X = (1, 0, 0)   # roll
Z = (0, 0, 1)   # yaw


def hidden_phone(pose):
    pose.setdefault("Prop", {})["scale"] = 0.0
    return pose


def walk_pose(phase):
    """A stride at phase 0..1 (0: left leg forward)."""
    s = math.sin(phase * math.tau)
    c = math.cos(phase * math.tau)
    bob = abs(math.cos(phase * math.tau)) * 0.07
    pose = {
        "Hips": {"loc": (0, 0, -0.06 + bob), "rot": [(X, 4 * s), (Y, 4)]},
        "Chest": {"rot": [(Z, -5 * s)]},
        "Neck": {"rot": [(Y, -3 + 3 * c * c)]},
        "Head": {"rot": [(Z, 4 * s), (Y, -3 * abs(c))]},
        "Tail1": {"rot": [(Z, 10 * s)]},
        "Tail2": {"rot": [(Z, 12 * s), (Y, -4 * abs(c))]},
        "Tail3": {"rot": [(Z, 14 * s)]},
        "Thigh_L": {"rot": [(Y, -28 * s)]},
        "Thigh_R": {"rot": [(Y, 28 * s)]},
        "Shin_L": {"rot": [(Y, 30 * max(0.0, c))]},
        "Shin_R": {"rot": [(Y, 30 * max(0.0, -c))]},
        "Foot_L": {"rot": [(Y, 14 * s)]},
        "Foot_R": {"rot": [(Y, -14 * s)]},
        "Arm_L": {"rot": [(Y, 22 * s)]},
        "Arm_R": {"rot": [(Y, -22 * s)]},
    }
    return hidden_phone(pose)


def texting_pose(tap, nod):
    pose = {
        "Chest": {"rot": [(Y, 6)]},
        "Neck": {"rot": [(Y, 14 + nod)]},
        "Head": {"rot": [(Y, 18 + nod * 1.5), (X, 4)]},
        "Arm_L": {"rot": [(Y, -48), (Z, -20)]},
        "Arm_R": {"rot": [(Y, -48), (Z, 20)]},
        "Hand_L": {"rot": [(Y, -10 - 12 * tap)]},
        "Hand_R": {"rot": [(Y, -10 - 12 * (1 - tap))]},
        "Tail2": {"rot": [(Z, 6 * (tap - 0.5))]},
        "Prop": {"rot": [(Y, -18)], "loc": (-0.06, 0, -0.08)},
    }
    return pose


def hard_day_pose(sway, sigh):
    pose = {
        "Hips": {"loc": (0, 0, -0.1 - 0.05 * sigh), "rot": [(X, 6 * sway)]},
        "Chest": {"rot": [(Y, 16 - 8 * sigh), (X, 4 * sway)]},
        "Neck": {"rot": [(Y, 10 - 6 * sigh)]},
        "Head": {"rot": [(Y, 14 - 10 * sigh), (X, -8 * sway)]},
        "Arm_L": {"rot": [(Y, 40), (X, 6 * sway)]},
        "Arm_R": {"rot": [(Y, 40), (X, 6 * sway)]},
        "Hand_L": {"rot": [(Y, 20)]},
        "Hand_R": {"rot": [(Y, 20)]},
        "Thigh_L": {"rot": [(Y, -8)]},
        "Thigh_R": {"rot": [(Y, -8)]},
        "Shin_L": {"rot": [(Y, 14)]},
        "Shin_R": {"rot": [(Y, 14)]},
        "Tail1": {"rot": [(Y, 10), (Z, 5 * sway)]},
        "Tail2": {"rot": [(Y, 8)]},
        "Tail3": {"rot": [(Y, 6)]},
    }
    return hidden_phone(pose)


def generic_pose(breath, swing, look):
    pose = {
        "Hips": {"loc": (0, 0, 0.015 * breath)},
        "Chest": {"rot": [(Y, -3 * breath)], "scale": 1.0 + 0.025 * breath},
        "Neck": {"rot": [(Y, -2 * breath)]},
        "Head": {"rot": [(Z, 20 * look), (Y, 3 * breath)]},
        "Arm_L": {"rot": [(Y, -6 * breath)]},
        "Arm_R": {"rot": [(Y, -6 * breath)]},
        "Tail1": {"rot": [(Z, 12 * swing)]},
        "Tail2": {"rot": [(Z, 16 * swing)]},
        "Tail3": {"rot": [(Z, 22 * swing)]},
    }
    return hidden_phone(pose)


def mascot_clips(rig):
    make_clip(rig, "Walk", 1.0, [(i / 8, walk_pose(i / 8)) for i in range(9)])
    taps = [(0.0, 0, 0), (0.25, 1, 0), (0.5, 0, 0), (0.75, 1, 0), (1.0, 0, 0), (1.5, 0, -6), (2.0, 0, 0),
            (2.25, 1, 0), (2.5, 0, 0), (2.75, 1, 0), (3.0, 0, 0)]
    make_clip(rig, "Idle_Texting", 3.0, [(t, texting_pose(tap, nod)) for t, tap, nod in taps])
    make_clip(rig, "Idle_HardDay", 4.0, [(t, hard_day_pose(math.sin(t / 4 * math.tau), s))
                                        for t, s in ((0, 0), (0.5, 0), (1.0, 0), (1.5, 0.8), (2.0, 1), (2.5, 0.4),
                                                     (3.0, 0), (3.5, 0), (4.0, 0))])
    make_clip(rig, "Idle_Generic", 3.0, [(t, generic_pose(math.sin(t / 1.5 * math.tau), math.sin(t / 3 * math.tau),
                                                          (0.0, 0.0, 0.6, 0.6, 0.0, 0.0, 0.0)[i]))
                                        for i, t in enumerate((0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0))])


def export(name, out):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    mm._materials.clear()
    scene = bpy.context.scene
    scene.render.fps = FPS
    rig, body = build_mascot(scene.collection)
    mascot_clips(rig)
    for o in (rig, body):
        o.select_set(True)
    path = os.path.join(out, name + ".glb")
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", use_selection=True, export_apply=False,
                              export_animations=True, export_force_sampling=False, export_nla_strips=True,
                              export_skins=True, export_def_bones=False, export_all_influences=False,
                              export_yup=True, export_materials="EXPORT", export_colors=False,
                              export_texcoords=False, export_extras=False, export_cameras=False,
                              export_lights=False)
    tris = sum(len(p.vertices) - 2 for p in body.data.polygons)
    print("wrote %s (%d triangles, %d bones)" % (path, tris, len(rig.data.bones)))


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    out = os.path.abspath(argv[0] if argv else "content/Resources/Models")
    os.makedirs(out, exist_ok=True)
    export("Mascot", out)


if __name__ == "__main__":
    main()
