"""Stage 4's models (a dinosaur valley, a cave of fossils, a dig site, a riverside): the
dinosaurs and the finds a pupil looks for, the plants, rocks and tools around them, and one
place per level, built from the primitives of tools/models/make_models.py in its palette.

Each builder makes one object with its origin at the middle of its base, facing -Y (the
start camera) with its length along X, so the start view sees every dinosaur in profile:
the outline a child names it by. Outlines are exaggerated where they tell one kind from
another: the tyrannosaur's huge head and tiny arms, the brachiosaur's neck, the stegosaur's
plates, the ankylosaur's club, the triceratops's frill and horns. Finds are drawn larger
than life (a tooth the size of a boot) and never share an outline with the clutter near
them: bones are long with knobs, the skull has its jaw and teeth, the fossil is a coiled
shell, the seashell a ribbed fan.

A cone's `top` is its top radius where its base radius is 0.5 (0.5 makes a cylinder)."""
import math
import os
import random
import sys

from mathutils import Vector

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "models"))
import make_models as mm  # noqa: E402

Part = mm.Part


def limb(p, colour, a, b, r0, r1, seg=6):
    """A tapering tube from point a (radius r0) to point b (radius r1)."""
    a, b = Vector(a), Vector(b)
    d = b - a
    rot = d.to_track_quat("Z", "Y").to_euler()
    p.add("cone", colour, (a + b) / 2, (2 * r0, 2 * r0, d.length), rot=tuple(math.degrees(x) for x in rot), seg=seg,
          top=0.5 * r1 / r0)


def chain(p, colour, points, radii, seg=6):
    for i in range(len(points) - 1):
        limb(p, colour, points[i], points[i + 1], radii[i], radii[i + 1], seg)


# --- dinosaurs (targets) -----------------------------------------------------------------

def tyrannosaurus(col):
    p = Part("Tyrannosaurus")
    body, belly, dark = "fern", "moss", "jungle"
    # A heavy body leaning forward, the tail held out level behind it as a counterweight.
    p.add("sphere", body, (0, 0, 1.85), (2.1, 1.15, 1.3), rot=(0, -18, 0), u=9, v=6)
    p.add("sphere", belly, (0.25, 0, 1.6), (1.5, 0.9, 0.8), rot=(0, -18, 0), u=8, v=5)
    p.add("sphere", body, (0.85, 0, 2.45), (0.9, 0.8, 1.0), rot=(0, -35, 0), u=8, v=5)
    # The huge head: a deep upper jaw, a lower jaw dropped open, a row of teeth.
    p.add("cube", body, (1.55, 0, 3.0), (1.35, 0.8, 0.62), rot=(0, -6, 0))
    p.add("cube", body, (1.25, 0, 3.2), (0.8, 0.78, 0.55))
    p.add("cube", belly, (1.45, 0, 2.45), (1.15, 0.62, 0.22), rot=(0, 14, 0))
    for i in range(5):
        for side in (-1, 1):
            p.add("cone", "paper", (1.05 + 0.2 * i, side * 0.33, 2.66 - 0.02 * i), (0.1, 0.1, 0.2), rot=(180, 0, 0), seg=4)
    p.add("cube", dark, (1.3, 0, 3.48), (0.5, 0.6, 0.1))
    mm.eyes(p, 1.45, 0.38, 3.25, 0.08)
    # Tiny arms, the joke every child knows.
    for side in (-1, 1):
        limb(p, body, (1.05, side * 0.5, 2.05), (1.38, side * 0.55, 1.78), 0.1, 0.07, seg=5)
        limb(p, "paper", (1.38, side * 0.55, 1.78), (1.48, side * 0.55, 1.7), 0.05, 0.01, seg=4)
    # Strong legs: thigh, shin, a three-toed foot.
    for side in (-1, 1):
        y = side * 0.55
        p.add("sphere", body, (0.0, y, 1.5), (1.0, 0.45, 1.15), rot=(0, 15, 0), u=8, v=5)
        limb(p, body, (0.15, y, 1.0), (0.0, y, 0.22), 0.22, 0.16)
        p.add("cube", belly, (0.22, y, 0.1), (0.6, 0.36, 0.2))
        for dy in (-0.12, 0.0, 0.12):
            p.add("cone", "paper", (0.58, y + dy, 0.08), (0.08, 0.08, 0.18), rot=(0, 90, 0), seg=4)
    chain(p, body, [(-0.9, 0, 2.05), (-1.8, 0, 1.9), (-2.7, 0, 1.65), (-3.5, 0, 1.45)], [0.6, 0.45, 0.26, 0.05], seg=7)
    # A row of dark scutes along the spine and down the tail.
    for x, z, size in ((0.7, 2.66, 0.34), (0.2, 2.52, 0.36), (-0.4, 2.56, 0.36), (-1.0, 2.56, 0.32), (-1.6, 2.36, 0.26),
                       (-2.2, 2.06, 0.2), (-2.8, 1.8, 0.14)):
        p.add("cone", dark, (x, 0, z + size * 0.3), (size, size * 0.45, size), seg=4)
    return p.build(col)


def triceratops(col):
    p = Part("Triceratops")
    body, light = "clay", "cream"
    p.add("sphere", body, (0, 0, 1.0), (2.0, 1.2, 1.05), u=9, v=6)
    p.add("sphere", light, (0.1, 0, 0.74), (1.6, 1.0, 0.55), u=8, v=5)
    p.add("sphere", body, (1.25, 0, 0.95), (0.9, 0.72, 0.66), u=8, v=5)
    p.add("cone", body, (1.72, 0, 0.8), (0.44, 0.46, 0.56), rot=(0, 90, 0), seg=6, top=0.28)
    # The frill: a wide shield standing up behind the head, leaning back, with a scalloped rim.
    n = Vector((math.sin(math.radians(60)), 0, math.cos(math.radians(60))))
    w = Vector((-n.z, 0, n.x))
    centre = Vector((0.62, 0, 1.55))
    p.add("cone", "hint", centre, (2.0, 2.0, 0.2), rot=(0, 60, 0), seg=10, top=0.5)
    p.add("cone", "berry", centre + n * 0.08, (1.5, 1.5, 0.06), rot=(0, 60, 0), seg=10, top=0.5)
    for k in range(7):
        a = math.radians(-15 + 210 * k / 6)
        d = Vector((0, 1, 0)) * math.cos(a) + w * math.sin(a)
        limb(p, "hint", centre + d * 0.9, centre + d * 1.25, 0.13, 0.01, seg=4)
    # Three horns: two long over the eyes, one short on the nose.
    for side in (-1, 1):
        limb(p, "paper", (1.4, side * 0.25, 1.25), (2.25, side * 0.3, 1.6), 0.1, 0.01, seg=5)
    limb(p, "paper", (1.95, 0, 0.98), (2.15, 0, 1.3), 0.09, 0.01, seg=5)
    mm.eyes(p, 1.5, 0.32, 1.12, 0.065)
    for sx in (-0.65, 0.65):
        for sy in (-0.45, 0.45):
            p.add("cone", body, (sx, sy, 0.32), (0.4, 0.4, 0.64), seg=7, top=0.42)
    chain(p, body, [(-1.0, 0, 1.0), (-1.7, 0, 0.8), (-2.3, 0, 0.55)], [0.42, 0.22, 0.04])
    return p.build(col)


def brachiosaurus(col):
    p = Part("Brachiosaurus")
    body, light = "violet", "lilac"
    # Front legs longer than the back ones, so the back slopes down to the tail, and the neck
    # rises nearly straight up: the tallest outline in the valley.
    p.add("sphere", body, (0, 0, 2.2), (2.6, 1.3, 1.4), rot=(0, -14, 0), u=9, v=6)
    p.add("sphere", light, (0.1, 0, 1.85), (2.0, 1.05, 0.7), rot=(0, -14, 0), u=8, v=5)
    for (x, h, r) in ((0.75, 2.1, 0.3), (-0.75, 1.7, 0.3)):
        for side in (-1, 1):
            limb(p, body, (x, side * 0.48, h), (x, side * 0.48, 0.1), r, r * 0.85)
            p.add("cone", light, (x, side * 0.48, 0.06), (0.6, 0.6, 0.12), seg=7, top=0.5)
    chain(p, body, [(0.95, 0, 2.6), (1.45, 0, 3.6), (1.75, 0, 4.6), (1.9, 0, 5.5)], [0.55, 0.38, 0.3, 0.25], seg=7)
    p.add("sphere", body, (2.15, 0, 5.65), (0.85, 0.48, 0.48), u=8, v=5)
    p.add("sphere", body, (1.95, 0, 5.92), (0.4, 0.36, 0.32), u=6, v=4)
    mm.eyes(p, 2.2, 0.2, 5.78, 0.07)
    p.add("cube", "ink", (2.5, 0, 5.55), (0.2, 0.4, 0.03))
    chain(p, body, [(-1.2, 0, 2.1), (-2.1, 0, 1.6), (-3.0, 0, 1.0), (-3.6, 0, 0.75)], [0.55, 0.36, 0.18, 0.05], seg=7)
    for i in range(5):
        p.add("sphere", light, (-0.9 + 0.5 * i, 0, 2.85 + 0.12 * i), (0.3, 1.0, 0.18), u=6, v=4)
    return p.build(col)


def stegosaurus(col):
    p = Part("Stegosaurus")
    body, light = "lagoon", "tile"
    p.add("sphere", body, (0, 0, 1.2), (2.4, 1.15, 1.3), rot=(0, 8, 0), u=9, v=6)
    p.add("sphere", light, (0.1, 0, 0.9), (1.9, 0.9, 0.6), u=8, v=5)
    # A small head held low at the front.
    chain(p, body, [(1.0, 0, 1.2), (1.55, 0, 0.9)], [0.38, 0.22])
    p.add("sphere", body, (1.78, 0, 0.82), (0.6, 0.34, 0.34), u=7, v=5)
    mm.eyes(p, 1.85, 0.15, 0.9, 0.05)
    for (x, r) in ((0.7, 0.22), (-0.7, 0.3)):
        for side in (-1, 1):
            limb(p, body, (x, side * 0.45, 1.0), (x, side * 0.45, 0.08), r, r * 0.8)
    # Two rows of big diamond plates along the back, largest over the hips.
    for i in range(7):
        t = i / 6
        x = 1.05 - 2.5 * t
        h = 0.35 + 0.55 * math.sin(math.pi * min(1.0, t * 1.15))
        z = 1.35 + 0.45 * math.sin(math.pi * min(1.0, t * 1.1))
        for side in (-1, 1):
            p.add("cone", "hint", (x + side * 0.1, side * 0.12, z + h * 0.45), (0.55 * h + 0.12, 0.08, h * 1.2),
                  rot=(side * 8, 0, 0), seg=4, top=0.0)
    chain(p, body, [(-1.15, 0, 1.25), (-1.9, 0, 1.0), (-2.6, 0, 0.8)], [0.45, 0.25, 0.1])
    # The spiked tail tip.
    for k, (dx, a) in enumerate(((-2.2, 35), (-2.5, 50))):
        for side in (-1, 1):
            limb(p, "paper", (dx, 0, 0.95 - 0.1 * k), (dx - 0.25, side * 0.2, 1.55 - 0.1 * k), 0.07, 0.01, seg=4)
    return p.build(col)


def ankylosaurus(col):
    p = Part("Ankylosaurus")
    body, armour = "slate", "cream"
    # Low and wide like a tank, a domed back of knobs and a club at the tail's end.
    p.add("sphere", body, (0, 0, 0.85), (2.3, 1.5, 0.95), u=9, v=6)
    p.add("cone", body, (0, 0, 0.55), (2.3, 1.5, 0.3), seg=10, top=0.45)
    for i in range(4):
        for k in range(3):
            x = -0.75 + 0.5 * i
            y = (k - 1) * 0.45
            p.add("cone", armour, (x, y, 1.25 - 0.15 * abs(k - 1)), (0.22, 0.22, 0.24), seg=5)
    for i in range(5):
        for side in (-1, 1):
            p.add("cone", armour, (-0.9 + 0.45 * i, side * 0.78, 0.65), (0.16, 0.3, 0.16), rot=(side * -90, 0, 0), seg=4)
    p.add("sphere", body, (1.3, 0, 0.75), (0.6, 0.62, 0.46), u=7, v=5)
    p.add("cone", body, (1.62, 0, 0.7), (0.3, 0.45, 0.36), rot=(0, 90, 0), seg=6, top=0.35)
    mm.eyes(p, 1.45, 0.25, 0.88, 0.055)
    for side in (-1, 1):
        limb(p, armour, (1.3, side * 0.28, 0.95), (1.15, side * 0.4, 1.2), 0.07, 0.01, seg=4)
    for sx in (-0.7, 0.7):
        for sy in (-0.5, 0.5):
            limb(p, body, (sx, sy, 0.6), (sx, sy, 0.06), 0.2, 0.17)
    chain(p, body, [(-1.1, 0, 0.8), (-1.8, 0, 0.7), (-2.4, 0, 0.62)], [0.3, 0.14, 0.1])
    p.add("ico", armour, (-2.55, 0, 0.62), (0.6, 0.75, 0.4), jitter=0.03, seed=5)
    return p.build(col)


def pterosaur(col):
    p = Part("Pterosaur")
    body, wing = "rose", "berry"
    # Wings spread wide, a long beak and a crest pointing back: flying, seen from the side
    # and a little from below.
    p.add("sphere", body, (0, 0, 1.0), (0.9, 0.42, 0.42), u=7, v=5)
    chain(p, body, [(0.35, 0, 1.1), (0.6, 0, 1.35)], [0.14, 0.1])
    p.add("sphere", body, (0.7, 0, 1.4), (0.36, 0.28, 0.3), u=6, v=4)
    limb(p, "hint", (0.8, 0, 1.38), (1.55, 0, 1.2), 0.09, 0.01, seg=4)
    limb(p, body, (0.6, 0, 1.5), (-0.05, 0, 1.85), 0.1, 0.01, seg=4)
    mm.eyes(p, 0.78, 0.12, 1.47, 0.045)
    for side in (-1, 1):
        # The wing: a long leading edge of arm and finger bones with the membrane behind.
        p.add("cone", wing, (0.0, side * 1.05, 1.12), (1.5, 2.1, 0.07), rot=(0, 0, side * 8), seg=3, top=0.0)
        limb(p, body, (0.2, side * 0.15, 1.1), (0.55, side * 1.2, 1.2), 0.06, 0.05, seg=4)
        limb(p, body, (0.55, side * 1.2, 1.2), (0.05, side * 2.1, 1.1), 0.05, 0.01, seg=4)
    limb(p, body, (-0.45, 0, 0.95), (-0.95, 0, 0.9), 0.06, 0.01, seg=4)
    for side in (-1, 1):
        limb(p, body, (-0.2, side * 0.15, 0.85), (-0.45, side * 0.18, 0.65), 0.05, 0.03, seg=4)
    return p.build(col)


# --- finds (targets) -----------------------------------------------------------------------

def dinosaur_egg(col):
    p = Part("DinosaurEgg")
    p.add("sphere", "cream", (0, 0, 0.36), (0.5, 0.5, 0.72), u=9, v=7)
    rnd = random.Random(8)
    for k in range(9):
        a = k / 9 * math.tau + rnd.uniform(-0.2, 0.2)
        z = 0.2 + 0.38 * ((k * 5) % 9) / 9
        r = 0.25 * math.sin(math.pi * z / 0.72) + 0.005
        p.add("sphere", "violet" if k % 2 else "lilac", (0.95 * r * math.cos(a), 0.95 * r * math.sin(a), z), (0.11, 0.11, 0.11), u=6, v=4)
    p.add("cone", "paper", (-0.08, -0.2, 0.5), (0.04, 0.04, 0.1), rot=(60, 0, 0), seg=4, top=0.5)
    return p.build(col)


def volcano(col):
    p = Part("Volcano")
    # A steep cone with a bitten-off top, glowing lava running down it and a cloud of smoke:
    # the one mountain that is not grey.
    p.add("cone", "bark", (0, 0, 2.0), (8.0, 8.0, 4.0), seg=9, top=0.16)
    p.add("cone", "clay", (0.3, -0.2, 0.6), (8.6, 8.6, 1.2), seg=9, top=0.42)
    p.add("cone", "berry", (0, 0, 4.02), (1.3, 1.3, 0.05), seg=9, top=0.5)
    def surface(r):
        return 4.0 * (4.0 - r) / (4.0 - 1.28) + 0.1

    for k, a in enumerate((-75, -105, -135, -45, -160)):
        c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
        r1 = 2.8 + 0.35 * (k % 3)
        limb(p, "hint" if k % 2 else "berry", (1.1 * c, 1.1 * s, surface(1.1)), (r1 * c, r1 * s, surface(r1)), 0.3, 0.12, seg=4)
    for k, (x, z, r) in enumerate(((0.0, 4.8, 1.3), (0.7, 5.9, 1.8), (-0.3, 7.2, 2.2), (0.9, 8.6, 1.8))):
        p.add("ico", "stone" if k % 2 else "tile", (x, 0, z), (r * 1.3, r, r), jitter=0.05, seed=60 + k)
    return p.build(col)


def fern(col):
    p = Part("Fern")
    # Arching fronds with paired leaflets from one crown: feathery, nothing like a round bush.
    for k in range(7):
        a = math.radians(k / 7 * 360 + 10)
        c, s = math.cos(a), math.sin(a)
        lift = 0.15 * (k % 2)
        pts = [(0.05 * c, 0.05 * s, 0.1), (0.35 * c, 0.35 * s, 0.75 + lift), (0.75 * c, 0.75 * s, 0.95 + lift), (1.1 * c, 1.1 * s, 0.7 + lift)]
        chain(p, "leaf", pts, [0.045, 0.035, 0.025, 0.01], seg=4)
        for i in range(6):
            t = (i + 0.5) / 6
            seg_i = min(2, int(t * 3))
            u = t * 3 - seg_i
            q = Vector(pts[seg_i]).lerp(Vector(pts[seg_i + 1]), u)
            size = 0.32 * (1 - 0.6 * t)
            heading = math.degrees(a)
            for side in (-1, 1):
                p.add("cone", "fern" if i % 2 else "moss", (q.x - s * side * size * 0.45, q.y + c * side * size * 0.45, q.z),
                      (size * 0.35, size, 0.04), rot=(0, 0, heading + side * 35), seg=3, top=0.0)
    p.add("cone", "bark", (0, 0, 0.08), (0.22, 0.22, 0.16), seg=6, top=0.3)
    return p.build(col)


def fossil(col):
    p = Part("Fossil")
    # A coiled shell in stone, standing on its edge: ribs round a spiral that shrinks inwards.
    n = 15
    for i in range(n):
        t = i / (n - 1)
        a = -t * 2.1 * math.pi
        r = 0.5 * (1 - 0.78 * t)
        size = 0.42 * (1 - 0.72 * t)
        p.add("sphere", "sand" if i % 2 else "cream", (r * math.cos(a), 0, 0.6 + r * math.sin(a)), (size, size * 0.75, size), u=6, v=4)
    p.add("sphere", "bark", (0.0, 0, 0.6), (0.12, 0.3, 0.12), u=5, v=3)
    p.add("ico", "stone", (0.05, 0.05, 0.1), (1.1, 0.7, 0.3), jitter=0.04, seed=70)
    return p.build(col)


def footprint(col):
    p = Part("Footprint")
    # A big three-toed print of wet clay on the light ground: the print is the whole outline,
    # a round heel pad and three long pointed toes spread wide, turned a little toward +Y so
    # that the icon's three-quarter view sees all three side by side.
    p.add("cone", "clay", (-0.2, -0.15, 0.06), (0.75, 0.7, 0.12), seg=8, top=0.45)
    for a in (-20, 30, 80):
        r = math.radians(a)
        limb(p, "clay", (-0.2 + 0.2 * math.cos(r), -0.15 + 0.2 * math.sin(r), 0.07),
             (-0.2 + 0.95 * math.cos(r), -0.15 + 0.95 * math.sin(r), 0.07), 0.17, 0.03, seg=4)
    return p.build(col)


def amber(col):
    p = Part("Amber")
    # A honey-gold drop with a mosquito caught in it, its wings showing through.
    p.add("sphere", "hint", (0, 0, 0.3), (0.5, 0.42, 0.6), u=8, v=6)
    p.add("cone", "hint", (0, 0, 0.7), (0.3, 0.26, 0.35), seg=8, top=0.0)
    p.add("sphere", "lemon", (-0.1, -0.16, 0.4), (0.16, 0.1, 0.2), u=5, v=3)
    p.add("sphere", "ink", (0.05, -0.2, 0.32), (0.14, 0.05, 0.06), u=5, v=3)
    for side in (-1, 1):
        p.add("sphere", "bark", (0.03, -0.21, 0.34 + side * 0.06), (0.1, 0.02, 0.05), rot=(0, side * 30, 0), u=4, v=3)
    return p.build(col)


def tooth(col):
    p = Part("Tooth")
    # A tyrannosaur's fang, larger than life: a curved point with a brown root.
    chain(p, "paper", [(0, 0, 0.3), (0.05, 0, 0.55), (0.17, 0, 0.85), (0.38, 0, 1.08)], [0.2, 0.17, 0.1, 0.01], seg=6)
    p.add("cone", "bark", (-0.02, 0, 0.16), (0.34, 0.26, 0.32), seg=6, top=0.58)
    p.add("cone", "clay", (-0.02, 0, 0.02), (0.3, 0.22, 0.05), seg=6, top=0.5)
    return p.build(col)


def skull(col):
    p = Part("Skull")
    bone = "bone"
    # A long dinosaur skull on its side: a round cranium, an open eye hole framed by bars, a
    # long snout and a jaw dropped wide open, both lined with big teeth.
    p.add("sphere", bone, (-0.4, 0, 0.85), (0.75, 0.55, 0.7), u=7, v=5)
    p.add("cube", bone, (0.2, 0, 1.08), (0.75, 0.42, 0.14))
    p.add("cube", bone, (0.2, 0, 0.66), (0.75, 0.42, 0.14))
    p.add("cube", bone, (0.62, 0, 0.87), (0.18, 0.42, 0.55))
    limb(p, bone, (0.6, 0, 0.88), (1.45, 0, 0.78), 0.22, 0.14, seg=5)
    limb(p, bone, (-0.45, 0, 0.5), (1.15, 0, 0.12), 0.12, 0.09, seg=4)
    for i in range(5):
        x = 0.75 + 0.16 * i
        p.add("cone", "paper", (x, 0, 0.6 - 0.012 * i), (0.1, 0.18, 0.2), rot=(180, 0, 0), seg=4)
        xj = 0.35 + 0.16 * i
        p.add("cone", "paper", (xj, 0, 0.37 - 0.05 * i), (0.09, 0.16, 0.18), rot=(0, -15, 0), seg=4)
    return p.build(col)


def shell(col):
    p = Part("Shell")
    # A scallop standing up and leaning back: a fan of ribs opening from the hinge, their ends
    # making the scalloped rim, and two little ears at the hinge.
    for k in range(9):
        a = math.radians(-70 + 140 * k / 8)
        d = Vector((math.sin(a), -0.12 * math.cos(a), math.cos(a)))
        colour = "rose" if k % 2 else "paper"
        limb(p, colour, (0, 0, 0.12), Vector((0, 0, 0.12)) + d * 0.62, 0.04, 0.13, seg=5)
        p.add("sphere", colour, Vector((0, 0, 0.12)) + d * 0.64, (0.26, 0.14, 0.2), u=5, v=3)
    for side in (-1, 1):
        p.add("cone", "rose", (side * 0.15, 0, 0.1), (0.2, 0.1, 0.2), rot=(0, side * 60, 0), seg=4, top=0.0)
    return p.build(col)


def brush(col):
    p = Part("Brush")
    # A digger's brush lying at a slant: a long wooden handle, a collar and a wide tuft.
    limb(p, "clay", (-0.65, 0, 0.09), (0.25, 0, 0.2), 0.08, 0.08, seg=6)
    p.add("sphere", "clay", (-0.68, 0, 0.09), (0.16, 0.16, 0.16), u=6, v=4)
    p.add("cube", "stone", (0.33, 0, 0.21), (0.18, 0.34, 0.18), rot=(0, -8, 0))
    p.add("cone", "lemon", (0.55, 0, 0.23), (0.5, 0.5, 0.3), rot=(0, 82, 0), seg=4, top=0.72)
    return p.build(col)


def pickaxe(col):
    p = Part("Pickaxe")
    # Lying on the ground: a long handle with a curved two-pointed head across its end.
    limb(p, "clay", (-0.9, 0, 0.07), (0.55, 0, 0.1), 0.07, 0.075, seg=6)
    chain(p, "slate", [(0.6, -0.7, 0.1), (0.62, -0.3, 0.14), (0.62, 0.0, 0.15)], [0.02, 0.07, 0.1], seg=5)
    chain(p, "slate", [(0.62, 0.0, 0.15), (0.62, 0.3, 0.14), (0.6, 0.7, 0.1)], [0.1, 0.07, 0.02], seg=5)
    p.add("cube", "stone", (0.62, 0, 0.13), (0.2, 0.22, 0.2))
    return p.build(col)


TARGETS = {
    "Tyrannosaurus": tyrannosaurus, "Triceratops": triceratops, "Brachiosaurus": brachiosaurus,
    "Stegosaurus": stegosaurus, "Ankylosaurus": ankylosaurus, "Pterosaur": pterosaur, "DinosaurEgg": dinosaur_egg,
    "Volcano": volcano, "Fern": fern, "Fossil": fossil, "Footprint": footprint, "Amber": amber, "Tooth": tooth,
    "Skull": skull, "Shell": shell, "Brush": brush, "Pickaxe": pickaxe,
}


# --- clutter -----------------------------------------------------------------------------

def rock(col, name, scale, seed, colour="stone"):
    p = Part(name)
    p.add("ico", colour, (0, 0, scale[2] * 0.38), scale, jitter=0.1 * max(scale), seed=seed)
    p.add("ico", "slate", (scale[0] * 0.32, -scale[1] * 0.15, scale[2] * 0.22), tuple(s * 0.5 for s in scale), jitter=0.05,
          seed=seed + 7)
    return p.build(col)


def boulders(col):
    p = Part("Boulders")
    for k, (x, y, s) in enumerate(((0, 0, 1.0), (0.85, 0.2, 0.65), (-0.7, 0.25, 0.55), (0.3, -0.5, 0.4))):
        p.add("ico", "stone" if k % 2 == 0 else "slate", (x, y, s * 0.38), (s * 1.2, s, s * 0.9), jitter=0.08, seed=80 + k)
    return p.build(col)


def palm(col):
    p = Part("Palm")
    for i in range(5):
        p.add("cone", "bark" if i % 2 == 0 else "clay", (0.12 * i, 0, 0.33 + 0.66 * i), (0.42 - 0.03 * i, 0.42 - 0.03 * i, 0.72),
              rot=(0, 6, 0), seg=5, top=0.8)
    for k in range(7):
        a = math.radians(k * 360 / 7)
        c, s = math.cos(a), math.sin(a)
        chain(p, "fern" if k % 2 else "leaf", [(0.55, 0, 3.35), (0.55 + 1.1 * c, 1.1 * s, 3.7), (0.55 + 2.0 * c, 2.0 * s, 3.0)],
              [0.22, 0.28, 0.03], seg=4)
    for k in range(3):
        p.add("ico", "bark", (0.55 + 0.2 * math.cos(k * 2.1), 0.2 * math.sin(k * 2.1), 3.15), (0.28, 0.28, 0.28), sub=1)
    return p.build(col)


def cycad(col):
    p = Part("Cycad")
    # A short scaly trunk with a crown of stiff fronds, lower than a palm.
    p.add("cone", "bark", (0, 0, 0.5), (0.8, 0.8, 1.0), seg=7, top=0.35)
    p.add("cone", "clay", (0, 0, 0.55), (0.82, 0.82, 0.2), seg=7, top=0.42)
    for k in range(8):
        a = math.radians(k * 45 + 20)
        c, s = math.cos(a), math.sin(a)
        limb(p, "jungle" if k % 2 else "fern", (0.1 * c, 0.1 * s, 1.0), (1.2 * c, 1.2 * s, 1.65 + 0.2 * (k % 2)), 0.2, 0.02, seg=4)
    return p.build(col)


def conifer(col):
    p = Part("Conifer")
    p.add("cone", "bark", (0, 0, 0.7), (0.4, 0.4, 1.4), seg=6, top=0.6)
    for i, (z, s) in enumerate(((1.6, 2.4), (2.5, 1.9), (3.3, 1.35), (4.0, 0.8))):
        p.add("cone", "jungle" if i % 2 == 0 else "leaf", (0, 0, z), (s, s, 1.4), seg=7)
    return p.build(col)


def bush(col):
    p = Part("Bush")
    for k, (x, y, z, s) in enumerate(((0, 0, 0.45, 1.2), (0.6, 0.1, 0.35, 0.85), (-0.55, 0.15, 0.32, 0.8))):
        p.add("ico", "fern" if k == 0 else "moss", (x, y, z), (s, s * 0.9, s * 0.8), jitter=0.04, seed=90 + k)
    for k in range(3):
        p.add("cube", "paper" if k % 2 else "lemon", (-0.3 + 0.35 * k, -0.45, 0.55 + 0.1 * k), (0.13, 0.1, 0.13), rot=(0, 45, 0))
    return p.build(col)


def horsetail(col):
    p = Part("Reeds")
    for k in range(6):
        a = k * 1.9
        x, y = 0.25 * math.cos(a), 0.25 * math.sin(a)
        h = 1.1 + 0.25 * (k % 3)
        limb(p, "leaf" if k % 2 else "moss", (x, y, 0.0), (x * 1.6, y * 1.6, h), 0.05, 0.02, seg=4)
        p.add("cone", "bark", (x * 1.6, y * 1.6, h), (0.12, 0.12, 0.28), seg=4, top=0.5)
    return p.build(col)


def log(col):
    p = Part("Log")
    p.add("cone", "bark", (0, 0, 0.3), (0.6, 0.6, 2.2), rot=(0, 90, 0), seg=7, top=0.5)
    for s in (-1, 1):
        p.add("cone", "sand", (s * 1.105, 0, 0.3), (0.5, 0.5, 0.02), rot=(0, 90, 0), seg=7, top=0.5)
    p.add("cone", "bark", (0.3, 0.1, 0.55), (0.12, 0.12, 0.4), rot=(20, 0, 0), seg=5, top=0.3)
    return p.build(col)


def stump(col):
    p = Part("Stump")
    p.add("cone", "bark", (0, 0, 0.3), (0.8, 0.8, 0.6), seg=7, top=0.42)
    p.add("cone", "sand", (0, 0, 0.605), (0.66, 0.66, 0.02), seg=7, top=0.5)
    return p.build(col)


def flowers(col):
    p = Part("Flowers")
    for k, (x, y, c) in enumerate(((0, 0, "lemon"), (0.3, 0.15, "paper"), (-0.28, 0.1, "lemon"), (0.1, -0.25, "paper"))):
        limb(p, "leaf", (x, y, 0.0), (x, y, 0.35 + 0.05 * k), 0.03, 0.02, seg=4)
        p.add("cone", c, (x, y, 0.4 + 0.05 * k), (0.24, 0.24, 0.05), seg=5, top=0.5)
        p.add("cube", "hint", (x, y, 0.43 + 0.05 * k), (0.09, 0.09, 0.04))
    return p.build(col)


def nest(col):
    p = Part("Nest")
    # A ring of twigs: the eggs sit in it, and it is not egg-shaped itself.
    for k in range(9):
        a = k / 9 * 360
        r = math.radians(a)
        p.add("cube", "bark" if k % 2 else "clay", (0.55 * math.cos(r), 0.55 * math.sin(r), 0.12), (0.14, 0.52, 0.2),
              rot=(0, 12, a))
    p.add("cone", "sand", (0, 0, 0.03), (1.2, 1.2, 0.06), seg=9, top=0.5)
    return p.build(col)


def lily_pads(col):
    p = Part("LilyPads")
    for k, (x, y, s) in enumerate(((0, 0, 1.0), (0.9, 0.4, 0.7), (-0.7, 0.5, 0.8))):
        p.add("cone", "fern" if k % 2 else "leaf", (x, y, 0.02), (s, s, 0.04), seg=8, top=0.5)
    p.add("cone", "rose", (0.1, 0.05, 0.1), (0.28, 0.28, 0.14), seg=5, top=0.8)
    p.add("sphere", "lemon", (0.1, 0.05, 0.17), (0.08, 0.08, 0.05), u=5, v=3)
    return p.build(col)


def stalagmite(col):
    p = Part("Stalagmite")
    p.add("cone", "stone", (0, 0, 0.9), (0.9, 0.9, 1.8), seg=6)
    p.add("cone", "tile", (0.35, 0.1, 0.5), (0.45, 0.45, 1.0), seg=5)
    return p.build(col)


def stalactite(col):
    p = Part("Stalactite")
    p.add("cone", "stone", (0, 0, -0.9), (0.8, 0.8, 1.8), rot=(180, 0, 0), seg=6)
    p.add("cone", "tile", (0.3, 0.1, -0.45), (0.4, 0.4, 0.9), rot=(180, 0, 0), seg=5)
    return p.build(col)


def crystals(col):
    p = Part("Crystals")
    for k, (x, y, h, lean) in enumerate(((0, 0, 0.9, 0), (0.25, 0.05, 0.6, 25), (-0.22, 0.1, 0.55, -28), (0.05, -0.2, 0.45, 10))):
        p.add("cone", "sky" if k % 2 else "lilac", (x, y, h / 2), (0.26, 0.26, h), rot=(lean * 0.3, lean, 0), seg=5, top=0.0)
    return p.build(col)


def bone(col):
    p = Part("Bone")
    # A long bone lying down, a knob at each end.
    limb(p, "bone", (-0.55, 0, 0.1), (0.55, 0, 0.1), 0.07, 0.07, seg=6)
    for x in (-0.6, 0.6):
        for dy in (-0.08, 0.08):
            p.add("sphere", "bone", (x, dy, 0.11), (0.2, 0.2, 0.2), u=6, v=4)
    return p.build(col)


def ribs(col):
    p = Part("Ribs")
    # Ribs arching out of the ground along a buried spine.
    limb(p, "bone", (-0.9, 0, 0.08), (0.9, 0, 0.08), 0.07, 0.06, seg=5)
    for i in range(5):
        x = -0.7 + 0.35 * i
        h = 0.65 - 0.08 * abs(i - 1.5)
        for side in (-1, 1):
            chain(p, "bone", [(x, 0, 0.08), (x, side * 0.32, h * 0.8), (x - 0.05, side * 0.42, h * 0.25)], [0.045, 0.04, 0.02], seg=4)
    return p.build(col)


def wall_torch(col):
    p = Part("WallTorch")
    limb(p, "bark", (0, 0, 0.0), (0, 0, 0.8), 0.06, 0.08, seg=5)
    p.add("cone", "hint", (0, 0, 0.95), (0.3, 0.3, 0.35), seg=5, top=0.0)
    p.add("cone", "lemon", (0, 0, 0.92), (0.16, 0.16, 0.22), seg=5, top=0.0)
    return p.build(col)


def canopy(col):
    p = Part("Canopy")
    # A sun shade on four poles with a striped roof, open on every side (only the tents open).
    for x in (-1.2, 1.2):
        for y in (-0.9, 0.9):
            limb(p, "bark", (x, y, 0), (x, y, 2.2), 0.05, 0.05, seg=4)
    for k in range(5):
        p.add("cube", "berry" if k % 2 == 0 else "paper", (-1.2 + 0.6 * k, 0, 2.25), (0.6, 2.1, 0.06))
    return p.build(col)


def crate(col, name="Crate"):
    p = Part(name)
    p.add("cube", "clay", (0, 0, 0.3), (0.9, 0.7, 0.6))
    for z in (0.04, 0.56):
        p.add("cube", "bark", (0, 0, z), (0.92, 0.72, 0.08))
    for x in (-0.42, 0.42):
        p.add("cube", "bark", (x, 0, 0.3), (0.08, 0.72, 0.6))
    return p.build(col)


def bucket(col):
    p = Part("Bucket")
    p.add("cone", "sky", (0, 0, 0.25), (0.5, 0.5, 0.5), seg=8, top=0.62)
    p.add("cone", "sand", (0, 0, 0.46), (0.56, 0.56, 0.04), seg=8, top=0.5)
    chain(p, "ink", [(-0.3, 0, 0.5), (0, 0, 0.75), (0.3, 0, 0.5)], [0.02, 0.02, 0.02], seg=4)
    return p.build(col)


def sieve(col):
    p = Part("Sieve")
    p.add("cone", "bark", (0, 0, 0.08), (1.0, 1.0, 0.16), seg=10, top=0.5)
    p.add("cone", "stone", (0, 0, 0.09), (0.9, 0.9, 0.16), seg=10, top=0.5)
    return p.build(col)


def work_table(col):
    p = Part("WorkTable")
    p.add("cube", "clay", (0, 0, 0.9), (2.2, 1.1, 0.08))
    for x in (-1.0, 1.0):
        for y in (-0.45, 0.45):
            limb(p, "bark", (x, y, 0), (x, y, 0.87), 0.05, 0.05, seg=4)
    return p.build(col)


def lantern(col):
    p = Part("Lantern")
    p.add("cube", "ink", (0, 0, 0.04), (0.3, 0.3, 0.08))
    p.add("cube", "lemon", (0, 0, 0.25), (0.24, 0.24, 0.34))
    p.add("cone", "ink", (0, 0, 0.48), (0.36, 0.36, 0.14), seg=4, top=0.1)
    p.add("cube", "ink", (0, 0, 0.6), (0.04, 0.2, 0.1))
    return p.build(col)


def flag(col):
    p = Part("Flag")
    limb(p, "bark", (0, 0, 0), (0, 0, 1.6), 0.04, 0.04, seg=4)
    p.add("cone", "berry", (0.26, 0, 1.45), (0.3, 0.02, 0.52), rot=(0, 90, 0), seg=3, top=0.0)
    return p.build(col)


def rope_post(col):
    p = Part("RopePost")
    limb(p, "bark", (0, 0, 0), (0, 0, 0.9), 0.06, 0.05, seg=4)
    limb(p, "hint", (0, 0, 0.8), (1.5, 0, 0.72), 0.02, 0.02, seg=3)
    return p.build(col)


def wheelbarrow(col):
    p = Part("Wheelbarrow")
    p.add("cone", "berry", (0, 0, 0.55), (1.2, 0.8, 0.42), seg=4, rot=(0, 0, 45), top=0.68)
    p.add("cone", "ink", (0.65, 0, 0.22), (0.42, 0.42, 0.1), rot=(90, 0, 0), seg=8, top=0.5)
    for side in (-1, 1):
        limb(p, "bark", (0.6, side * 0.25, 0.25), (-1.1, side * 0.3, 0.6), 0.03, 0.03, seg=4)
        limb(p, "bark", (-0.3, side * 0.25, 0.4), (-0.35, side * 0.25, 0.0), 0.03, 0.03, seg=4)
    return p.build(col)


def sandbags(col):
    p = Part("Sandbags")
    for k, (x, z) in enumerate(((-0.4, 0.14), (0.4, 0.14), (0.0, 0.4))):
        p.add("sphere", "cream" if k % 2 else "sand", (x, 0, z), (0.78, 0.5, 0.3), u=6, v=4)
    return p.build(col)


def sign(col):
    p = Part("Sign")
    limb(p, "bark", (0, 0, 0), (0, 0, 1.3), 0.05, 0.05, seg=4)
    p.add("cube", "cream", (0, -0.05, 1.15), (0.9, 0.06, 0.5))
    p.add("cube", "clay", (0, -0.09, 1.15), (0.6, 0.02, 0.08))
    p.add("cube", "clay", (0, -0.09, 1.02), (0.4, 0.02, 0.06))
    return p.build(col)


CLUTTER = {
    "RockLarge": lambda c: rock(c, "RockLarge", (1.7, 1.3, 1.2), 11),
    "RockSmall": lambda c: rock(c, "RockSmall", (0.8, 0.7, 0.55), 23),
    "RockFlat": lambda c: rock(c, "RockFlat", (1.6, 1.2, 0.5), 31),
    "Boulders": boulders, "Palm": palm, "Cycad": cycad, "Conifer": conifer, "Bush": bush, "Reeds": horsetail,
    "Log": log, "Stump": stump, "Flowers": flowers, "Nest": nest, "LilyPads": lily_pads,
    "Stalagmite": stalagmite, "Stalactite": stalactite, "Crystals": crystals, "Bone": bone, "Ribs": ribs,
    "WallTorch": wall_torch, "Canopy": canopy, "Crate": crate, "Bucket": bucket, "Sieve": sieve, "WorkTable": work_table,
    "Lantern": lantern, "Flag": flag, "RopePost": rope_post, "Wheelbarrow": wheelbarrow, "Sandbags": sandbags, "Sign": sign,
}


def chest(col):
    """A finds chest, hollow: four walls round a bed of straw that lifts what lies in it to the
    rim, so an open chest shows its find from across the site; the lid hinges at the back."""
    body = Part("Chest")
    # Low walls under a deep lid: what lies on the straw stands above the rim once it opens.
    w, d, h, t = 1.3, 0.9, 0.5, 0.08
    body.add("cube", "bark", (0, 0, 0.04), (w, d, 0.08))
    for side in (-1, 1):
        body.add("cube", "bark", (0, side * (d - t) / 2, h / 2), (w, t, h))
        body.add("cube", "bark", (side * (w - t) / 2, 0, h / 2), (t, d, h))
        body.add("cube", "hint", (side * 0.42, -d / 2 - 0.01, h / 2), (0.1, 0.04, h))
    body.add("cube", "cream", (0, 0, 0.17), (w - 2 * t, d - 2 * t, 0.26))
    root = body.build(col)
    lid = Part("Lid")
    lid.add("cube", "clay", (0, -d / 2, 0.1), (w + 0.04, d + 0.04, 0.2))
    lid.add("cube", "clay", (0, -d / 2, 0.32), (w - 0.1, d - 0.14, 0.26))
    for x in (-0.42, 0.42):
        lid.add("cube", "hint", (x, -d / 2, 0.23), (0.1, d + 0.06, 0.46))
    lid.add("cube", "lemon", (0, -d - 0.03, 0.05), (0.18, 0.06, 0.22))
    lid_obj = lid.build(col, parent=root, location=(0, d / 2, h))
    mm.keyframes(lid_obj, "Open", "rotation_euler", 0, [(0.0, 0.0), (0.5, math.radians(-110))])
    return [root, lid_obj]


def _gable(p, colour, y, offset_x=0.0):
    # A triangle standing across the tent's ridge: apex 1.76 m up, base 2.16 m wide.
    p.add("cone", colour, (offset_x, y, 0.587), (2.5, 2.35, 0.05), rot=(90, 0, 0), seg=3, top=0.5)


def dig_tent(col):
    """A ridge tent whose front flap swings open: the ridge runs away from the camera, so the
    open door shows what is inside. The flap is hinged on its left edge."""
    body = Part("DigTent")
    for side in (-1, 1):
        body.add("cube", "sand", (side * 0.55, 0, 0.88), (0.06, 2.4, 2.05), rot=(0, -side * 31, 0))
    body.add("cube", "berry", (0, 0, 1.78), (0.16, 2.5, 0.1))
    _gable(body, "clay", 1.2)
    body.add("cube", "bark", (0, 0, 0.01), (2.0, 2.3, 0.02))
    for y in (-1.25, 1.25):
        limb(body, "bark", (0, y, 0), (0, y, 1.85), 0.04, 0.04, seg=4)
    root = body.build(col)
    flap = Part("Flap")
    _gable(flap, "hint", 0.0, offset_x=1.08)
    flap.add("cube", "bark", (1.08, -0.04, 0.5), (0.3, 0.03, 0.06))
    flap_obj = flap.build(col, parent=root, location=(-1.08, -1.22, 0))
    mm.keyframes(flap_obj, "Open", "rotation_euler", 2, [(0.0, 0.0), (0.6, math.radians(-105))])
    return [root, flap_obj]


PROPS = {"Chest": chest, "DigTent": dig_tent}


# --- places ------------------------------------------------------------------------------

def _ring_of_hills(p, rnd, radius, count, colours, height=(3, 6), seed=100):
    for k in range(count):
        a = k / count * math.tau + rnd.uniform(-0.1, 0.1)
        r = radius + rnd.uniform(-2, 2)
        h = rnd.uniform(*height)
        p.add("ico", colours[k % len(colours)], (r * math.sin(a), r * math.cos(a), h * 0.15), (h * 2.6, h * 2.2, h),
              jitter=0.05 * h, seed=seed + k)


def _valley(p, sky=True, lake_x=4.5):
    rnd = random.Random(4)
    p.add("cone", "moss", (0, 0, -0.05), (140, 140, 0.1), seg=16, top=0.5)
    # A sandy clearing in the middle where the dinosaurs stand, and the lake behind it.
    p.add("cone", "sand", (0, 2.0, -0.02), (22, 16, 0.06), seg=14, top=0.5)
    p.add("cone", "lagoon", (lake_x, 13.0, -0.01), (17, 8, 0.06), seg=14, top=0.5)
    p.add("cone", "sky", (lake_x - 0.5, 12.6, 0.0), (12, 5, 0.06), seg=14, top=0.5)
    # Grey mountains far away with snowy tops, green hills nearer.
    for k in range(11):
        a = k / 11 * math.tau + 0.15
        r = 58 + rnd.uniform(-4, 4)
        h = rnd.uniform(12, 20)
        x, y = r * math.sin(a), r * math.cos(a)
        p.add("cone", "stone" if k % 2 else "slate", (x, y, h / 2), (h * 1.6, h * 1.6, h), seg=6, top=0.0)
        p.add("cone", "bone", (x, y, h * 0.83), (h * 0.55, h * 0.55, h * 0.34), seg=6, top=0.0)
    _ring_of_hills(p, rnd, 34, 12, ("fern", "jungle", "moss"), (3, 7))
    # A distant forest: cones of conifers on the hills.
    for k in range(18):
        a = k / 18 * math.tau + rnd.uniform(-0.05, 0.05)
        r = 25 + rnd.uniform(-2, 3)
        x, y = r * math.sin(a), r * math.cos(a)
        h = rnd.uniform(3.5, 6)
        p.add("cube", "bark", (x, y, 0.6), (0.4, 0.4, 1.2))
        p.add("cone", "jungle" if k % 2 else "leaf", (x, y, 1.0 + h / 2), (h * 0.55, h * 0.55, h), seg=5, top=0.0)
    if sky:
        _day_sky(p)


def _day_sky(p):
    # The sky itself is the camera's background: a high sun and white clouds. The sun stands
    # where the evening sky's sets, so two pictures of the valley show one sun at two heights.
    p.add("sphere", "lemon", (14, 72, 15), (8, 8, 8), u=8, v=5)
    for k, (x, y, z) in enumerate(((-30, 70, 34), (25, 75, 40), (60, 40, 30), (-60, -40, 35), (20, -70, 38))):
        for j in range(3):
            p.add("ico", "paper", (x + 4 * j - 4, y, z + (1.5 if j == 1 else 0)), (7, 4, 4), seed=120 + 3 * k + j)


def valley(col):
    """The dinosaur valley: a sandy clearing by a lake, green hills and a forest round it,
    grey mountains far off under a sunny sky, so every turn of the camera shows the valley."""
    p = Part("Valley")
    _valley(p)
    return p.build(col)


def valley_without_sky(col):
    """The valley without its sun and clouds, for a level that shows it at two times of day
    (the skies are entries of their own: SkyDay and SkySunset). Its lake lies to the right,
    leaving the dry middle to the dinosaurs (a two-picture level keeps its differences in
    the middle of each picture, clear of the window's panels)."""
    p = Part("ValleyGround")
    _valley(p, sky=False, lake_x=10.0)
    return p.build(col)


def sky_day(col):
    p = Part("SkyDay")
    _day_sky(p)
    return p.build(col)


def sky_sunset(col):
    """The evening sky: bands of orange, rose and lilac low round the horizon (thin panels, so they
    show from inside the ring), a low orange sun and pink clouds."""
    p = Part("SkySunset")
    for k in range(12):
        a = k / 12 * math.tau
        x, y = 80 * math.sin(a), 80 * math.cos(a)
        for c, z, h in (("hint", 4, 8), ("rose", 11, 6), ("lilac", 16, 4)):
            p.add("cube", c, (x, y, z), (44, 0.5, h), rot=(0, 0, -math.degrees(a)))
    p.add("sphere", "lemon", (14, 72, 11), (9, 9, 9), u=8, v=5)
    for k, (x, y, z) in enumerate(((20, 72, 30), (-50, 55, 26), (55, 45, 28))):
        for j in range(3):
            p.add("ico", "berry" if j == 1 else "rose", (x + 4 * j - 4, y, z + (1.5 if j == 1 else 0)), (7, 4, 3), seed=160 + 3 * k + j)
    return p.build(col)


def cave(col):
    """A cave of fossils: a sandy floor, rough walls and a ceiling all round, and a wide mouth
    at the back through which the sunset sky shows (the camera's background)."""
    p = Part("Cave")
    rnd = random.Random(7)
    p.add("cone", "sand", (0, 0, -0.05), (34, 34, 0.1), seg=14, top=0.5)
    p.add("cone", "cream", (0, 1.5, -0.02), (12, 8, 0.06), seg=12, top=0.5)
    # The walls: a ring of big rough boulders, leaving the mouth (toward +Y) open.
    for k in range(20):
        a = k / 20 * math.tau
        if abs(math.sin(a / 2)) < 0.25:
            continue
        r = 13 + rnd.uniform(-1, 1)
        x, y = r * math.sin(a), r * math.cos(a)
        p.add("ico", "stone" if k % 2 else "slate", (x, y, 4), (7, 7, 10), jitter=0.5, seed=200 + k)
    # The mouth's sides and its lintel, and the far ground outside in the sunset.
    for side in (-1, 1):
        p.add("ico", "slate", (side * 7.5, 13, 4), (6, 6, 11), jitter=0.4, seed=230 + side)
    p.add("ico", "stone", (0, 13.5, 9.5), (16, 6, 5), jitter=0.4, seed=233)
    p.add("cone", "clay", (0, 30, -0.1), (60, 30, 0.1), seg=10, top=0.5)
    for k in range(5):
        x = -14 + 7 * k
        h = 4 + 3 * ((k * 7) % 3)
        p.add("cone", "bark", (x, 40, h / 2), (h * 1.8, h * 1.8, h), seg=5, top=0.0)
    p.add("sphere", "lemon", (5, 55, 5), (6, 6, 6), u=8, v=5)
    # The ceiling: slabs of rock (closed boxes, so their undersides face the camera).
    for k, (x, y, rx, ry) in enumerate(((0, 0, 0, 0), (-8, 0, 0, -25), (8, 0, 0, 25), (0, -8, 25, 0), (0, 8, -20, 0))):
        p.add("cube", "slate" if k % 2 else "stone", (x, y, 8.5 if k else 9.2), (16, 16, 1.0), rot=(rx, ry, 0))
    return p.build(col)


def dig_site(col):
    """A dig site in a quarry: sandy ground, a square pit marked out with a grid, layered cliffs
    of clay and sand all round, and the sky above."""
    p = Part("DigSite")
    rnd = random.Random(9)
    p.add("cone", "sand", (0, 0, -0.05), (140, 140, 0.1), seg=16, top=0.5)
    # The pit: dark dug earth (a clay footprint in it stands out by 18 L*) with a grid of strings.
    p.add("cube", "bark", (0, 2.5, -0.02), (7, 5, 0.06))
    for i in range(8):
        p.add("cube", "cream", (-3.5 + i, 2.5, 0.02), (0.04, 5, 0.02))
    for j in range(6):
        p.add("cube", "cream", (0, 0 + j, 0.02), (7, 0.04, 0.02))
    # Layered cliffs round the quarry.
    for k in range(14):
        a = k / 14 * math.tau
        r = 22 + rnd.uniform(-1.5, 1.5)
        x, y = r * math.sin(a), r * math.cos(a)
        rot = (0, 0, -math.degrees(a))
        for j, (c, h) in enumerate((("clay", 3.0), ("sand", 2.0), ("bark", 1.5), ("cream", 1.6))):
            z = sum(hh for _, hh in (("clay", 3.0), ("sand", 2.0), ("bark", 1.5), ("cream", 1.6))[:j]) + h / 2
            p.add("cube", c, (x, y, z), (11.0 - 0.6 * j, 6 - 0.8 * j, h), rot=rot)
    for k in range(9):
        a = k / 9 * math.tau + 0.2
        x, y = 26 * math.sin(a), 26 * math.cos(a)
        p.add("cone", "bark", (x, y, 8.6), (0.5, 0.5, 1.2), seg=5, top=0.5)
        p.add("cone", "jungle" if k % 2 else "leaf", (x, y, 10.6), (2.6, 2.6, 3.5), seg=6, top=0.0)
    p.add("sphere", "lemon", (-40, 90, 50), (9, 9, 9), u=8, v=5)
    for k, (x, y, z) in enumerate(((-30, 70, 34), (25, 75, 40), (60, 40, 30), (-60, -40, 35))):
        for j in range(3):
            p.add("ico", "paper", (x + 4 * j - 4, y, z + (1.5 if j == 1 else 0)), (7, 4, 4), seed=140 + 3 * k + j)
    return p.build(col)


def riverside(col):
    """A riverside meadow: grass, a winding river crossing the middle, a waterfall off a cliff
    at the back, trees and hills all round and a sky dome."""
    p = Part("Riverside")
    rnd = random.Random(11)
    p.add("cone", "moss", (0, 0, -0.05), (140, 140, 0.1), seg=16, top=0.5)
    p.add("cone", "sand", (0, 0, -0.02), (20, 14, 0.06), seg=12, top=0.5)
    for k in range(9):
        x = -28 + 7 * k
        y = 11 + 2.5 * math.sin(k * 0.9)
        p.add("cube", "lagoon", (x, y, 0.0), (7.6, 3.6, 0.06), rot=(0, 0, 15 * math.cos(k * 0.9)))
        p.add("cube", "sky", (x, y, 0.01), (7.6, 1.4, 0.06), rot=(0, 0, 15 * math.cos(k * 0.9)))
    # The cliff and its waterfall at the back: bands of rock, a green top with bushes on it.
    p.add("cube", "stone", (8, 24, 5), (20, 6, 10))
    p.add("cube", "slate", (8, 22.5, 2), (21, 3.5, 4))
    for z, c in ((5.2, "slate"), (7.6, "tile")):
        p.add("cube", c, (8, 20.95, z), (20.2, 0.2, 0.35))
    p.add("cube", "jungle", (8, 24, 10.2), (20.5, 6.5, 0.6))
    for k in range(7):
        p.add("ico", "fern" if k % 2 else "leaf", (-0.5 + 2.9 * k, 21.6, 10.7), (2.4, 1.8, 1.6), jitter=0.08, seed=320 + k)
    p.add("cube", "sky", (6, 20.95, 5), (3.2, 0.1, 10))
    p.add("cube", "paper", (6, 20.9, 5), (1.2, 0.1, 10))
    for j in range(3):
        p.add("ico", "paper", (5 + 1.2 * j, 20.2, 0.4), (1.8, 1.2, 1.0), seed=300 + j)
    _ring_of_hills(p, rnd, 36, 12, ("fern", "jungle", "moss"), (3, 7), seed=310)
    for k in range(20):
        a = k / 20 * math.tau
        r = 27 + rnd.uniform(-2, 2)
        x, y = r * math.sin(a), r * math.cos(a)
        h = rnd.uniform(3.5, 6)
        p.add("cone", "bark", (x, y, 0.6), (0.5, 0.5, 1.2), seg=5, top=0.5)
        p.add("cone", "jungle" if k % 2 else "leaf", (x, y, 1.0 + h / 2), (h * 0.55, h * 0.55, h), seg=6, top=0.0)
    p.add("sphere", "lemon", (-40, 90, 45), (9, 9, 9), u=8, v=5)
    for k, (x, y, z) in enumerate(((-30, 70, 34), (25, 75, 40), (60, 40, 30), (-60, -40, 35))):
        for j in range(3):
            p.add("ico", "paper", (x + 4 * j - 4, y, z + (1.5 if j == 1 else 0)), (7, 4, 4), seed=340 + 3 * k + j)
    return p.build(col)


PLACES = {"Valley": valley, "ValleyGround": valley_without_sky, "Cave": cave, "DigSite": dig_site, "Riverside": riverside}
CLUTTER.update({"SkyDay": sky_day, "SkySunset": sky_sunset})


# --- the patrol actor: a sauropod that walks -------------------------------------------------
#
# A skinned model (armature and one mesh) with its Walk clip, in the way of
# tools/models/make_rigged.py: each primitive follows one bone, the neck's and tail's joints
# blended over two bones so they bend. The bone "Bone_HUD" sits over the head, where the
# thought bubble goes. Written by running this module with Blender:
#     blender -b --factory-startup --python tools/levels/stage4_models.py -- content/Resources
# as Models/Stage04/Sauropod.glb and Sauropod.controller (Walk from the start: the patrol
# walks all the time).

WALKER_BONES = {
    "Root": ((0, 0, 0), (0, 0, 0.3), None),
    "Body": ((0, 0, 1.6), (0.4, 0, 1.6), "Root"),
    "Neck1": ((0.9, 0, 2.0), (1.3, 0, 2.8), "Body"),
    "Neck2": ((1.3, 0, 2.8), (1.6, 0, 3.6), "Neck1"),
    "Head": ((1.6, 0, 3.6), (2.1, 0, 3.7), "Neck2"),
    "Bone_HUD": ((1.8, 0, 4.6), (1.8, 0, 4.8), "Head"),
    "Tail1": ((-1.0, 0, 1.7), (-1.8, 0, 1.4), "Body"),
    "Tail2": ((-1.8, 0, 1.4), (-2.6, 0, 1.0), "Tail1"),
    "Tail3": ((-2.6, 0, 1.0), (-3.3, 0, 0.7), "Tail2"),
}
for _name, _x in (("Front", 0.7), ("Back", -0.7)):
    for _side, _y in (("L", 0.45), ("R", -0.45)):
        WALKER_BONES["Leg%s_%s" % (_name, _side)] = ((_x, _y, 1.4), (_x, _y, 0.1), "Body")


def walker_parts():
    """(Part, bone, second bone or None): a second bone takes up to half of each vertex, more
    the nearer that bone's head."""
    parts = []

    def part(bone, blend=None):
        p = Part(bone)
        parts.append((p, bone, blend))
        return p

    body = part("Body")
    body.add("sphere", "sea", (0, 0, 1.65), (2.4, 1.3, 1.3), u=9, v=6)
    body.add("sphere", "sky", (0.05, 0, 1.35), (1.9, 1.05, 0.7), u=8, v=5)
    for i, x in enumerate((-0.6, 0.0, 0.6)):
        body.add("cone", "moss", (x, 0, 2.32 - 0.05 * abs(x)), (0.3, 0.2, 0.34), seg=4, top=0.0)
    chain(part("Neck1", "Neck2"), "sea", [(0.8, 0, 1.9), (1.3, 0, 2.8)], [0.5, 0.36], seg=7)
    chain(part("Neck2", "Head"), "sea", [(1.3, 0, 2.8), (1.6, 0, 3.6)], [0.36, 0.28], seg=7)
    head = part("Head")
    head.add("sphere", "sea", (1.85, 0, 3.7), (0.8, 0.5, 0.48), u=8, v=5)
    mm.eyes(head, 1.98, 0.2, 3.82, 0.07)
    head.add("cube", "ink", (2.22, 0, 3.6), (0.12, 0.3, 0.03))
    chain(part("Tail1", "Tail2"), "sea", [(-1.0, 0, 1.7), (-1.8, 0, 1.4)], [0.55, 0.38], seg=7)
    chain(part("Tail2", "Tail3"), "sea", [(-1.8, 0, 1.4), (-2.6, 0, 1.0)], [0.38, 0.2], seg=7)
    chain(part("Tail3"), "sea", [(-2.6, 0, 1.0), (-3.4, 0, 0.7)], [0.2, 0.03], seg=6)
    for name in ("LegFront_L", "LegFront_R", "LegBack_L", "LegBack_R"):
        (x, y, z), _, _ = WALKER_BONES[name]
        leg = part(name)
        limb(leg, "sea", (x, y, 1.45), (x, y, 0.12), 0.3, 0.26, seg=7)
        leg.add("cone", "sky", (x, y, 0.07), (0.62, 0.62, 0.14), seg=7, top=0.5)
    return parts


def build_walker(col):
    import make_rigged as mr
    return mr.build_rig(col, "Sauropod", "SauropodRig", WALKER_BONES, walker_parts(), "SauropodBody")


def walk_pose(phase):
    """The stride at `phase` (0..1): diagonal legs swing together, the neck bobs and the tail
    sways against the step."""
    import make_rigged as mr
    s = math.sin(phase * math.tau)
    c = math.cos(phase * math.tau * 2)
    return {
        "Body": {"loc": (0, 0, 0.05 * c)},
        "LegFront_L": {"rot": [(mr.Y, -18 * s)]}, "LegBack_R": {"rot": [(mr.Y, -18 * s)]},
        "LegFront_R": {"rot": [(mr.Y, 18 * s)]}, "LegBack_L": {"rot": [(mr.Y, 18 * s)]},
        "Neck1": {"rot": [(mr.Y, 3 * c)]}, "Neck2": {"rot": [(mr.Y, 3 * c)]},
        "Tail1": {"rot": [(mr.Z, 8 * s)]}, "Tail2": {"rot": [(mr.Z, 10 * s)]}, "Tail3": {"rot": [(mr.Z, 12 * s)]},
    }


def export_walker(content):
    import json
    import bpy
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "models"))
    import make_rigged as mr
    bpy.ops.wm.read_factory_settings(use_empty=True)
    mm._materials.clear()
    scene = bpy.context.scene
    scene.render.fps = mm.FPS
    rig, body = build_walker(scene.collection)
    mr.make_clip(rig, "Walk", 1.2, [(1.2 * i / 8, walk_pose(i / 8)) for i in range(9)])
    for o in (rig, body):
        o.select_set(True)
    folder = os.path.join(content, "Models", "Stage04")
    os.makedirs(folder, exist_ok=True)
    bpy.ops.export_scene.gltf(filepath=os.path.join(folder, "Sauropod.glb"), export_format="GLB", use_selection=True,
                              export_apply=False, export_animations=True, export_force_sampling=False,
                              export_nla_strips=True, export_skins=True, export_def_bones=False,
                              export_all_influences=False, export_yup=True, export_materials="EXPORT",
                              export_colors=False, export_texcoords=False, export_extras=False, export_cameras=False,
                              export_lights=False)
    controller = {"default": "Walk", "states": [{"name": "Walk", "clip": "Models/Stage04/Sauropod#Walk"}],
                  "transitions": []}
    with open(os.path.join(folder, "Sauropod.controller"), "w", encoding="utf-8") as f:
        json.dump(controller, f, indent=2)
        f.write("\n")
    print("wrote Models/Stage04/Sauropod (%d triangles, %d bones)" % (
        sum(len(p.vertices) - 2 for p in body.data.polygons), len(rig.data.bones)))


if __name__ == "__main__":
    export_walker(os.path.abspath(sys.argv[sys.argv.index("--") + 1] if "--" in sys.argv else "content/Resources"))
