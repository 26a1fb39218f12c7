"""Stage 2's models (the town of workers): each job's tool, the things of a town around
them, the post office's props that open (PROPS) and the five places (the square, the fire
station, the bakery street, the workshop, the post office), built from the primitives of
tools/models/make_models.py in its palette.

Each builder makes one object with its origin at the middle of its base. Flat tools (the
scissors, the saw, the brush, the letter...) are modelled upright, facing the camera's -Y,
and lean back a little, as if propped against a wall or hung on a board: lying flat they
would show the start camera only their edge. Every tool is drawn larger than life with its
outline exaggerated (the scissors' open blades and rings, the saw's teeth, the stamp's
perforated edge), so it stays nameable drawn solid black.

A cone's `top` is its top radius where its base radius is 0.5 (0.5 makes a cylinder)."""
import math
import os
import random
import sys

from mathutils import Matrix, Vector

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "models"))
import make_models as mm  # noqa: E402

Part = mm.Part


def tube(p, colour, pts, r, seg=6, joints=True):
    """A bent tube through pts (3D points): one cylinder a segment, a little longer than the
    segment so the bends close, and a ball at each joint when `joints`."""
    for a, b in zip(pts, pts[1:]):
        a, b = Vector(a), Vector(b)
        d = b - a
        rot = [math.degrees(x) for x in d.to_track_quat("Z", "Y").to_euler()]
        p.add("cone", colour, tuple((a + b) / 2), (2 * r, 2 * r, d.length + (0 if joints else r)), rot=rot, seg=seg, top=0.5)
    if joints:
        for q in pts[1:-1]:
            p.add("sphere", colour, tuple(q), (2 * r, 2 * r, 2 * r), u=seg, v=4)


def arc(cx, cz, radius, a0, a1, n, y=0.0):
    """Points of an arc in the XZ plane (angles in degrees, 0 = +X, 90 = up)."""
    return [(cx + radius * math.cos(math.radians(a0 + (a1 - a0) * i / n)), y,
             cz + radius * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


def finish(obj, lean=0.0):
    """Leans the mesh back by `lean` degrees (its top away from the camera) and puts its
    origin at the middle of its base."""
    mesh = obj.data
    if lean:
        mesh.transform(Matrix.Rotation(math.radians(-lean), 4, "X"))
    xs = [v.co for v in mesh.vertices]
    lo = Vector((min(v.x for v in xs), min(v.y for v in xs), min(v.z for v in xs)))
    hi = Vector((max(v.x for v in xs), max(v.y for v in xs), max(v.z for v in xs)))
    mesh.transform(Matrix.Translation(Vector((-(lo.x + hi.x) / 2, -(lo.y + hi.y) / 2, -lo.z))))
    return obj


# --- the workers' tools (targets) ------------------------------------------------------

def fire_hose(col):
    p = Part("FireHose")
    # A red hose rolled up on its edge, a brass nozzle sticking out of the roll.
    for r, y in ((0.42, -0.06), (0.3, 0.06)):
        tube(p, "berry", arc(0, 0.5, r, 0, 360, 14, y), 0.075, joints=False)
    p.add("cone", "bark", (0, 0, 0.5), (0.34, 0.14, 0.34), rot=(90, 0, 0), seg=10, top=0.5)
    tube(p, "berry", [(0.42, -0.06, 0.5), (0.6, -0.06, 0.35), (0.78, -0.06, 0.2)], 0.075)
    p.add("cone", "hint", (0.9, -0.06, 0.14), (0.2, 0.2, 0.32), rot=(0, 115, 0), seg=8, top=0.25)
    p.add("cone", "lemon", (0.8, -0.06, 0.19), (0.22, 0.22, 0.08), rot=(0, 115, 0), seg=8, top=0.5)
    return finish(p.build(col))


def stethoscope(col):
    p = Part("Stethoscope")
    # The ear tubes in a U on top, one tube down to a round chest piece.
    left = [(-0.26, 0, 1.02), (-0.3, 0, 0.92), (-0.28, 0, 0.72), (-0.15, 0, 0.56), (0, 0, 0.5)]
    tube(p, "stone", left, 0.035)
    tube(p, "stone", [(-x, y, z) for (x, y, z) in left], 0.035)
    for s in (-1, 1):
        p.add("sphere", "ink", (s * 0.24, 0, 1.05), (0.09, 0.09, 0.09), u=6, v=4)
    tube(p, "sea", [(0, 0, 0.5), (0.02, 0, 0.36), (0.14, 0, 0.22), (0.32, 0, 0.2), (0.42, 0, 0.3)], 0.045)
    p.add("cone", "stone", (0.5, 0, 0.26), (0.3, 0.3, 0.08), rot=(90, 0, 0), seg=12, top=0.5)
    p.add("cone", "paper", (0.5, -0.045, 0.26), (0.22, 0.22, 0.02), rot=(90, 0, 0), seg=12, top=0.5)
    p.add("sphere", "sea", (0, 0, 0.5), (0.1, 0.1, 0.1), u=6, v=4)
    return finish(p.build(col), lean=8)


def whistle(col):
    p = Part("Whistle")
    # A round barrel with a long square mouthpiece and a ring for the cord.
    p.add("cone", "lemon", (0, 0, 0.26), (0.5, 0.5, 0.3), rot=(90, 0, 0), seg=12, top=0.5)
    p.add("cube", "lemon", (0.4, 0, 0.4), (0.56, 0.3, 0.2))
    p.add("cube", "ink", (0.1, -0.01, 0.47), (0.16, 0.31, 0.08))
    p.add("cone", "ink", (0, -0.155, 0.26), (0.16, 0.16, 0.02), rot=(90, 0, 0), seg=8, top=0.5)
    tube(p, "berry", arc(-0.32, 0.42, 0.13, 0, 360, 8), 0.03, joints=False)
    tube(p, "berry", [(-0.44, 0, 0.46), (-0.7, 0, 0.62), (-0.8, 0, 0.8)], 0.03)
    return finish(p.build(col))


def frying_pan(col):
    p = Part("FryingPan")
    # A pan stood on its rim, a fried egg in it, the long handle up to the right.
    p.add("cone", "ink", (0, 0, 0.46), (0.92, 0.92, 0.12), rot=(90, 0, 0), seg=14, top=0.56)
    p.add("cone", "slate", (0, -0.04, 0.46), (0.8, 0.8, 0.06), rot=(90, 0, 0), seg=14, top=0.5)
    p.add("sphere", "paper", (-0.03, -0.08, 0.44), (0.5, 0.06, 0.42), u=10, v=4)
    p.add("sphere", "lemon", (-0.02, -0.11, 0.46), (0.2, 0.06, 0.2), u=8, v=4)
    p.add("cube", "ink", (0.56, 0, 0.62), (0.2, 0.08, 0.08), rot=(0, -35, 0))
    p.add("cube", "bark", (0.86, 0, 0.84), (0.5, 0.1, 0.12), rot=(0, -35, 0))
    return finish(p.build(col), lean=15)


def paintbrush(col):
    p = Part("Paintbrush")
    # A broad flat brush with paint on its tip, stood on its handle's end.
    p.add("cone", "berry", (0, 0, 0.3), (0.1, 0.1, 0.6), seg=6, top=0.35)
    p.add("cube", "stone", (0, 0, 0.68), (0.22, 0.08, 0.18))
    p.add("cube", "cream", (0, 0, 0.83), (0.24, 0.07, 0.14))
    p.add("cone", "sea", (0, 0, 0.98), (0.26, 0.08, 0.2), seg=4, rot=(0, 0, 45), top=0.3)
    p.add("cube", "sea", (0, 0, 0.91), (0.25, 0.075, 0.04))
    return finish(p.build(col), lean=10)


def hammer(col):
    p = Part("Hammer")
    p.add("cube", "clay", (0, 0, 0.38), (0.1, 0.1, 0.76))
    p.add("cube", "bark", (0, 0, 0.12), (0.12, 0.12, 0.24))
    p.add("cube", "slate", (0.05, 0, 0.8), (0.42, 0.16, 0.16))
    p.add("cone", "slate", (0.3, 0, 0.8), (0.2, 0.2, 0.14), rot=(0, 90, 0), seg=8, top=0.5)
    # The claw: two prongs curving down behind the head.
    p.add("cone", "slate", (-0.26, 0, 0.76), (0.16, 0.14, 0.26), rot=(0, -115, 0), seg=4, top=0.15)
    return finish(p.build(col), lean=8)


def mail_bag(col):
    p = Part("MailBag")
    # A postman's satchel: a red bag with its flap and buckle, letters peeping out, and the
    # shoulder strap in an arch above.
    p.add("cube", "berry", (0, 0, 0.3), (0.8, 0.28, 0.6))
    p.add("cube", "rose", (0, -0.15, 0.46), (0.82, 0.04, 0.3))
    p.add("cube", "lemon", (0, -0.18, 0.34), (0.12, 0.03, 0.1))
    p.add("cube", "paper", (0.18, 0.02, 0.66), (0.34, 0.05, 0.24), rot=(0, -12, 0))
    p.add("cube", "sky", (-0.16, 0.06, 0.64), (0.3, 0.05, 0.2), rot=(0, 10, 0))
    tube(p, "bark", arc(0, 0.6, 0.38, 0, 180, 8), 0.04, joints=False)
    return finish(p.build(col))


def scissors(col):
    p = Part("Scissors")
    # Open scissors stood on their rings: two long blades in a V, two coloured handles.
    for s in (-1, 1):
        p.add("cone", "stone", (s * 0.14, 0, 0.66), (0.1, 0.05, 0.62), rot=(0, s * 22, 0), seg=4, top=0.1)
        tube(p, "sea" if s < 0 else "berry", arc(s * 0.16, 0.16, 0.14, 0, 360, 10), 0.04, joints=False)
        p.add("cube", "sea" if s < 0 else "berry", (s * 0.06, 0, 0.33), (0.07, 0.06, 0.16), rot=(0, s * 22, 0))
    p.add("sphere", "ink", (0, -0.04, 0.39), (0.08, 0.04, 0.08), u=6, v=4)
    return finish(p.build(col), lean=8)


def helmet(col):
    p = Part("Helmet")
    # A firefighter's helmet: a tall red dome with a ridge, a wide brim that sweeps down at
    # the back, and a tall gold shield standing up in front.
    p.add("cone", "berry", (0, 0, 0.24), (0.64, 0.7, 0.4), seg=10, top=0.36)
    p.add("sphere", "berry", (0, 0, 0.44), (0.46, 0.5, 0.34), u=10, v=6)
    p.add("cube", "berry", (0, 0.04, 0.56), (0.1, 0.5, 0.12))
    p.add("cone", "berry", (0, 0.1, 0.08), (1.0, 1.2, 0.05), seg=12, top=0.5)
    p.add("cube", "berry", (0, 0.62, 0.02), (0.6, 0.3, 0.05), rot=(-20, 0, 0))
    p.add("cone", "bark", (0, 0, 0.04), (0.66, 0.72, 0.04), seg=12, top=0.5)
    p.add("cube", "lemon", (0, -0.34, 0.42), (0.28, 0.05, 0.34), rot=(-12, 0, 0))
    p.add("cone", "lemon", (0, -0.35, 0.62), (0.28, 0.05, 0.12), rot=(-12, 0, 0), seg=3, top=0.0)
    p.add("cube", "berry", (0, -0.37, 0.42), (0.1, 0.02, 0.16), rot=(-12, 0, 0))
    p.add("cone", "paper", (0, 0, 0.22), (0.66, 0.72, 0.05), seg=12, top=0.5)
    return finish(p.build(col))


def ladder(col):
    p = Part("Ladder")
    for x in (-0.3, 0.3):
        p.add("cube", "lemon", (x, 0, 1.0), (0.09, 0.09, 2.0))
    for k in range(6):
        p.add("cube", "stone", (0, 0, 0.2 + 0.32 * k), (0.6, 0.06, 0.07))
    return finish(p.build(col), lean=12)


def axe(col):
    p = Part("Axe")
    # A firefighter's axe: a long handle, a red head with a bright edge and a spike behind.
    p.add("cube", "bark", (0, 0, 0.55), (0.1, 0.1, 1.1))
    p.add("cube", "berry", (0.1, 0, 1.02), (0.26, 0.14, 0.2))
    p.add("cone", "berry", (0.3, 0, 1.02), (0.34, 0.1, 0.34), rot=(0, 90, 0), seg=4, top=0.7)
    p.add("cube", "paper", (0.42, 0, 1.02), (0.05, 0.08, 0.44))
    p.add("cone", "slate", (-0.18, 0, 1.02), (0.14, 0.1, 0.26), rot=(0, -90, 0), seg=4)
    return finish(p.build(col), lean=8)


def radio(col):
    p = Part("Radio")
    # A walkie-talkie: a tall box with a speaker grille, a small screen and an aerial.
    p.add("cube", "hint", (0, 0, 0.3), (0.32, 0.18, 0.6))
    p.add("cube", "ink", (0, -0.095, 0.2), (0.24, 0.02, 0.26))
    for z in (0.12, 0.18, 0.24, 0.3):
        p.add("cube", "slate", (0, -0.106, z), (0.2, 0.01, 0.025))
    p.add("cube", "sky", (0, -0.095, 0.46), (0.2, 0.02, 0.1))
    p.add("cone", "ink", (0.1, 0, 0.8), (0.07, 0.07, 0.44), seg=6, top=0.3)
    p.add("sphere", "ink", (0.1, 0, 1.02), (0.06, 0.06, 0.06), u=6, v=4)
    p.add("cube", "ink", (-0.18, 0, 0.38), (0.04, 0.08, 0.14))
    return finish(p.build(col), lean=5)


def torch(col):
    p = Part("Torch")
    # A torch lying on its side: a blue body, a wide grey head, a bright lens and a switch.
    p.add("cone", "sea", (-0.12, 0, 0.13), (0.22, 0.22, 0.6), rot=(0, 90, 0), seg=8, top=0.5)
    p.add("cone", "stone", (0.28, 0, 0.17), (0.24, 0.24, 0.24), rot=(0, 90, 0), seg=8, top=0.8)
    p.add("cone", "lemon", (0.41, 0, 0.17), (0.33, 0.33, 0.03), rot=(0, 90, 0), seg=10, top=0.5)
    p.add("cube", "ink", (-0.05, 0, 0.245), (0.1, 0.06, 0.04))
    p.add("cone", "ink", (-0.43, 0, 0.13), (0.23, 0.23, 0.04), rot=(0, 90, 0), seg=8, top=0.5)
    return finish(p.build(col))


def chef_hat(col):
    p = Part("ChefHat")
    # A tall white chef's hat: a band and a puffy top of round pleats.
    p.add("cone", "tile", (0, 0, 0.14), (0.5, 0.5, 0.28), seg=10, top=0.52)
    p.add("cone", "paper", (0, 0, 0.36), (0.5, 0.5, 0.22), seg=10, top=0.6)
    for k in range(6):
        a = k / 6 * math.tau
        p.add("sphere", "paper", (0.2 * math.cos(a), 0.2 * math.sin(a), 0.56), (0.3, 0.3, 0.32), u=8, v=5)
    p.add("sphere", "paper", (0, 0, 0.64), (0.42, 0.42, 0.3), u=8, v=5)
    p.add("cube", "berry", (0, -0.24, 0.14), (0.1, 0.04, 0.1))
    return finish(p.build(col))


def letter(col):
    p = Part("Letter")
    # An envelope with the letter standing up out of it: the flap's V on the front, a stamp.
    p.add("cube", "paper", (0.0, 0.02, 0.62), (0.56, 0.03, 0.5), rot=(0, 6, 0))
    for z in (0.78, 0.7, 0.62):
        p.add("cube", "slate", (0.0, 0.0, z), (0.4, 0.02, 0.03), rot=(0, 6, 0))
    p.add("cube", "sky", (0, 0, 0.25), (0.8, 0.06, 0.5))
    for s in (-1, 1):
        p.add("cube", "sea", (s * 0.2, -0.035, 0.36), (0.46, 0.01, 0.03), rot=(0, s * 30, 0))
    p.add("cube", "berry", (0.28, -0.035, 0.12), (0.14, 0.02, 0.16))
    return finish(p.build(col), lean=10)


def broom(col):
    p = Part("Broom")
    # A straw broom stood on its bristles: a long handle, bands and a fan of straw.
    p.add("cone", "clay", (0, 0, 1.0), (0.08, 0.08, 1.3), seg=6, top=0.5)
    p.add("cone", "sand", (0, 0, 0.2), (0.8, 0.2, 0.42), seg=4, rot=(0, 0, 45), top=0.2)
    p.add("cube", "sand", (0, 0, 0.02), (0.62, 0.16, 0.04))
    for z in (0.36, 0.28):
        p.add("cube", "berry", (0, 0, z), (0.22 if z > 0.3 else 0.32, 0.12, 0.04))
    p.add("sphere", "bark", (0, 0, 1.66), (0.1, 0.1, 0.1), u=6, v=4)
    return finish(p.build(col), lean=12)


def saw(col):
    p = Part("Saw")
    # A hand saw: a long blade with big teeth underneath and a handle with a hole.
    p.add("cube", "stone", (0.12, 0, 0.32), (0.9, 0.04, 0.22))
    p.add("cube", "stone", (0.0, 0, 0.44), (0.66, 0.04, 0.1))
    for k in range(9):
        x = -0.28 + 0.1 * k
        p.add("cone", "stone", (x, 0, 0.19), (0.11, 0.04, 0.08), rot=(0, 180, 0), seg=4, top=0.0)
    p.add("cube", "clay", (-0.46, 0, 0.4), (0.1, 0.1, 0.44))
    p.add("cube", "clay", (-0.68, 0, 0.4), (0.1, 0.1, 0.44))
    p.add("cube", "clay", (-0.57, 0, 0.6), (0.32, 0.1, 0.1))
    p.add("cube", "clay", (-0.57, 0, 0.22), (0.32, 0.1, 0.1))
    p.add("sphere", "ink", (-0.46, -0.06, 0.32), (0.05, 0.02, 0.05), u=6, v=4)
    return finish(p.build(col), lean=10)


def wrench(col):
    p = Part("Wrench")
    # An open-ended spanner stood upright: a handle with a U-shaped jaw at each end.
    p.add("cube", "stone", (0, 0, 0.5), (0.12, 0.07, 0.66))
    for z, s, w in ((0.9, 1, 0.14), (0.1, -1, 0.11)):
        p.add("cone", "stone", (0, 0, z), (0.34, 0.07, 0.2), rot=(90, 0, 0), seg=8, top=0.5)
        for x in (-w, w):
            p.add("cube", "stone", (x, 0, z + s * 0.13), (0.09, 0.07, 0.16))
    # A red rubber grip: the handle in a colour of its own.
    p.add("cube", "berry", (0, 0, 0.5), (0.15, 0.1, 0.4))
    return finish(p.build(col), lean=8)


def ruler(col):
    p = Part("Ruler")
    # A long yellow ruler on its edge with big ticks that notch its top edge.
    p.add("cube", "lemon", (0, 0, 0.14), (1.3, 0.05, 0.2))
    for k in range(13):
        x = -0.6 + 0.1 * k
        big = k % 5 == 0
        p.add("cube", "lemon" if big else "hint", (x, 0, 0.26 + (0.03 if big else 0.0)), (0.035, 0.05, 0.1 if big else 0.05))
        p.add("cube", "ink", (x, -0.03, 0.2 if big else 0.21), (0.02, 0.01, 0.12 if big else 0.06))
    return finish(p.build(col), lean=12)


def stamp(col):
    p = Part("Stamp")
    # A postage stamp: a white square with a scalloped edge round a little picture.
    p.add("cube", "paper", (0, 0, 0.32), (0.52, 0.04, 0.6))
    for k in range(5):
        for (x, z) in ((-0.24 + 0.12 * k, 0.02), (-0.24 + 0.12 * k, 0.62)):
            p.add("cone", "paper", (x, 0, z), (0.09, 0.09, 0.04), rot=(90, 0, 0), seg=6, top=0.5)
    for k in range(6):
        for x in (-0.26, 0.26):
            p.add("cone", "paper", (x, 0, 0.05 + 0.108 * k + 0.0), (0.09, 0.09, 0.04), rot=(90, 0, 0), seg=6, top=0.5)
    p.add("cube", "sky", (0, -0.02, 0.35), (0.38, 0.02, 0.42))
    p.add("cone", "fern", (0, -0.03, 0.24), (0.36, 0.02, 0.2), rot=(90, 0, 0), seg=3, top=0.0)
    p.add("sphere", "berry", (0.08, -0.035, 0.46), (0.12, 0.02, 0.12), u=8, v=4)
    return finish(p.build(col), lean=10)


def parcel(col):
    p = Part("Parcel")
    # A parcel tied with red string and a big bow of two loops on top, an address label.
    p.add("cube", "sand", (0, 0, 0.25), (0.6, 0.46, 0.5))
    p.add("cube", "berry", (0, 0, 0.25), (0.08, 0.47, 0.51))
    p.add("cube", "berry", (0, 0, 0.25), (0.61, 0.08, 0.51))
    for s in (-1, 1):
        loop = arc(s * 0.14, 0.62, 0.12, 0, 360, 8)
        tube(p, "berry", [(x, y, z) for (x, y, z) in loop], 0.035, joints=False)
        p.add("cube", "berry", (s * 0.09, -0.02, 0.48), (0.05, 0.03, 0.2), rot=(0, s * 25, 0))
    p.add("sphere", "berry", (0, 0, 0.55), (0.12, 0.12, 0.12), u=6, v=4)
    p.add("cube", "paper", (0.16, -0.235, 0.32), (0.18, 0.01, 0.12))
    return finish(p.build(col))


TARGETS = {
    "FireHose": fire_hose, "Stethoscope": stethoscope, "Whistle": whistle, "FryingPan": frying_pan,
    "Paintbrush": paintbrush, "Hammer": hammer, "MailBag": mail_bag, "Scissors": scissors, "Helmet": helmet,
    "Ladder": ladder, "Axe": axe, "Radio": radio, "Torch": torch, "ChefHat": chef_hat, "Letter": letter,
    "Broom": broom, "Saw": saw, "Wrench": wrench, "Ruler": ruler, "Stamp": stamp, "Parcel": parcel,
}


# --- clutter -----------------------------------------------------------------------------

def bench(col):
    p = Part("Bench")
    for z, y in ((0.45, 0.0), (0.85, 0.24)):
        for k in range(2):
            p.add("cube", "lagoon", (0, y + (0.1 * k - 0.05 if z < 0.5 else 0), z + (0.14 * k if z > 0.5 else 0)),
                  (1.8, 0.12 if z > 0.5 else 0.22, 0.06 if z < 0.5 else 0.12))
    for x in (-0.75, 0.75):
        p.add("cube", "ink", (x, 0.05, 0.22), (0.08, 0.42, 0.44))
        p.add("cube", "ink", (x, 0.26, 0.75), (0.08, 0.06, 0.6))
    return p.build(col)


def street_lamp(col):
    p = Part("StreetLamp")
    p.add("cone", "ink", (0, 0, 0.1), (0.36, 0.36, 0.2), seg=8, top=0.35)
    p.add("cone", "slate", (0, 0, 1.6), (0.12, 0.12, 3.0), seg=6, top=0.4)
    p.add("cone", "ink", (0, 0, 3.2), (0.5, 0.5, 0.3), seg=6, top=0.8)
    p.add("cone", "cream", (0, 0, 3.45), (0.42, 0.42, 0.3), seg=6, top=0.5)
    p.add("cone", "ink", (0, 0, 3.7), (0.56, 0.56, 0.2), seg=6, top=0.1)
    return p.build(col)


def bin_(col):
    p = Part("Bin")
    p.add("cone", "fern", (0, 0, 0.38), (0.56, 0.56, 0.76), seg=8, top=0.56)
    p.add("cone", "jungle", (0, 0, 0.8), (0.64, 0.64, 0.1), seg=8, top=0.5)
    p.add("cube", "paper", (0, -0.3, 0.45), (0.18, 0.02, 0.18))
    return p.build(col)


def bicycle(col):
    p = Part("Bicycle")
    for x in (-0.55, 0.55):
        tube(p, "ink", arc(x, 0.36, 0.32, 0, 360, 9), 0.035, seg=4, joints=False)
        p.add("sphere", "stone", (x, 0, 0.36), (0.08, 0.08, 0.08), u=6, v=4)
    for a, b in (((-0.55, 0.36), (-0.05, 0.36)), ((-0.05, 0.36), (0.45, 0.8)), ((-0.05, 0.36), (-0.2, 0.82)),
                 ((-0.2, 0.82), (0.45, 0.8)), ((-0.55, 0.36), (-0.2, 0.82)), ((0.55, 0.36), (0.45, 0.92))):
        tube(p, "sky", [(a[0], 0, a[1]), (b[0], 0, b[1])], 0.035, seg=4, joints=False)
    p.add("cube", "ink", (-0.22, 0, 0.88), (0.26, 0.12, 0.05))
    p.add("cube", "ink", (0.45, 0, 0.94), (0.06, 0.46, 0.05))
    p.add("cone", "lemon", (-0.05, 0, 0.36), (0.16, 0.16, 0.05), rot=(90, 0, 0), seg=8, top=0.5)
    return p.build(col)


def flower_bed(col):
    p = Part("FlowerBed")
    p.add("cube", "bark", (0, 0, 0.2), (2.0, 0.9, 0.4))
    p.add("cube", "clay", (0, 0, 0.42), (2.06, 0.96, 0.06))
    p.add("cube", "jungle", (0, 0, 0.45), (1.9, 0.8, 0.05))
    rnd = random.Random(12)
    for k in range(7):
        x, y = -0.8 + 0.27 * k, rnd.uniform(-0.2, 0.2)
        p.add("cone", "leaf", (x, y, 0.62), (0.1, 0.1, 0.34), seg=4)
        p.add("ico", ("rose", "lemon", "lilac", "paper")[k % 4], (x, y, 0.82), (0.22, 0.22, 0.16), seed=k)
    return p.build(col)


def hydrant(col):
    p = Part("Hydrant")
    p.add("cone", "ink", (0, 0, 0.04), (0.4, 0.4, 0.08), seg=8, top=0.5)
    p.add("cone", "lemon", (0, 0, 0.36), (0.28, 0.28, 0.6), seg=8, top=0.5)
    p.add("sphere", "lemon", (0, 0, 0.68), (0.3, 0.3, 0.24), u=8, v=4)
    for s in (-1, 1):
        p.add("cone", "ink", (s * 0.17, 0, 0.44), (0.12, 0.12, 0.1), rot=(0, 90, 0), seg=6, top=0.5)
    return p.build(col)


def traffic_cone(col):
    p = Part("TrafficCone")
    p.add("cube", "hint", (0, 0, 0.02), (0.44, 0.44, 0.04))
    p.add("cone", "hint", (0, 0, 0.32), (0.36, 0.36, 0.58), seg=8, top=0.12)
    p.add("cone", "paper", (0, 0, 0.33), (0.25, 0.25, 0.1), seg=8, top=0.42)
    return p.build(col)


def post_box(col):
    p = Part("PostBox")
    p.add("cube", "berry", (0, 0, 0.6), (0.5, 0.44, 1.2))
    p.add("cone", "berry", (0, 0, 1.2), (0.5, 0.44, 0.2), rot=(90, 0, 0), seg=10, top=0.5)
    p.add("cube", "ink", (0, -0.225, 0.95), (0.34, 0.02, 0.05))
    p.add("cube", "paper", (0, -0.225, 0.6), (0.3, 0.02, 0.2))
    p.add("cube", "ink", (0, 0, 0.02), (0.56, 0.5, 0.04))
    return p.build(col)


def tree(col):
    obj = mm.tree_round(col)[0]
    return obj


def pine(col):
    return mm.tree_pine(col)[0]


def box(col, name="Box", colour="clay"):
    p = Part(name)
    p.add("cube", colour, (0, 0, 0.25), (0.7, 0.55, 0.5))
    p.add("cube", "cream", (0, 0, 0.5), (0.72, 0.14, 0.02))
    return p.build(col)


def barrel(col):
    p = Part("Barrel")
    p.add("cone", "bark", (0, 0, 0.45), (0.62, 0.62, 0.9), seg=10, top=0.5)
    p.add("sphere", "clay", (0, 0, 0.45), (0.7, 0.7, 0.8), u=10, v=6)
    for z in (0.15, 0.75):
        p.add("cone", "ink", (0, 0, z), (0.66, 0.66, 0.06), seg=10, top=0.5)
    return p.build(col)


def bucket(col):
    p = Part("Bucket")
    p.add("cone", "stone", (0, 0, 0.2), (0.36, 0.36, 0.4), seg=8, top=0.62)
    p.add("cone", "lagoon", (0, 0, 0.37), (0.4, 0.4, 0.02), seg=8, top=0.5)
    tube(p, "ink", arc(0, 0.4, 0.2, 0, 180, 5), 0.015, joints=False)
    return p.build(col)


def hose_reel(col):
    p = Part("HoseReel")
    # A reel on a wall bracket, wound with a grey hose (not the red one to find).
    p.add("cube", "slate", (0, 0.1, 0.7), (0.2, 0.1, 1.4))
    p.add("cone", "stone", (0, 0, 1.0), (0.9, 0.9, 0.36), rot=(90, 0, 0), seg=12, top=0.5)
    for y in (-0.2, 0.2):
        p.add("cone", "ink", (0, y, 1.0), (1.1, 1.1, 0.04), rot=(90, 0, 0), seg=12, top=0.5)
    return p.build(col)


def boots(col):
    p = Part("Boots")
    for x in (-0.16, 0.16):
        p.add("cube", "ink", (x, 0, 0.3), (0.22, 0.24, 0.6))
        p.add("cube", "ink", (x, -0.12, 0.08), (0.22, 0.36, 0.16))
        p.add("cube", "lemon", (x, 0, 0.46), (0.23, 0.25, 0.06))
    return p.build(col)


def locker(col):
    p = Part("Locker")
    p.add("cube", "slate", (0, 0, 1.0), (0.7, 0.6, 2.0))
    p.add("cube", "stone", (0, -0.3, 1.0), (0.62, 0.02, 1.9))
    for z in (1.7, 1.62, 1.54):
        p.add("cube", "slate", (0, -0.315, z), (0.36, 0.01, 0.03))
    p.add("cube", "ink", (0.22, -0.32, 1.0), (0.05, 0.03, 0.2))
    return p.build(col)


def extinguisher(col):
    p = Part("Extinguisher")
    p.add("cone", "berry", (0, 0, 0.3), (0.26, 0.26, 0.6), seg=8, top=0.5)
    p.add("sphere", "berry", (0, 0, 0.6), (0.26, 0.26, 0.16), u=8, v=4)
    p.add("cube", "ink", (0, 0, 0.72), (0.2, 0.06, 0.1))
    p.add("cube", "paper", (0, -0.13, 0.32), (0.14, 0.01, 0.16))
    return p.build(col)


def plank(col):
    p = Part("Planks")
    for k in range(3):
        p.add("cube", ("sand", "cream", "clay")[k], (0, 0, 0.05 + 0.1 * k), (1.6 - 0.15 * k, 0.3, 0.1), rot=(0, 0, 6 * k - 6))
    return p.build(col)


def paint_can(col):
    p = Part("PaintCan")
    p.add("cone", "tile", (0, 0, 0.16), (0.3, 0.3, 0.32), seg=8, top=0.5)
    p.add("cone", "violet", (0, 0, 0.16), (0.31, 0.31, 0.14), seg=8, top=0.5)
    p.add("cone", "violet", (0, 0, 0.325), (0.28, 0.28, 0.01), seg=8, top=0.5)
    return p.build(col)


def sawhorse(col):
    p = Part("Sawhorse")
    p.add("cube", "sand", (0, 0, 0.7), (1.2, 0.14, 0.1))
    for x in (-0.45, 0.45):
        for s in (-1, 1):
            p.add("cube", "clay", (x, s * 0.14, 0.34), (0.07, 0.07, 0.74), rot=(s * 20, 0, 0))
    return p.build(col)


def nail_jar(col):
    p = Part("NailJar")
    p.add("cone", "tile", (0, 0, 0.15), (0.22, 0.22, 0.3), seg=8, top=0.5)
    p.add("cone", "slate", (0, 0, 0.1), (0.2, 0.2, 0.2), seg=8, top=0.5)
    p.add("cone", "berry", (0, 0, 0.31), (0.2, 0.2, 0.04), seg=8, top=0.5)
    return p.build(col)


def loaf(col):
    p = Part("Loaf")
    p.add("sphere", "clay", (0, 0, 0.12), (0.5, 0.3, 0.26), u=8, v=5)
    for x in (-0.12, 0.0, 0.12):
        p.add("cube", "cream", (x, 0, 0.24), (0.04, 0.22, 0.02), rot=(0, 0, 20))
    return p.build(col)


def cake(col):
    p = Part("Cake")
    p.add("cone", "paper", (0, 0, 0.02), (0.56, 0.56, 0.04), seg=10, top=0.5)
    p.add("cone", "rose", (0, 0, 0.16), (0.46, 0.46, 0.24), seg=10, top=0.5)
    p.add("cone", "cream", (0, 0, 0.29), (0.48, 0.48, 0.04), seg=10, top=0.5)
    for k in range(3):
        a = k / 3 * math.tau
        p.add("sphere", "berry", (0.14 * math.cos(a), 0.14 * math.sin(a), 0.33), (0.08, 0.08, 0.08), u=6, v=4)
    return p.build(col)


def croissant(col):
    p = Part("Croissant")
    for k, (x, s) in enumerate(((-0.18, 0.14), (-0.08, 0.2), (0.05, 0.24), (0.18, 0.2), (0.28, 0.14))):
        p.add("sphere", "hint" if k % 2 else "sand", (x, 0.06 * abs(k - 2), 0.08), (s, s * 1.1, s * 0.8), u=6, v=4)
    return p.build(col)


def cafe_table(col):
    p = Part("CafeTable")
    p.add("cone", "paper", (0, 0, 0.76), (0.9, 0.9, 0.05), seg=10, top=0.5)
    p.add("cone", "ink", (0, 0, 0.38), (0.08, 0.08, 0.76), seg=6, top=0.5)
    p.add("cone", "ink", (0, 0, 0.02), (0.5, 0.5, 0.04), seg=8, top=0.5)
    return p.build(col)


def cafe_chair(col):
    p = Part("CafeChair")
    p.add("cube", "berry", (0, 0, 0.46), (0.44, 0.44, 0.05))
    p.add("cube", "berry", (0, 0.2, 0.72), (0.44, 0.04, 0.44))
    for x in (-0.19, 0.19):
        for y in (-0.19, 0.19):
            p.add("cube", "ink", (x, y, 0.22), (0.04, 0.04, 0.44))
    return p.build(col)


def flower_pot(col):
    p = Part("FlowerPot")
    p.add("cone", "clay", (0, 0, 0.16), (0.36, 0.36, 0.32), seg=8, top=0.65)
    p.add("ico", "fern", (0, 0, 0.46), (0.44, 0.44, 0.36), jitter=0.03, seed=3)
    for k in range(3):
        a = k / 3 * math.tau
        p.add("ico", "rose", (0.13 * math.cos(a), 0.13 * math.sin(a), 0.6), (0.12, 0.12, 0.1), seed=k)
    return p.build(col)


def mail_sack(col):
    p = Part("MailSack")
    # Green canvas, so it is never taken for the cream sacks that open.
    p.add("sphere", "moss", (0, 0, 0.36), (0.66, 0.56, 0.74), u=8, v=6)
    p.add("cone", "moss", (0, 0, 0.76), (0.26, 0.22, 0.22), seg=6, top=0.25)
    p.add("cone", "sea", (0, 0, 0.68), (0.22, 0.2, 0.05), seg=6, top=0.5)
    p.add("cube", "sea", (0, -0.28, 0.36), (0.2, 0.02, 0.2))
    return p.build(col)


def scale_(col):
    p = Part("Weigher")
    p.add("cube", "stone", (0, 0, 0.12), (0.6, 0.5, 0.24))
    p.add("cube", "slate", (0, 0, 0.26), (0.66, 0.56, 0.04))
    p.add("cube", "ink", (0, -0.251, 0.12), (0.3, 0.01, 0.12))
    p.add("cube", "lemon", (0, -0.256, 0.12), (0.22, 0.01, 0.07))
    return p.build(col)


def signpost(col):
    p = Part("Signpost")
    p.add("cone", "bark", (0, 0, 0.9), (0.1, 0.1, 1.8), seg=6, top=0.5)
    p.add("cube", "paper", (0.25, 0, 1.55), (0.7, 0.06, 0.22))
    p.add("cube", "lagoon", (-0.2, 0, 1.25), (0.6, 0.06, 0.2))
    return p.build(col)


def bollard(col):
    p = Part("Bollard")
    p.add("cone", "slate", (0, 0, 0.36), (0.22, 0.22, 0.72), seg=6, top=0.5)
    p.add("cone", "paper", (0, 0, 0.58), (0.23, 0.23, 0.08), seg=6, top=0.5)
    p.add("sphere", "slate", (0, 0, 0.72), (0.22, 0.22, 0.14), u=6, v=4)
    return p.build(col)


def rope(col):
    p = Part("Rope")
    for r, y in ((0.3, 0.0), (0.24, -0.05), (0.18, -0.1)):
        tube(p, "sand", arc(0, 0.32, r, 0, 360, 10, y), 0.05, joints=False)
    return finish(p.build(col))


def clamp(col):
    p = Part("Clamp")
    # A C clamp: a thick C of blue with a screw through its lower jaw.
    p.add("cube", "sea", (-0.14, 0, 0.3), (0.1, 0.1, 0.5))
    for z in (0.08, 0.52):
        p.add("cube", "sea", (0.0, 0, z), (0.36, 0.1, 0.1))
    p.add("cone", "stone", (0.12, 0, 0.22), (0.05, 0.05, 0.36), seg=6, top=0.5)
    p.add("cube", "stone", (0.12, 0, 0.0), (0.22, 0.05, 0.04))
    return finish(p.build(col))


def oil_can(col):
    p = Part("OilCan")
    p.add("cone", "fern", (0, 0, 0.12), (0.34, 0.34, 0.24), seg=8, top=0.5)
    p.add("cone", "fern", (0, 0, 0.3), (0.34, 0.34, 0.14), seg=8, top=0.2)
    p.add("cone", "stone", (0.16, 0, 0.46), (0.05, 0.05, 0.44), rot=(0, 40, 0), seg=5, top=0.3)
    return finish(p.build(col))


def stump(col):
    p = Part("Stump")
    p.add("cone", "bark", (0, 0, 0.28), (0.8, 0.8, 0.56), seg=9, top=0.45)
    p.add("cone", "sand", (0, 0, 0.565), (0.7, 0.7, 0.01), seg=9, top=0.5)
    return p.build(col)


def log_pile(col):
    p = Part("LogPile")
    for k, (x, z) in enumerate(((-0.3, 0.16), (0.0, 0.16), (0.3, 0.16), (-0.15, 0.42), (0.15, 0.42), (0.0, 0.68))):
        p.add("cone", "bark", (x, 0, z), (0.3, 0.3, 1.2), rot=(90, 0, 0), seg=7, top=0.5)
        p.add("cone", "sand", (x, -0.601, z), (0.24, 0.24, 0.01), rot=(90, 0, 0), seg=7, top=0.5)
    return p.build(col)


def shelf_jars(col):
    p = Part("ShelfJars")
    for k, x in enumerate((-0.3, 0.0, 0.3)):
        p.add("cone", "tile", (x, 0, 0.12), (0.2, 0.2, 0.24), seg=7, top=0.5)
        p.add("cone", ("slate", "clay", "lemon")[k], (x, 0, 0.08), (0.18, 0.18, 0.14), seg=7, top=0.5)
        p.add("cone", "berry", (x, 0, 0.25), (0.18, 0.18, 0.03), seg=7, top=0.5)
    return p.build(col)


def fire_truck(col):
    p = Part("FireTruck")
    # A red fire engine side-on: the cab with its windows, the body with lockers, a water
    # cannon on the roof (no ladder, so the ladder to find has no double), wheels, lights.
    p.add("cube", "berry", (0.4, 0, 1.2), (4.6, 2.0, 1.6))
    p.add("cube", "berry", (-2.6, 0, 1.4), (1.6, 2.0, 2.0))
    p.add("cube", "sky", (-3.0, -1.01, 1.8), (0.9, 0.04, 0.7))
    p.add("cube", "sky", (-3.41, 0, 1.8), (0.04, 1.8, 0.7))
    p.add("cube", "paper", (0.4, -1.01, 1.3), (4.4, 0.04, 0.16))
    for x in (-0.9, 0.4, 1.7):
        p.add("cube", "slate", (x, -1.02, 0.95), (1.1, 0.04, 0.5))
    p.add("cube", "stone", (0.4, 0, 2.05), (4.2, 1.6, 0.1))
    p.add("cone", "slate", (1.2, 0, 2.25), (0.5, 0.5, 0.3), seg=8, top=0.5)
    p.add("cone", "stone", (1.6, 0, 2.45), (0.18, 0.18, 0.9), rot=(0, 70, 0), seg=6, top=0.35)
    p.add("cube", "lemon", (-2.6, 0, 2.45), (0.6, 0.5, 0.14))
    p.add("cube", "sky", (-2.4, 0, 2.45), (0.2, 0.52, 0.1))
    for x in (-2.5, 0.0, 1.9):
        p.add("cone", "ink", (x, -0.95, 0.45), (0.9, 0.9, 0.36), rot=(90, 0, 0), seg=10, top=0.5)
        p.add("cone", "stone", (x, -1.15, 0.45), (0.4, 0.4, 0.04), rot=(90, 0, 0), seg=8, top=0.5)
    p.add("cube", "lemon", (-3.45, -0.7, 0.9), (0.06, 0.3, 0.2))
    p.add("cube", "lemon", (-3.45, 0.7, 0.9), (0.06, 0.3, 0.2))
    return p.build(col)


def fire_pole(col):
    p = Part("FirePole")
    p.add("cone", "hint", (0, 0, 2.9), (0.16, 0.16, 5.8), seg=8, top=0.5)
    p.add("cone", "ink", (0, 0, 0.05), (1.0, 1.0, 0.1), seg=10, top=0.5)
    p.add("cone", "slate", (0, 0, 5.85), (1.2, 1.2, 0.12), seg=10, top=0.5)
    return p.build(col)


def bench_small(col):
    p = Part("LockerBench")
    p.add("cube", "clay", (0, 0, 0.45), (1.8, 0.45, 0.08))
    for x in (-0.75, 0.75):
        p.add("cube", "bark", (x, 0, 0.22), (0.08, 0.4, 0.44))
    return p.build(col)


def shelf_unit(col):
    p = Part("ShelfUnit")
    for z in (0.04, 0.8, 1.6):
        p.add("cube", "bark", (0, 0, z), (1.8, 0.5, 0.06))
    for x in (-0.87, 0.87):
        p.add("cube", "bark", (x, 0, 0.9), (0.06, 0.5, 1.8))
    return p.build(col)


CLUTTER = {
    "Bench": bench, "StreetLamp": street_lamp, "Bin": bin_, "Bicycle": bicycle, "FlowerBed": flower_bed,
    "Hydrant": hydrant, "TrafficCone": traffic_cone, "PostBox": post_box, "TreeRound": tree, "TreePine": pine,
    "Box": box, "BoxBlue": lambda c: box(c, "BoxBlue", "sea"), "Barrel": barrel, "Bucket": bucket,
    "HoseReel": hose_reel, "Boots": boots, "Locker": locker, "Extinguisher": extinguisher, "Planks": plank,
    "PaintCan": paint_can, "Sawhorse": sawhorse, "NailJar": nail_jar, "Loaf": loaf, "Cake": cake,
    "Croissant": croissant, "CafeTable": cafe_table, "CafeChair": cafe_chair, "FlowerPot": flower_pot,
    "MailSack": mail_sack, "Weigher": scale_, "Signpost": signpost, "Bollard": bollard, "Rope": rope,
    "Clamp": clamp, "OilCan": oil_can, "Stump": stump, "LogPile": log_pile, "ShelfJars": shelf_jars,
    "FireTruck": fire_truck, "FirePole": fire_pole, "LockerBench": bench_small,
    "ShelfUnit": shelf_unit,
}


# --- props that open (the post office's lockers, parcel boxes and sacks) -----------------
# Each builder returns [root, moving parts...]; the moving parts have their pivot at the
# hinge and one action "Open", as tools/models/make_models.py's chest and cupboard.

def post_locker(col):
    body = Part("PostLocker")
    # A deep, hollow blue locker: back, sides, top, floor and a low shelf, so what is inside
    # shows when the door swings open (and it is deeper than the tap area of what it holds).
    body.add("cube", "sea", (0, 0.47, 1.1), (1.2, 0.06, 2.2))
    for x in (-0.57, 0.57):
        body.add("cube", "sea", (x, 0, 1.1), (0.06, 1.0, 2.2))
    body.add("cube", "sea", (0, 0, 2.17), (1.2, 1.0, 0.06))
    body.add("cube", "sea", (0, 0, 0.05), (1.2, 1.0, 0.1))
    body.add("cube", "tile", (0, 0.43, 1.1), (1.06, 0.02, 2.0))
    body.add("cube", "stone", (0, 0.05, 0.75), (1.08, 0.84, 0.04))
    root = body.build(col)
    door = Part("LockerDoor")
    # Pivot on the right front edge: the door swings out towards the camera, which stands to
    # the right of the lockers, so an open door never hides its neighbour's inside.
    door.add("cube", "sky", (-0.6, -0.02, 0.0), (1.18, 0.05, 2.1))
    for z in (0.8, 0.72, 0.64):
        door.add("cube", "sea", (-0.6, -0.05, z), (0.6, 0.02, 0.04))
    door.add("cube", "paper", (-0.6, -0.05, 0.3), (0.36, 0.02, 0.24))
    door.add("cube", "ink", (-1.06, -0.07, 0.0), (0.06, 0.05, 0.26))
    door_obj = door.build(col, parent=root, location=(0.59, -0.53, 1.1))
    mm.keyframes(door_obj, "Open", "rotation_euler", 2, [(0.0, 0.0), (0.6, math.radians(105))])
    return [root, door_obj]


def parcel_box(col):
    body = Part("ParcelBox")
    # A big cardboard parcel box whose front flap drops open, showing what is inside.
    body.add("cube", "sand", (0, 0.42, 0.5), (1.1, 0.06, 1.0))
    for x in (-0.52, 0.52):
        body.add("cube", "sand", (x, 0, 0.5), (0.06, 0.9, 1.0))
    body.add("cube", "sand", (0, 0, 0.97), (1.1, 0.9, 0.06))
    body.add("cube", "clay", (0, 0, 0.03), (1.1, 0.9, 0.06))
    body.add("cube", "cream", (0, 0, 1.0), (0.2, 0.92, 0.02))
    body.add("cube", "bark", (0, 0.38, 0.5), (0.98, 0.02, 0.9))
    root = body.build(col)
    flap = Part("BoxFlap")
    # Pivot on the front bottom edge: the flap falls towards the camera.
    flap.add("cube", "sand", (0, -0.02, 0.47), (1.1, 0.05, 0.94))
    flap.add("cube", "cream", (0, -0.05, 0.47), (0.2, 0.02, 0.94))
    flap.add("cube", "paper", (0.28, -0.05, 0.62), (0.3, 0.02, 0.2))
    flap.add("cube", "berry", (0, -0.06, 0.8), (0.26, 0.03, 0.08))
    flap_obj = flap.build(col, parent=root, location=(0, -0.45, 0.03))
    mm.keyframes(flap_obj, "Open", "rotation_euler", 0, [(0.0, 0.0), (0.6, math.radians(95))])
    return [root, flap_obj]


def post_sack(col):
    body = Part("PostSack")
    # A fat mail sack whose tied top folds back, showing what pokes out of it.
    body.add("cone", "cream", (0, 0, 0.3), (1.1, 1.0, 0.6), seg=8, top=0.42)
    body.add("cone", "sea", (0, 0, 0.3), (1.12, 1.02, 0.12), seg=8, top=0.5)
    body.add("cone", "bark", (0, 0, 0.61), (0.9, 0.82, 0.04), seg=8, top=0.5)
    root = body.build(col)
    top = Part("SackTop")
    # Pivot on the rim's back edge.
    top.add("sphere", "cream", (0, -0.42, 0.3), (0.96, 0.88, 0.8), u=8, v=5)
    top.add("cone", "cream", (0, -0.42, 0.76), (0.26, 0.24, 0.2), seg=6, top=0.3)
    top.add("cone", "berry", (0, -0.42, 0.66), (0.24, 0.22, 0.06), seg=6, top=0.5)
    top_obj = top.build(col, parent=root, location=(0, 0.42, 0.6))
    mm.keyframes(top_obj, "Open", "rotation_euler", 0, [(0.0, 0.0), (0.6, math.radians(-120))])
    return [root, top_obj]


PROPS = {"PostLocker": post_locker, "ParcelBox": parcel_box, "PostSack": post_sack}


# --- places ------------------------------------------------------------------------------

def _window(p, x, y, z, w, h, face, frame="paper", glass="sky"):
    """A framed window on a wall facing -Y (face=-1) or +Y (face=1) at depth y."""
    p.add("cube", frame, (x, y + face * 0.03, z), (w + 0.16, 0.06, h + 0.16))
    p.add("cube", glass, (x, y + face * 0.06, z), (w, 0.04, h))
    p.add("cube", frame, (x, y + face * 0.08, z), (0.06, 0.03, h))


def _ring_of_houses(p, radius, count, seed, skip=()):
    """Houses facing the middle on a circle, so a turn of the camera always shows a town."""
    rnd = random.Random(seed)
    for k in range(count):
        if k in skip:
            continue
        a = k / count * math.tau
        r = radius + rnd.uniform(-1, 1)
        x, y = r * math.sin(a), r * math.cos(a)
        w, h = 4.0 + rnd.uniform(0, 1.5), 3.5 + rnd.uniform(0, 2.0)
        wall = ("bone", "cream", "rose", "sky", "moss", "sand")[k % 6]
        rot = (0, 0, -math.degrees(a))
        p.add("cube", wall, (x, y, h / 2), (w, 3.0, h), rot=rot)
        p.add("cone", ("clay", "berry", "bark", "lagoon", "slate", "violet")[k % 6], (x, y, h + 0.8), (w * 1.3, 3.8, 1.6),
              rot=rot, seg=4)
        dx, dy = -math.sin(a), -math.cos(a)
        p.add("cube", "bark", (x + dx * 1.52, y + dy * 1.52, 1.0), (0.9, 0.06, 2.0), rot=rot)
        for s in (-1, 1):
            p.add("cube", "paper", (x + dx * 1.52 + s * dy * 1.2, y + dy * 1.52 - s * dx * 1.2, h - 1.1), (0.8, 0.06, 0.8), rot=rot)
            p.add("cube", "sky", (x + dx * 1.56 + s * dy * 1.2, y + dy * 1.56 - s * dx * 1.2, h - 1.1), (0.64, 0.04, 0.64), rot=rot)


class Local:
    """Adds a building's parts in its own axes: its front faces -Y before it is turned by
    `heading` degrees about its origin (x, y) on the ground."""

    def __init__(self, part, origin, heading):
        self.part, self.origin, self.heading = part, origin, heading

    def add(self, shape, colour_name, loc=(0, 0, 0), scale=(1, 1, 1), rot=(0, 0, 0), **kw):
        h = math.radians(self.heading)
        x, y, z = loc
        world = (self.origin[0] + x * math.cos(h) - y * math.sin(h), self.origin[1] + x * math.sin(h) + y * math.cos(h), z)
        return self.part.add(shape, colour_name, world, scale, (rot[0], rot[1], rot[2] + self.heading), **kw)


def town_square(col):
    """The town square: a tiled plaza with a fountain, the red fire station across it (two
    garage doors, a tower with a bell), the white clinic with its green cross on the left,
    the blue police box on the right, and a ring of houses and trees all round."""
    p = Part("TownSquare")
    p.add("cone", "moss", (0, 0, -0.06), (70, 70, 0.1), seg=16, top=0.5)
    for i in range(-4, 4):
        for j in range(-3, 5):
            p.add("cube", "tile" if (i + j) % 2 == 0 else "stone", (1.25 + 2.5 * i, 1.25 + 2.5 * j, -0.05), (2.5, 2.5, 0.1))
    # The fire station.
    p.add("cube", "berry", (0, 12.5, 2.6), (9.0, 3.0, 5.2))
    p.add("cube", "bone", (0, 12.5, 5.35), (9.4, 3.2, 0.3))
    for x in (-2.2, 2.2):
        p.add("cube", "paper", (x, 10.97, 1.55), (3.0, 0.06, 3.1))
        p.add("cube", "slate", (x, 10.94, 1.5), (2.7, 0.06, 2.9))
        for z in (0.55, 1.1, 1.65, 2.2, 2.75):
            p.add("cube", "stone", (x, 10.9, z), (2.7, 0.04, 0.12))
    p.add("cube", "paper", (0, 10.96, 4.1), (4.2, 0.06, 0.9))
    p.add("cube", "berry", (0, 10.92, 4.1), (3.8, 0.04, 0.55))
    for x in (-0.9, 0.0, 0.9):
        p.add("cube", "paper", (x, 10.9, 4.1), (0.5, 0.03, 0.4))
    p.add("cube", "berry", (5.8, 12.8, 3.8), (2.4, 2.4, 7.6))
    p.add("cone", "bark", (5.8, 12.8, 8.3), (3.2, 3.2, 1.4), seg=4, rot=(0, 0, 45))
    p.add("cube", "bone", (5.8, 11.58, 6.6), (1.4, 0.06, 1.4))
    p.add("cone", "lemon", (5.8, 11.5, 6.5), (0.7, 0.7, 0.7), seg=8, top=0.25)
    _window(p, 5.8, 11.6, 3.5, 1.0, 1.2, -1)
    # The clinic on the left and the police box on the right, turned to face the plaza.
    clinic = Local(p, (-9.5, 8.0), 40)
    clinic.add("cube", "paper", (0, 0, 2.2), (6.0, 3.0, 4.4))
    clinic.add("cube", "fern", (0, 0, 4.55), (6.3, 3.3, 0.3))
    clinic.add("cube", "fern", (0, -1.53, 3.3), (0.5, 0.06, 1.5))
    clinic.add("cube", "fern", (0, -1.53, 3.3), (1.5, 0.06, 0.5))
    clinic.add("cube", "sky", (0, -1.53, 1.1), (1.4, 0.06, 2.2))
    clinic.add("cube", "paper", (0, -1.57, 1.1), (0.08, 0.04, 2.2))
    for x in (-2.1, 2.1):
        clinic.add("cube", "fern", (x, -1.53, 1.8), (1.3, 0.06, 1.3))
        clinic.add("cube", "sky", (x, -1.56, 1.8), (1.1, 0.04, 1.1))
    police = Local(p, (8.8, 8.5), -40)
    police.add("cube", "sea", (0, 0, 1.5), (2.6, 2.6, 3.0))
    police.add("cube", "paper", (0, 0, 2.55), (2.7, 2.7, 0.35))
    police.add("cube", "slate", (0, 0, 3.15), (2.8, 2.8, 0.2))
    police.add("cube", "berry", (-0.4, 0, 3.45), (0.5, 0.5, 0.4))
    police.add("cube", "sky", (0.4, 0, 3.45), (0.5, 0.5, 0.4))
    police.add("cube", "paper", (0, -1.32, 1.05), (1.1, 0.06, 2.1))
    police.add("cube", "sky", (0, -1.34, 1.25), (0.9, 0.04, 1.0))
    # The fountain in the middle of the plaza, behind the camera's target.
    p.add("cone", "stone", (0, 4.5, 0.25), (3.2, 3.2, 0.5), seg=12, top=0.5)
    p.add("cone", "lagoon", (0, 4.5, 0.5), (2.8, 2.8, 0.04), seg=12, top=0.5)
    p.add("cone", "stone", (0, 4.5, 0.9), (0.4, 0.4, 1.0), seg=8, top=0.5)
    p.add("cone", "stone", (0, 4.5, 1.45), (1.3, 1.3, 0.16), seg=10, top=0.7)
    p.add("sphere", "sky", (0, 4.5, 1.75), (0.5, 0.5, 0.6), u=8, v=5)
    _ring_of_houses(p, 20, 12, 5, skip=(0, 11, 1))
    for k in range(10):
        a = k / 10 * math.tau + 0.3
        x, y = 14 * math.sin(a), 14 * math.cos(a)
        if y > 9:
            continue
        p.add("cone", "bark", (x, y, 0.7), (0.4, 0.4, 1.4), seg=6, top=0.35)
        p.add("ico", "fern" if k % 2 else "jungle", (x, y, 2.2), (2.2, 2.2, 2.0), jitter=0.1, seed=60 + k)
    return p.build(col)


def _room(p, w, d, h, floor, wall, side, ceiling="paper", window=None):
    """A closed room of w x d x h around the origin: a floor of long boards, four walls and
    a ceiling, so a turn all the way round stays inside. `window` (x0, x1, z0, z1) leaves an
    opening in the back wall, through which the camera's background shows as the sky."""
    for k in range(int(w)):
        p.add("cube", floor[k % len(floor)], (-w / 2 + k + 0.5, 0, -0.05), (1.0, d, 0.1))
    y = d / 2 + 0.1
    if window:
        x0, x1, z0, z1 = window
        left, right = -w / 2 - 0.2, w / 2 + 0.2
        p.add("cube", wall, ((left + x0) / 2, y, h / 2), (x0 - left, 0.2, h))
        p.add("cube", wall, ((x1 + right) / 2, y, h / 2), (right - x1, 0.2, h))
        p.add("cube", wall, ((x0 + x1) / 2, y, z0 / 2), (x1 - x0, 0.2, z0))
        p.add("cube", wall, ((x0 + x1) / 2, y, (z1 + h) / 2), (x1 - x0, 0.2, h - z1))
    else:
        p.add("cube", wall, (0, y, h / 2), (w + 0.4, 0.2, h))
    p.add("cube", wall, (0, -d / 2 - 0.1, h / 2), (w + 0.4, 0.2, h))
    p.add("cube", side, (-w / 2 - 0.1, 0, h / 2), (0.2, d + 0.4, h))
    p.add("cube", side, (w / 2 + 0.1, 0, h / 2), (0.2, d + 0.4, h))
    p.add("cube", ceiling, (0, 0, h + 0.1), (w + 0.4, d + 0.4, 0.2))


WORKBENCH = 1.0   # the workshop's bench top
BOARD_Y = 5.86    # the face of the workshop's tool board


def workshop(col):
    """A carpenter's workshop at dusk: plank floor, cream walls, a wide window of orange and
    violet evening sky over a long workbench, a pale tool board with pegs above the bench,
    shelves on the left wall, a door on the right, and beams under the ceiling."""
    p = Part("Workshop")
    _room(p, 14, 12, 5.2, ("clay", "sand"), "cream", "bone", window=(2.1, 5.7, 1.7, 4.1))
    # The open window of dusk behind the bench, right of the board: its frame and bars, the
    # evening sky beyond (the camera's background) and a far line of hills.
    for (x, z, sx, sz) in ((3.9, 1.7, 3.8, 0.16), (3.9, 4.1, 3.8, 0.16), (2.1, 2.9, 0.16, 2.5), (5.7, 2.9, 0.16, 2.5),
                           (3.9, 2.9, 0.08, 2.4), (3.9, 2.9, 3.6, 0.08)):
        p.add("cube", "bark", (x, 6.0, z), (sx, 0.3, sz))
    p.add("ico", "violet", (2.6, 10.0, 1.0), (6.0, 1.0, 2.6), jitter=0.1, seed=70)
    p.add("ico", "lilac", (6.4, 11.0, 1.0), (6.0, 1.0, 2.0), jitter=0.1, seed=71)
    # The workbench along the back wall.
    p.add("cube", "clay", (0, 5.3, WORKBENCH - 0.06), (10.0, 1.2, 0.12))
    p.add("cube", "bark", (0, 5.3, 0.45), (9.6, 1.0, 0.08))
    for x in (-4.8, -1.6, 1.6, 4.8):
        for y in (4.8, 5.8):
            p.add("cube", "bark", (x, y, 0.44), (0.14, 0.14, 0.88))
    # The tool board above the bench, pale so every tool on it stands out dark.
    p.add("cube", "bark", (-2.0, 5.93, 2.75), (5.6, 0.1, 2.5))
    p.add("cube", "bone", (-2.0, BOARD_Y + 0.04, 2.75), (5.3, 0.04, 2.2))
    for i in range(9):
        for j in range(4):
            p.add("cube", "sand", (-4.4 + 0.6 * i, BOARD_Y, 1.95 + 0.55 * j), (0.05, 0.02, 0.05))
    # Shelves on the left wall.
    for z in (1.2, 2.1, 3.0):
        p.add("cube", "bark", (-6.65, 1.5, z), (0.7, 4.0, 0.08))
    for y in (-0.5, 3.5):
        p.add("cube", "bark", (-6.65, y, 2.1), (0.7, 0.08, 1.9))
    # A door on the right wall; beams under the ceiling; a lamp over the bench.
    p.add("cube", "bark", (6.97, 1.0, 1.2), (0.06, 1.6, 2.4))
    p.add("cube", "clay", (6.93, 1.0, 1.15), (0.04, 1.4, 2.25))
    p.add("sphere", "lemon", (6.88, 0.5, 1.1), (0.1, 0.1, 0.1), u=6, v=4)
    for y in (-3.0, 0.0, 3.0):
        p.add("cube", "bark", (0, y, 4.95), (14.0, 0.3, 0.3))
    p.add("cube", "ink", (0, 3.5, 4.3), (0.03, 0.03, 1.3))
    p.add("cone", "sea", (0, 3.5, 3.55), (0.8, 0.8, 0.4), seg=8, top=0.15)
    p.add("sphere", "lemon", (0, 3.5, 3.38), (0.26, 0.26, 0.16), u=8, v=4)
    # The wall behind the camera: a second bench and a window.
    p.add("cube", "clay", (2.0, -5.5, 0.9), (5.0, 0.9, 0.12))
    p.add("cube", "bark", (2.0, -5.5, 0.42), (4.8, 0.8, 0.84))
    p.add("cube", "bark", (-3.0, -5.97, 2.8), (2.6, 0.08, 1.8))
    p.add("cube", "violet", (-3.0, -5.92, 2.8), (2.3, 0.04, 1.5))
    return p.build(col)


def bakery_street(col):
    """The bakery street: a pavement in front of a row of shops, the bakery in the middle
    (a striped awning, a big window with loaves on its shelves, a sign shaped like a loaf),
    a barber's with its striped pole on the left, a little post office on the right, a road
    behind the camera and houses across it, so a turn shows a street all round."""
    p = Part("BakeryStreet")
    p.add("cone", "moss", (0, 0, -0.07), (70, 70, 0.1), seg=16, top=0.5)
    p.add("cube", "tile", (0, 3.0, -0.04), (24.0, 8.0, 0.1))
    p.add("cube", "slate", (0, -4.0, -0.05), (40.0, 6.0, 0.1))
    for x in range(-9, 10, 3):
        p.add("cube", "paper", (x, -4.0, 0.0), (1.4, 0.25, 0.02))
    # The bakery.
    p.add("cube", "cream", (0, 8.0, 2.7), (7.0, 2.0, 5.4))
    p.add("cube", "clay", (0, 8.0, 5.55), (7.4, 2.4, 0.3))
    p.add("cube", "bark", (0, 6.97, 1.6), (4.6, 0.06, 2.4))
    p.add("cube", "sky", (-0.8, 6.94, 1.7), (2.6, 0.04, 2.0))
    p.add("cube", "bark", (2.0, 6.94, 1.15), (1.1, 0.04, 2.2))
    p.add("sphere", "lemon", (1.7, 6.9, 1.15), (0.1, 0.06, 0.1), u=6, v=4)
    for z in (1.1, 1.8):
        p.add("cube", "bark", (-0.8, 6.9, z), (2.6, 0.2, 0.06))
        for k in range(4):
            p.add("sphere", "clay" if k % 2 else "hint", (-1.7 + 0.6 * k, 6.88, z + 0.14), (0.4, 0.16, 0.22), u=5, v=3)
    for k in range(10):
        x = -3.5 + 0.7 * (k + 0.5)
        p.add("cube", "berry" if k % 2 == 0 else "paper", (x, 6.3, 3.25), (0.7, 1.5, 0.08), rot=(-18, 0, 0))
        p.add("cone", "berry" if k % 2 == 0 else "paper", (x, 5.58, 2.95), (0.5, 0.1, 0.4), rot=(0, 180, 0), seg=3)
    p.add("sphere", "hint", (0, 6.9, 4.5), (2.2, 0.2, 0.9), u=10, v=5)
    for x in (-0.6, 0.0, 0.6):
        p.add("cube", "cream", (x, 6.78, 4.6), (0.12, 0.05, 0.5), rot=(0, 20, 0))
    # The barber's on the left, with its striped pole.
    p.add("cube", "sky", (-6.2, 8.0, 2.2), (5.0, 2.0, 4.4))
    p.add("cube", "sea", (-6.2, 8.0, 4.55), (5.3, 2.3, 0.3))
    p.add("cube", "bark", (-7.0, 6.97, 1.1), (1.0, 0.06, 2.2))
    _window(p, -5.0, 6.99, 1.7, 1.8, 1.4, -1)
    p.add("cone", "paper", (-4.0, 6.75, 1.6), (0.26, 0.26, 1.4), seg=8, top=0.5)
    for z in (1.1, 1.45, 1.8, 2.15):
        p.add("cone", "berry", (-4.0, 6.75, z), (0.27, 0.27, 0.12), seg=8, top=0.5)
    p.add("sphere", "sea", (-4.0, 6.75, 2.35), (0.3, 0.3, 0.3), u=8, v=4)
    # The post office on the right.
    p.add("cube", "bone", (6.2, 8.0, 2.0), (5.0, 2.0, 4.0))
    p.add("cube", "berry", (6.2, 8.0, 4.15), (5.3, 2.3, 0.3))
    p.add("cube", "berry", (6.2, 6.97, 3.4), (3.0, 0.06, 0.6))
    p.add("cube", "bark", (5.0, 6.97, 1.1), (1.0, 0.06, 2.2))
    _window(p, 7.1, 6.99, 1.6, 1.8, 1.3, -1)
    # Houses across the road, behind the camera.
    for k, x in enumerate((-10, -5, 0, 5, 10)):
        wall = ("rose", "bone", "moss", "sand", "sky")[k]
        p.add("cube", wall, (x, -9.0, 2.0), (4.4, 3.0, 4.0))
        p.add("cone", ("bark", "lagoon", "clay", "violet", "berry")[k], (x, -9.0, 4.7), (5.8, 3.8, 1.4), seg=4, rot=(0, 0, 45))
        p.add("cube", "paper", (x, -7.47, 2.4), (2.8, 0.06, 0.9))
    for x in (-11, 11):
        p.add("cube", "cream", (x, 6.5, 2.0), (3.0, 5.0, 4.0))
    return p.build(col)


def post_office(col):
    """The post office: a tiled hall, a long counter on the right with a wall of
    pigeonholes behind it, a red sign and a clock, windows on the side walls, a door and a
    notice board behind the camera."""
    p = Part("PostOffice")
    _room(p, 14, 12, 5.0, ("tile", "stone"), "sky", "bone")
    # The counter and its glass screen.
    p.add("cube", "berry", (3.0, 4.3, 0.55), (5.6, 0.8, 1.1))
    p.add("cube", "clay", (3.0, 4.3, 1.14), (5.8, 1.0, 0.08))
    for x in (0.3, 1.65, 3.0, 4.35, 5.7):
        p.add("cube", "paper", (x, 4.0, 0.55), (0.08, 0.02, 1.0))
    # Pigeonholes on the back wall, behind the counter.
    p.add("cube", "bark", (3.0, 5.85, 2.8), (5.2, 0.3, 2.2))
    for i in range(6):
        for j in range(3):
            p.add("cube", ("cream", "bone", "sand")[(i + j) % 3], (1.0 + 0.8 * i, 5.7, 2.1 + 0.65 * j), (0.66, 0.04, 0.5))
    p.add("cube", "berry", (3.0, 5.93, 4.35), (3.6, 0.1, 0.7))
    p.add("cube", "paper", (3.0, 5.87, 4.35), (3.2, 0.02, 0.4))
    p.add("sphere", "berry", (1.6, 5.84, 4.35), (0.3, 0.02, 0.3), u=8, v=4)
    # A clock and a window on the back wall's left.
    p.add("cone", "ink", (-1.2, 5.95, 3.8), (0.7, 0.7, 0.06), rot=(90, 0, 0), seg=12, top=0.5)
    p.add("cone", "paper", (-1.2, 5.9, 3.8), (0.6, 0.6, 0.02), rot=(90, 0, 0), seg=12, top=0.5)
    p.add("cube", "ink", (-1.2, 5.88, 3.88), (0.03, 0.01, 0.18))
    p.add("cube", "ink", (-1.14, 5.88, 3.8), (0.14, 0.01, 0.03))
    for y in (-2.0, 2.5):
        p.add("cube", "paper", (-6.97, y, 2.6), (0.06, 2.0, 1.6))
        p.add("cube", "sky", (-6.94, y, 2.6), (0.04, 1.8, 1.4))
        p.add("cube", "paper", (6.97, y, 2.6), (0.06, 2.0, 1.6))
        p.add("cube", "sky", (6.94, y, 2.6), (0.04, 1.8, 1.4))
    # The door and a notice board behind the camera; a rug before the counter.
    p.add("cube", "bark", (2.0, -5.97, 1.2), (1.8, 0.06, 2.4))
    p.add("cube", "clay", (2.0, -5.93, 1.15), (1.6, 0.04, 2.25))
    p.add("cube", "bark", (-3.0, -5.97, 2.2), (2.4, 0.06, 1.4))
    p.add("cube", "cream", (-3.0, -5.93, 2.2), (2.2, 0.04, 1.2))
    p.add("cube", "berry", (3.0, 2.8, 0.01), (5.0, 2.0, 0.02))
    return p.build(col)


def fire_station(col):
    """The fire station's garage: a concrete floor with a yellow line, cream walls with a
    red band, the big garage door behind the fire engine, windows on the side walls, a
    board of the day's jobs, and a stair rail up to the crew's floor on the left."""
    p = Part("FireStation")
    _room(p, 16, 12, 6.0, ("stone", "tile"), "cream", "bone")
    p.add("cube", "lemon", (0, 0.4, 0.01), (14.0, 0.14, 0.02))
    for y, face in ((6.0, -1), (-6.0, 1)):
        p.add("cube", "berry", (0, y + face * 0.02, 0.6), (16.0, 0.04, 1.2))
    for x, face in ((-8.0, 1), (8.0, -1)):
        p.add("cube", "berry", (x + face * 0.02, 0, 0.6), (0.04, 12.0, 1.2))
    # The garage door behind the engine: a big red frame and grey slats.
    p.add("cube", "berry", (0, 5.97, 2.3), (7.4, 0.06, 4.6))
    p.add("cube", "slate", (0, 5.94, 2.15), (6.8, 0.04, 4.2))
    for z in (0.6, 1.2, 1.8, 2.4, 3.0, 3.6):
        p.add("cube", "stone", (0, 5.91, z), (6.8, 0.03, 0.1))
    p.add("cube", "paper", (0, 5.95, 4.95), (3.0, 0.04, 0.6))
    for x in (-0.9, 0.0, 0.9):
        p.add("cube", "berry", (x, 5.92, 4.95), (0.5, 0.02, 0.4))
    # The jobs board and a window on the back wall.
    p.add("cube", "bark", (-5.4, 5.96, 2.8), (2.4, 0.06, 1.6))
    p.add("cube", "paper", (-5.4, 5.92, 2.8), (2.2, 0.03, 1.4))
    for z in (3.2, 2.9, 2.6, 2.3):
        p.add("cube", "sea", (-5.7, 5.9, z), (1.2, 0.02, 0.08))
    p.add("cube", "berry", (-4.6, 5.9, 3.1), (0.3, 0.02, 0.3))
    _window(p, 5.4, 5.99, 3.0, 2.0, 1.4, -1)
    for y in (-2.0, 2.0):
        p.add("cube", "paper", (-7.97, y, 2.8), (0.06, 2.0, 1.6))
        p.add("cube", "sky", (-7.94, y, 2.8), (0.04, 1.8, 1.4))
        p.add("cube", "paper", (7.97, y, 2.8), (0.06, 2.0, 1.6))
        p.add("cube", "sky", (7.94, y, 2.8), (0.04, 1.8, 1.4))
    # The wall behind the camera: a door and a big "119" board of three red blocks.
    p.add("cube", "bark", (3.0, -5.97, 1.2), (1.8, 0.06, 2.4))
    p.add("cube", "clay", (3.0, -5.93, 1.15), (1.6, 0.04, 2.25))
    p.add("cube", "paper", (-3.0, -5.96, 3.0), (3.0, 0.04, 1.2))
    for x in (-3.8, -3.0, -2.2):
        p.add("cube", "berry", (x, -5.92, 3.0), (0.5, 0.03, 0.8))
    return p.build(col)


PLACES = {"TownSquare": town_square, "Workshop": workshop, "BakeryStreet": bakery_street,
          "PostOffice": post_office, "FireStation": fire_station}
