"""Stage 6's models (a farm): the animals, machines and tools to find, the clutter of a
farmyard, a barn, a market and the fields, the barn's props that open (two stalls, a hen
house, a feed box, a cupboard) and one place per level, built from the primitives of
tools/models/make_models.py in its palette.

Each builder makes one object with its origin at the middle of its base, so it stands on
whatever surface the level puts it on. Animals face +X with their length along X, so the
start camera (looking along +Y) sees them in profile, the view a child knows from picture
books. Outlines are exaggerated so each stays nameable drawn solid black: the cow's horns,
the pig's snout and curly tail, the hen's comb and tail, the sheep's woolly puffs, the
horse's long neck and mane, the duck's flat bill, the goat's beard and swept-back horns,
the tractor's big back wheel, the scarecrow's straw arms and hat.

A cone's `top` is its top radius where its base radius is 0.5 (0.5 makes a cylinder)."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "models"))
import make_models as mm  # noqa: E402

Part = mm.Part


def legs(p, colour, hoof, xs, ys, height, radius, seg=6):
    """Four legs (cylinders narrowing to the ground) with hooves, under a body."""
    for x in xs:
        for y in ys:
            p.add("cone", colour, (x, y, height / 2), (radius, radius, height), seg=seg, top=0.62)
            if hoof:
                p.add("cone", hoof, (x, y, 0.05), (radius * 1.05, radius * 1.05, 0.1), seg=seg, top=0.5)


def wheel(p, x, y, z, radius, width, tyre="ink", hub="lemon", seg=10):
    """A wheel standing upright along X (its axle along Y)."""
    p.add("cone", tyre, (x, y, z), (2 * radius, 2 * radius, width), rot=(90, 0, 0), seg=seg, top=0.5)
    side = 1 if y >= 0 else -1
    p.add("cone", hub, (x, y + side * width * 0.52, z), (radius, radius, 0.04), rot=(90, 0, 0), seg=seg, top=0.5)


def arch(p, colour, centre, radius, thick, plane="xz", pieces=7):
    """A half ring standing up (a handle), of short overlapping bars."""
    cx, cy, cz = centre
    length = 2.6 * radius * math.sin(math.pi / (2 * (pieces - 1)))
    for k in range(pieces):
        a = math.radians(-90 + 180 * k / (pieces - 1))
        if plane == "xz":
            p.add("cube", colour, (cx + radius * math.sin(a), cy, cz + radius * math.cos(a)), (thick, thick, length),
                  rot=(0, math.degrees(a) + 90, 0))
        else:
            p.add("cube", colour, (cx, cy + radius * math.sin(a), cz + radius * math.cos(a)), (thick, thick, length),
                  rot=(-math.degrees(a) - 90, 0, 0))


def prism(p, colour, outline, depth, y=0.0):
    """A prism of the convex outline [(x, z), ...] (counter-clockwise seen from -Y), `depth`
    along Y: the gable of a barn, a pentagon no primitive makes."""
    bm = p.bm
    front = [bm.verts.new((x, y - depth / 2, z)) for x, z in outline]
    back = [bm.verts.new((x, y + depth / 2, z)) for x, z in outline]
    faces = [bm.faces.new(front), bm.faces.new(list(reversed(back)))]
    n = len(outline)
    for i in range(n):
        j = (i + 1) % n
        faces.append(bm.faces.new((front[i], back[i], back[j], front[j])))
    if colour not in p.colours:
        p.colours.append(colour)
    for face in faces:
        face.material_index = p.colours.index(colour)
        face.smooth = False


def gambrel(w, wall, knee, ridge):
    """A barn's end outline: walls `wall` high, roof breaking at `knee`, the ridge above."""
    return [(-w / 2, 0), (w / 2, 0), (w / 2, wall), (w * 0.32, knee), (0, ridge), (-w * 0.32, knee), (-w / 2, wall)]


# --- animals ----------------------------------------------------------------------------

def cow(col):
    p = Part("Cow")
    p.add("cube", "paper", (0, 0, 1.05), (1.55, 0.78, 0.72))
    p.add("sphere", "paper", (-0.55, 0, 1.05), (0.7, 0.8, 0.76), u=8, v=6)
    p.add("sphere", "paper", (0.55, 0, 1.08), (0.7, 0.8, 0.78), u=8, v=6)
    # Black patches on both flanks and the back, flat against the body.
    for (x, z, sx, sz) in ((-0.35, 1.15, 0.5, 0.4), (0.35, 0.95, 0.4, 0.32), (0.1, 1.32, 0.36, 0.2)):
        for side in (-1, 1):
            p.add("sphere", "ink", (x, side * 0.37, z), (sx, 0.1, sz), u=8, v=4)
    # Head forward and up, a pink muzzle, horns and ears standing out of the outline.
    p.add("cube", "paper", (1.02, 0, 1.32), (0.42, 0.5, 0.5), rot=(0, -15, 0))
    p.add("cube", "rose", (1.3, 0, 1.18), (0.26, 0.46, 0.3), rot=(0, -15, 0))
    for side in (-1, 1):
        p.add("sphere", "ink", (1.42, side * 0.1, 1.2), (0.05, 0.06, 0.05), u=6, v=4)
        p.add("cone", "bone", (0.95, side * 0.3, 1.68), (0.12, 0.12, 0.34), rot=(side * -35, 0, 0), seg=5)
        p.add("cube", "ink", (0.9, side * 0.38, 1.48), (0.14, 0.3, 0.08), rot=(side * 20, 0, 0))
    mm.eyes(p, 1.16, 0.2, 1.42, 0.06)
    legs(p, "paper", "ink", (-0.7, 0.7), (-0.25, 0.25), 0.75, 0.22)
    p.add("sphere", "rose", (-0.1, 0, 0.66), (0.36, 0.3, 0.2), u=6, v=4)
    # A tail hanging from the rump with a black tuft.
    p.add("cube", "paper", (-0.96, 0, 0.95), (0.05, 0.05, 0.6), rot=(0, 15, 0))
    p.add("cone", "ink", (-1.02, 0, 0.6), (0.14, 0.14, 0.2), seg=5)
    return p.build(col)


def pig(col):
    p = Part("Pig")
    p.add("sphere", "rose", (0, 0, 0.62), (1.35, 0.85, 0.78), u=10, v=7)
    p.add("sphere", "rose", (0.62, 0, 0.72), (0.62, 0.62, 0.6), u=8, v=6)
    # The snout: a flat disc pointing forward, two dark nostrils.
    p.add("cone", "rose", (0.98, 0, 0.68), (0.3, 0.3, 0.18), rot=(0, 90, 0), seg=8, top=0.5)
    p.add("cone", "berry", (1.075, 0, 0.68), (0.26, 0.26, 0.02), rot=(0, 90, 0), seg=8, top=0.5)
    for side in (-1, 1):
        p.add("sphere", "ink", (1.09, side * 0.055, 0.68), (0.03, 0.05, 0.07), u=5, v=4)
        p.add("cone", "rose", (0.6, side * 0.2, 1.02), (0.2, 0.1, 0.26), rot=(side * -20, 25, 0), seg=4)
    mm.eyes(p, 0.85, 0.17, 0.85, 0.05)
    legs(p, "rose", "bark", (-0.4, 0.38), (-0.22, 0.22), 0.32, 0.2)
    # A curly tail: a little loop of beads behind the rump.
    for k in range(7):
        a = k / 6 * 1.6 * math.pi
        x, z = -0.72 - 0.08 * math.sin(a), 0.78 + 0.08 * math.cos(a) + 0.01 * k
        p.add("sphere", "rose", (x, 0, z), (0.07, 0.07, 0.07), u=4, v=3)
    return p.build(col)


def hen(col):
    p = Part("Hen")
    p.add("sphere", "clay", (0, 0, 0.42), (0.62, 0.46, 0.5), u=8, v=6)
    p.add("sphere", "clay", (0.26, 0, 0.7), (0.3, 0.28, 0.34), u=8, v=6)
    # A tail fanned up behind, a wing on each side.
    for k, a in enumerate((-20, 5, 30)):
        p.add("cone", "bark" if k != 1 else "clay", (-0.3, 0, 0.62), (0.22, 0.12, 0.5), rot=(0, -35 + a, 0), seg=4)
    for side in (-1, 1):
        p.add("sphere", "bark", (-0.02, side * 0.22, 0.45), (0.36, 0.06, 0.22), rot=(0, 15, 0), u=6, v=4)
    # The red comb, the wattle and the beak.
    for k in range(3):
        p.add("sphere", "berry", (0.18 + 0.07 * k, 0, 0.9 - 0.015 * k), (0.09, 0.05, 0.12), u=6, v=4)
    p.add("sphere", "berry", (0.4, 0, 0.6), (0.06, 0.04, 0.1), u=5, v=4)
    p.add("cone", "lemon", (0.45, 0, 0.72), (0.1, 0.08, 0.16), rot=(0, 90, 0), seg=4)
    mm.eyes(p, 0.34, 0.1, 0.78, 0.035)
    for side in (-1, 1):
        p.add("cube", "hint", (0.02, side * 0.08, 0.1), (0.03, 0.03, 0.22))
        p.add("cube", "hint", (0.07, side * 0.08, 0.01), (0.14, 0.08, 0.02))
    return p.build(col)


def chick(col):
    p = Part("Chick")
    p.add("sphere", "lemon", (0, 0, 0.22), (0.38, 0.34, 0.34), u=8, v=6)
    p.add("sphere", "lemon", (0.14, 0, 0.46), (0.26, 0.24, 0.26), u=8, v=6)
    p.add("cone", "hint", (0.3, 0, 0.46), (0.08, 0.07, 0.12), rot=(0, 90, 0), seg=4)
    p.add("cone", "lemon", (0.12, 0, 0.6), (0.06, 0.04, 0.1), rot=(0, -20, 0), seg=4)
    p.add("cone", "lemon", (-0.2, 0, 0.3), (0.12, 0.1, 0.16), rot=(0, -60, 0), seg=4)
    for side in (-1, 1):
        p.add("sphere", "cream", (-0.02, side * 0.16, 0.24), (0.2, 0.05, 0.12), rot=(0, 20, 0), u=6, v=4)
        p.add("cube", "hint", (0.0, side * 0.06, 0.04), (0.02, 0.02, 0.08))
        p.add("cube", "hint", (0.04, side * 0.06, 0.005), (0.09, 0.06, 0.01))
    mm.eyes(p, 0.22, 0.08, 0.5, 0.03)
    return p.build(col)


def sheep(col):
    p = Part("Sheep")
    rnd = random.Random(12)
    # A woolly body of bumpy puffs, so the outline is a cloud on legs.
    for k in range(12):
        a = k / 12 * math.tau
        x = 0.5 * math.cos(a)
        z = 0.92 + 0.28 * math.sin(a)
        for y in (-0.2, 0.2):
            p.add("ico", "paper", (x, y + rnd.uniform(-0.03, 0.03), z), (0.42, 0.42, 0.4), jitter=0.02, seed=50 + k)
    p.add("sphere", "bone", (0, 0, 0.92), (1.15, 0.78, 0.66), u=8, v=6)
    # A black face and ears sticking out sideways, black legs.
    p.add("sphere", "ink", (0.78, 0, 1.08), (0.36, 0.3, 0.42), rot=(0, 30, 0), u=8, v=6)
    p.add("ico", "paper", (0.7, 0, 1.3), (0.3, 0.3, 0.22), seed=70)
    for side in (-1, 1):
        p.add("sphere", "ink", (0.68, side * 0.22, 1.18), (0.1, 0.26, 0.08), rot=(side * 20, 0, 0), u=6, v=4)
        p.add("sphere", "paper", (0.9, side * 0.1, 1.14), (0.08, 0.06, 0.08), u=5, v=4)
    legs(p, "ink", None, (-0.35, 0.35), (-0.18, 0.18), 0.62, 0.12)
    return p.build(col)


def goat(col):
    p = Part("Goat")
    p.add("sphere", "bone", (0, 0, 0.95), (1.2, 0.6, 0.58), u=8, v=6)
    p.add("cube", "bone", (0.55, 0, 1.22), (0.24, 0.26, 0.55), rot=(0, 30, 0))
    p.add("cube", "bone", (0.78, 0, 1.5), (0.44, 0.3, 0.28), rot=(0, 25, 0))
    # Horns swept back in a long curve, a pointed beard under the chin.
    for side in (-1, 1):
        x, z, r = 0.7, 1.62, 0.1
        for phi in (15, 50, 85, 120):
            dx, dz = -math.sin(math.radians(phi)), math.cos(math.radians(phi))
            p.add("cone", "bark", (x + dx * 0.09, side * 0.1, z + dz * 0.09), (r, r, 0.2), rot=(0, -phi, 0), seg=5, top=0.4)
            x, z, r = x + dx * 0.16, z + dz * 0.16, r * 0.8
        p.add("cube", "bone", (0.62, side * 0.22, 1.58), (0.2, 0.18, 0.06), rot=(side * 25, 0, 0))
    p.add("cone", "bark", (0.9, 0, 1.26), (0.12, 0.1, 0.3), rot=(180, 0, 0), seg=4)
    mm.eyes(p, 0.86, 0.14, 1.58, 0.04)
    p.add("cone", "bone", (-0.6, 0, 1.12), (0.1, 0.08, 0.24), rot=(0, -40, 0), seg=4)
    legs(p, "bone", "bark", (-0.38, 0.38), (-0.16, 0.16), 0.7, 0.12)
    return p.build(col)


def horse(col):
    p = Part("Horse")
    p.add("sphere", "clay", (0, 0, 1.3), (1.8, 0.8, 0.86), u=10, v=6)
    # A long neck rising forward, the long head pointing down, a dark mane.
    p.add("cube", "clay", (0.8, 0, 1.75), (0.42, 0.38, 0.95), rot=(0, 35, 0))
    p.add("cube", "clay", (1.22, 0, 2.08), (0.66, 0.32, 0.34), rot=(0, 30, 0))
    p.add("cube", "bark", (1.45, 0, 1.93), (0.22, 0.28, 0.24), rot=(0, 30, 0))
    for k in range(5):
        t = k / 4
        p.add("cube", "bark", (0.55 + 0.4 * t, 0, 1.6 + 0.6 * t), (0.14, 0.12, 0.26), rot=(0, 35, 0))
    for side in (-1, 1):
        p.add("cone", "clay", (1.0, side * 0.08, 2.32), (0.1, 0.08, 0.22), seg=4)
    mm.eyes(p, 1.14, 0.15, 2.2, 0.04)
    legs(p, "clay", "ink", (-0.6, 0.6), (-0.2, 0.2), 1.0, 0.22)
    # A long tail of hair falling from the rump.
    p.add("cone", "bark", (-0.95, 0, 1.05), (0.24, 0.16, 0.85), rot=(0, 20, 0), seg=5, top=0.2)
    return p.build(col)


def duck(col):
    p = Part("Duck")
    p.add("sphere", "paper", (0, 0, 0.32), (0.76, 0.46, 0.42), u=8, v=6)
    p.add("cone", "paper", (-0.4, 0, 0.42), (0.22, 0.16, 0.28), rot=(0, -55, 0), seg=4)
    p.add("cube", "paper", (0.26, 0, 0.56), (0.16, 0.18, 0.3), rot=(0, -10, 0))
    p.add("sphere", "paper", (0.32, 0, 0.78), (0.3, 0.26, 0.28), u=8, v=6)
    # The flat orange bill and webbed feet.
    p.add("cube", "hint", (0.53, 0, 0.75), (0.24, 0.14, 0.06))
    p.add("cube", "hint", (0.52, 0, 0.72), (0.2, 0.12, 0.04))
    for side in (-1, 1):
        p.add("sphere", "cream", (-0.02, side * 0.2, 0.34), (0.46, 0.06, 0.22), rot=(0, 12, 0), u=6, v=4)
        p.add("cube", "hint", (0.06, side * 0.1, 0.07), (0.03, 0.03, 0.14))
        p.add("cone", "hint", (0.12, side * 0.1, 0.01), (0.2, 0.14, 0.02), rot=(0, 0, 0), seg=3, top=0.5)
    mm.eyes(p, 0.42, 0.09, 0.84, 0.035)
    return p.build(col)


# --- machines, tools and things ---------------------------------------------------------

def tractor(col):
    p = Part("Tractor")
    # A red body: a long bonnet in front, a cab with sky windows behind.
    p.add("cube", "berry", (0.55, 0, 0.85), (1.3, 0.7, 0.55))
    p.add("cube", "berry", (-0.35, 0, 1.0), (0.75, 0.9, 0.5))
    p.add("cube", "berry", (-0.35, 0, 1.95), (0.95, 1.0, 0.08))
    for x in (-0.69, -0.01):
        for y in (-0.42, 0.42):
            p.add("cube", "ink", (x, y, 1.55), (0.06, 0.06, 0.8))
    p.add("cube", "sky", (-0.35, 0, 1.52), (0.6, 0.86, 0.6))
    p.add("cube", "ink", (1.21, 0, 0.85), (0.02, 0.5, 0.36))
    for z in (0.75, 0.85, 0.95):
        p.add("cube", "stone", (1.22, 0, z), (0.02, 0.52, 0.03))
    p.add("cone", "slate", (0.8, 0.15, 1.4), (0.1, 0.1, 0.55), seg=6, top=0.5)
    p.add("cone", "ink", (0.8, 0.15, 1.69), (0.12, 0.12, 0.05), seg=6, top=0.5)
    # A big back wheel and a small front one on each side.
    for side in (-1, 1):
        wheel(p, -0.45, side * 0.62, 0.6, 0.6, 0.32)
        wheel(p, 0.82, side * 0.45, 0.34, 0.34, 0.2)
        p.add("cube", "berry", (-0.45, side * 0.62, 1.24), (0.8, 0.34, 0.06))
    return p.build(col)


def scarecrow(col):
    p = Part("Scarecrow")
    # A pole and a cross bar, a green shirt with straw hands, a sack head and a hat.
    p.add("cube", "bark", (0, 0, 0.8), (0.1, 0.1, 1.6))
    p.add("cube", "bark", (0, 0, 1.62), (1.6, 0.08, 0.08))
    p.add("cone", "fern", (0, 0, 1.45), (0.62, 0.4, 0.8), seg=4, top=0.38, rot=(0, 0, 45))
    p.add("cube", "fern", (0, 0, 1.62), (1.3, 0.22, 0.22))
    p.add("cube", "berry", (0.12, -0.14, 1.4), (0.14, 0.04, 0.14))
    for side in (-1, 1):
        for k, a in enumerate((-25, 0, 25)):
            p.add("cone", "lemon", (side * 0.78, 0, 1.6), (0.06, 0.06, 0.34), rot=(0, side * (90 + a), 0), seg=4)
        p.add("cone", "lemon", (side * 0.12, 0, 1.02), (0.06, 0.06, 0.3), rot=(0, side * 160, 0), seg=4)
    p.add("sphere", "cream", (0, 0, 2.0), (0.44, 0.4, 0.46), u=8, v=6)
    p.add("sphere", "ink", (0.1, -0.19, 2.05), (0.06, 0.03, 0.06), u=5, v=4)
    p.add("sphere", "ink", (-0.1, -0.19, 2.05), (0.06, 0.03, 0.06), u=5, v=4)
    p.add("cube", "bark", (0, -0.19, 1.92), (0.18, 0.03, 0.03))
    p.add("cone", "bark", (0, 0, 2.2), (0.8, 0.8, 0.04), seg=10, top=0.5)
    p.add("cone", "bark", (0, 0, 2.36), (0.4, 0.4, 0.3), seg=8, top=0.4)
    p.add("cone", "berry", (0, 0, 2.26), (0.41, 0.41, 0.06), seg=8, top=0.5)
    return p.build(col)


def egg_basket(col):
    p = Part("EggBasket")
    p.add("cone", "clay", (0, 0, 0.16), (0.6, 0.6, 0.32), seg=10, top=0.62)
    p.add("cone", "bark", (0, 0, 0.33), (0.76, 0.76, 0.05), seg=10, top=0.5)
    for z in (0.1, 0.22):
        p.add("cone", "bark", (0, 0, z), (0.56 + z * 0.5, 0.56 + z * 0.5, 0.025), seg=10, top=0.5)
    # Eggs heaped above the rim and an arched handle over them.
    for (x, y, z) in ((-0.13, -0.08, 0.36), (0.12, -0.1, 0.36), (0.0, 0.12, 0.37), (-0.14, 0.12, 0.35),
                      (0.14, 0.1, 0.35), (0.0, -0.02, 0.46)):
        p.add("sphere", "paper" if z < 0.45 else "cream", (x, y, z), (0.16, 0.16, 0.21), u=6, v=5)
    arch(p, "bark", (0, 0, 0.34), 0.36, 0.06)
    return p.build(col)


def milk_can(col):
    p = Part("MilkCan")
    p.add("cone", "tile", (0, 0, 0.3), (0.5, 0.5, 0.6), seg=10, top=0.5)
    p.add("cone", "tile", (0, 0, 0.68), (0.5, 0.5, 0.16), seg=10, top=0.3)
    p.add("cone", "tile", (0, 0, 0.83), (0.3, 0.3, 0.16), seg=10, top=0.5)
    p.add("cone", "stone", (0, 0, 0.93), (0.36, 0.36, 0.06), seg=10, top=0.5)
    p.add("cone", "stone", (0, 0, 0.99), (0.1, 0.1, 0.08), seg=6, top=0.5)
    p.add("cone", "sea", (0, 0, 0.4), (0.51, 0.51, 0.1), seg=10, top=0.5)
    p.add("cone", "stone", (0, 0, 0.02), (0.52, 0.52, 0.04), seg=10, top=0.5)
    for side in (-1, 1):
        p.add("cube", "slate", (0, side * 0.3, 0.72), (0.06, 0.12, 0.04))
        p.add("cube", "slate", (0, side * 0.35, 0.66), (0.06, 0.04, 0.14))
    return p.build(col)


def pitchfork(col):
    p = Part("Pitchfork")
    # Standing upright, tines up, as it is left stuck in the hay.
    p.add("cube", "sand", (0, 0, 0.75), (0.07, 0.07, 1.5))
    p.add("cube", "slate", (0, 0, 1.52), (0.52, 0.08, 0.08))
    for x in (-0.23, 0.0, 0.23):
        p.add("cone", "slate", (x, 0, 1.78), (0.06, 0.06, 0.46), seg=4, top=0.15)
    p.add("cube", "slate", (0, 0, 1.46), (0.1, 0.1, 0.1))
    p.add("cube", "bark", (0, 0, 0.05), (0.2, 0.07, 0.06))
    p.add("cube", "bark", (0, 0, 1.3), (0.09, 0.09, 0.3))
    return p.build(col)


def barn(col, name="Barn"):
    p = Part(name)
    # Its gable end to the front: red walls under a grey gambrel roof, a white-framed
    # door with a cross brace and a hay-loft door above.
    w, d, wall, knee, ridge = 1.9, 2.0, 1.3, 1.95, 2.35
    prism(p, "berry", gambrel(w, wall, knee, ridge), d)
    for side in (-1, 1):
        lx, lz = (w / 2 + w * 0.32) / 2, (wall + knee) / 2
        slope = math.hypot(w / 2 - w * 0.32, knee - wall) + 0.12
        p.add("cube", "slate", (side * (lx + 0.04), 0, lz + 0.03), (0.08, d + 0.2, slope),
              rot=(0, side * -math.degrees(math.atan2(w / 2 - w * 0.32, knee - wall)), 0))
        ux, uz = w * 0.16, (knee + ridge) / 2
        p.add("cube", "slate", (side * (ux + 0.02), 0, uz + 0.04), (math.hypot(w * 0.32, ridge - knee) + 0.08, d + 0.2, 0.08),
              rot=(0, side * math.degrees(math.atan2(ridge - knee, w * 0.32)), 0))
    fy = -d / 2 - 0.02
    p.add("cube", "paper", (0, fy, 0.55), (0.9, 0.04, 1.1))
    p.add("cube", "berry", (0, fy - 0.01, 0.55), (0.74, 0.04, 0.94))
    for a in (50, -50):
        p.add("cube", "paper", (0, fy - 0.03, 0.55), (1.15, 0.03, 0.08), rot=(0, a, 0))
    p.add("cube", "paper", (0, fy, 1.62), (0.5, 0.04, 0.42))
    p.add("cube", "ink", (0, fy - 0.01, 1.62), (0.36, 0.04, 0.28))
    for x in (-w / 2, w / 2):
        p.add("cube", "paper", (x, fy + 0.02, wall / 2), (0.08, 0.06, wall))
    p.add("cube", "paper", (0, fy + 0.02, 0.03), (w, 0.06, 0.06))
    return p.build(col)


def wheelbarrow(col):
    p = Part("Wheelbarrow")
    p.add("cone", "berry", (0.05, 0, 0.52), (0.9, 0.7, 0.34), rot=(0, 0, 45), seg=4, top=0.7)
    p.add("cone", "ink", (0.05, 0, 0.7), (0.02, 0.02, 0.02), seg=4, top=0.5)
    wheel(p, 0.55, 0, 0.2, 0.2, 0.12, tyre="ink", hub="lemon", seg=8)
    for side in (-1, 1):
        p.add("cube", "bark", (0.0, side * 0.2, 0.38), (1.3, 0.05, 0.05), rot=(0, 8, 0))
        p.add("cube", "bark", (-0.72, side * 0.22, 0.45), (0.25, 0.06, 0.06), rot=(0, 8, 0))
        p.add("cube", "bark", (-0.3, side * 0.2, 0.17), (0.05, 0.05, 0.34))
    return p.build(col)


def cabbage(col):
    p = Part("Cabbage")
    p.add("ico", "moss", (0, 0, 0.3), (0.5, 0.5, 0.46), jitter=0.02, seed=8)
    # Big outer leaves curling open round the head.
    for k in range(6):
        a = k / 6 * 360
        r = math.radians(a)
        p.add("sphere", "leaf", (0.36 * math.cos(r), 0.36 * math.sin(r), 0.26), (0.5, 0.1, 0.5), rot=(0, -40, a + 90), u=6, v=4)
    return p.build(col)


def watering_can(col):
    p = Part("WateringCan")
    # Green all over, with light green trim (the level checker's red paint is tinted by the
    # model's colours, and a model of dark colours alone would read as never seen).
    p.add("cone", "fern", (0, 0, 0.25), (0.5, 0.4, 0.5), seg=10, top=0.5)
    p.add("cone", "moss", (0, 0, 0.505), (0.5, 0.4, 0.02), seg=10, top=0.5)
    p.add("cone", "moss", (0, 0, 0.12), (0.51, 0.41, 0.08), seg=10, top=0.5)
    # A long spout rising forward with a rose head, a handle over the top.
    p.add("cone", "fern", (0.45, 0, 0.38), (0.08, 0.08, 0.6), rot=(0, 55, 0), seg=6, top=0.35)
    p.add("cone", "moss", (0.7, 0, 0.56), (0.1, 0.12, 0.14), rot=(0, 55, 0), seg=6, top=0.9)
    arch(p, "moss", (-0.06, 0, 0.5), 0.2, 0.05)
    p.add("cube", "moss", (-0.27, 0, 0.3), (0.04, 0.05, 0.3))
    return p.build(col)


def pond(col):
    p = Part("Pond")
    p.add("cone", "sea", (0, 0, 0.04), (1.9, 1.3, 0.08), seg=12, top=0.5)
    p.add("cone", "sky", (-0.2, -0.1, 0.085), (0.5, 0.2, 0.01), seg=8, top=0.5)
    rnd = random.Random(31)
    for k in range(14):
        a = k / 14 * math.tau
        p.add("ico", "stone" if k % 3 else "slate", (1.0 * math.cos(a), 0.68 * math.sin(a), 0.05), (0.22, 0.22, 0.16),
              jitter=0.02, seed=80 + k)
    # Lily pads on the water and bulrushes at the back: a pond, not a puddle.
    for (x, y) in ((0.35, 0.1), (-0.5, 0.25)):
        p.add("cone", "leaf", (x, y, 0.09), (0.26, 0.22, 0.02), seg=8, top=0.5)
    p.add("sphere", "rose", (0.38, 0.12, 0.12), (0.08, 0.08, 0.06), u=6, v=4)
    for k, (x, y, h) in enumerate(((-0.7, 0.45, 0.9), (-0.55, 0.55, 1.1), (-0.4, 0.6, 0.8), (0.6, 0.5, 1.0), (0.75, 0.4, 0.8))):
        p.add("cone", "fern", (x, y, h / 2), (0.04, 0.04, h), seg=4, top=0.4)
        p.add("cone", "bark", (x, y, h * 0.82), (0.08, 0.08, 0.2), seg=5, top=0.5)
        p.add("cone", "leaf", (x + 0.08, y, h * 0.35), (0.05, 0.03, h * 0.6), rot=(0, 15, 0), seg=3)
    return p.build(col)


def boots(col):
    p = Part("Boots")
    # A pair of tall rubber boots, one a step behind the other, toes forward: two L shapes.
    for (x, y) in ((0.18, -0.16), (-0.18, 0.16)):
        p.add("cone", "sea", (x, y, 0.44), (0.24, 0.24, 0.64), seg=4, top=0.6, rot=(0, 0, 45))
        p.add("cube", "sea", (x + 0.12, y, 0.1), (0.44, 0.22, 0.2))
        p.add("sphere", "sea", (x + 0.33, y, 0.1), (0.2, 0.22, 0.2), u=6, v=4)
        p.add("cube", "ink", (x + 0.12, y, 0.015), (0.54, 0.24, 0.03))
        p.add("cube", "paper", (x, y, 0.77), (0.3, 0.3, 0.05))
    return p.build(col)


def bucket(col, name="Bucket", body="sea", rim="paper", handle="slate"):
    p = Part(name)
    p.add("cone", body, (0, 0, 0.22), (0.46, 0.46, 0.44), seg=10, top=0.65)
    p.add("cone", rim, (0, 0, 0.44), (0.62, 0.62, 0.04), seg=10, top=0.5)
    p.add("cone", "ink", (0, 0, 0.44), (0.55, 0.55, 0.045), seg=10, top=0.5)
    arch(p, handle, (0, 0, 0.44), 0.3, 0.035, plane="yz")
    return p.build(col)


TARGETS = {
    "Cow": cow, "Pig": pig, "Hen": hen, "Sheep": sheep, "Horse": horse, "Duck": duck, "Tractor": tractor,
    "Scarecrow": scarecrow, "EggBasket": egg_basket, "MilkCan": milk_can, "Pitchfork": pitchfork, "Chick": chick,
    "Goat": goat, "Barn": barn, "Wheelbarrow": wheelbarrow, "Cabbage": cabbage, "WateringCan": watering_can,
    "Pond": pond, "Boots": boots, "Bucket": bucket,
}


# --- clutter -----------------------------------------------------------------------------

def fence(col):
    p = Part("Fence")
    # One section, 2 m along X: white posts with pointed tops and two rails.
    for x in (-1.0, 0.0, 1.0):
        p.add("cube", "paper", (x, 0, 0.45), (0.12, 0.12, 0.9))
        p.add("cone", "paper", (x, 0, 0.95), (0.17, 0.17, 0.12), seg=4, rot=(0, 0, 45))
    for z in (0.35, 0.7):
        p.add("cube", "bone", (0, 0.07, z), (2.1, 0.05, 0.12))
    return p.build(col)


def hay_bale(col):
    p = Part("HayBale")
    # A round bale lying on its side: sand with lemon ends and a spiral hint.
    p.add("cone", "sand", (0, 0, 0.5), (1.0, 1.0, 1.1), rot=(90, 0, 0), seg=10, top=0.5)
    for side in (-1, 1):
        p.add("cone", "lemon", (0, side * 0.55, 0.5), (0.8, 0.8, 0.02), rot=(90, 0, 0), seg=10, top=0.5)
        p.add("cone", "sand", (0, side * 0.56, 0.5), (0.4, 0.4, 0.02), rot=(90, 0, 0), seg=8, top=0.5)
    return p.build(col)


def hay_block(col):
    p = Part("HayBlock")
    p.add("cube", "lemon", (0, 0, 0.25), (0.9, 0.5, 0.5))
    for x in (-0.22, 0.22):
        p.add("cube", "bark", (x, 0, 0.25), (0.03, 0.52, 0.52))
    return p.build(col)


def pail(col):
    p = Part("Pail")
    # A wooden pail with iron hoops, unlike the blue bucket to find.
    p.add("cone", "clay", (0, 0, 0.2), (0.44, 0.44, 0.4), seg=8, top=0.58)
    for z in (0.08, 0.32):
        p.add("cone", "slate", (0, 0, z), (0.46 + z * 0.12, 0.46 + z * 0.12, 0.04), seg=8, top=0.5)
    p.add("cone", "lagoon", (0, 0, 0.39), (0.44, 0.44, 0.01), seg=8, top=0.5)
    return p.build(col)


def trough(col):
    p = Part("Trough")
    p.add("cube", "bark", (0, 0, 0.3), (1.8, 0.6, 0.4))
    p.add("cube", "lagoon", (0, 0, 0.49), (1.66, 0.46, 0.02))
    for x in (-0.75, 0.75):
        p.add("cube", "bark", (x, 0, 0.06), (0.1, 0.7, 0.12))
    return p.build(col)


def crate(col):
    p = Part("Crate")
    p.add("cube", "sand", (0, 0, 0.25), (0.7, 0.6, 0.5))
    for z in (0.08, 0.42):
        p.add("cube", "clay", (0, 0, z), (0.72, 0.62, 0.07))
    for x in (-0.33, 0.33):
        p.add("cube", "clay", (x, 0, 0.25), (0.07, 0.62, 0.5))
    return p.build(col)


def sack(col):
    p = Part("Sack")
    p.add("sphere", "cream", (0, 0, 0.3), (0.56, 0.46, 0.62), u=8, v=6)
    p.add("cone", "cream", (0, 0, 0.64), (0.22, 0.18, 0.18), seg=6, top=0.25)
    p.add("cone", "bark", (0, 0, 0.58), (0.2, 0.16, 0.05), seg=6, top=0.5)
    return p.build(col)


def bush(col):
    p = Part("Bush")
    p.add("ico", "fern", (0, 0, 0.35), (1.1, 0.9, 0.75), jitter=0.06, seed=3)
    p.add("ico", "jungle", (0.35, 0.2, 0.3), (0.7, 0.6, 0.55), jitter=0.04, seed=4)
    for (x, y, z) in ((-0.2, -0.38, 0.45), (0.25, -0.36, 0.3), (0.0, -0.4, 0.62)):
        p.add("sphere", "paper", (x, y, z), (0.1, 0.06, 0.1), u=5, v=4)
    return p.build(col)


def flowers(col):
    p = Part("Flowers")
    rnd = random.Random(7)
    for k in range(5):
        x, y = rnd.uniform(-0.3, 0.3), rnd.uniform(-0.2, 0.2)
        h = rnd.uniform(0.3, 0.5)
        p.add("cube", "leaf", (x, y, h / 2), (0.03, 0.03, h))
        p.add("sphere", ("lemon", "rose", "paper", "lilac", "hint")[k], (x, y, h), (0.14, 0.14, 0.08), u=5, v=3)
    p.add("ico", "leaf", (0, 0, 0.06), (0.6, 0.45, 0.14), seed=9)
    return p.build(col)


def apple_tree(col):
    p = Part("AppleTree")
    p.add("cone", "bark", (0, 0, 0.9), (0.45, 0.45, 1.8), seg=6, top=0.6)
    p.add("ico", "fern", (0, 0, 2.4), (2.2, 2.2, 1.8), jitter=0.12, seed=1)
    p.add("ico", "moss", (0.6, -0.4, 2.9), (1.2, 1.2, 1.0), jitter=0.08, seed=2)
    for (x, y, z) in ((0.7, -0.95, 2.1), (-0.8, -0.7, 2.5), (0.1, -1.05, 2.8), (-0.3, -0.9, 1.95)):
        p.add("sphere", "berry", (x, y, z), (0.2, 0.2, 0.2), u=6, v=4)
    return p.build(col)


def oak(col):
    # A round tree without fruit, for the levels where red or blue things are to be found.
    p = Part("Oak")
    p.add("cone", "bark", (0, 0, 0.9), (0.45, 0.45, 1.8), seg=6, top=0.6)
    p.add("ico", "fern", (0, 0, 2.4), (2.2, 2.2, 1.8), jitter=0.12, seed=5)
    p.add("ico", "moss", (0.6, -0.4, 2.9), (1.2, 1.2, 1.0), jitter=0.08, seed=6)
    p.add("ico", "jungle", (-0.6, 0.4, 2.1), (1.2, 1.2, 1.0), jitter=0.08, seed=7)
    return p.build(col)


def autumn_tree(col):
    p = Part("AutumnTree")
    p.add("cone", "bark", (0, 0, 0.9), (0.45, 0.45, 1.8), seg=6, top=0.6)
    p.add("ico", "hint", (0, 0, 2.4), (2.2, 2.2, 1.8), jitter=0.12, seed=1)
    p.add("ico", "lemon", (0.6, -0.4, 2.9), (1.2, 1.2, 1.0), jitter=0.08, seed=2)
    p.add("ico", "clay", (-0.6, 0.3, 2.1), (1.1, 1.1, 0.9), jitter=0.08, seed=3)
    return p.build(col)


def pine(col):
    return mm.tree_pine(col)[0]


def cart(col):
    p = Part("Cart")
    p.add("cube", "bark", (0, 0, 0.75), (1.6, 1.0, 0.1))
    for side in (-1, 1):
        p.add("cube", "clay", (0, side * 0.5, 0.92), (1.6, 0.06, 0.3))
        wheel(p, 0, side * 0.6, 0.5, 0.5, 0.1, tyre="bark", hub="clay", seg=10)
    for x in (-0.8, 0.8):
        p.add("cube", "clay", (x, 0, 0.92), (0.06, 1.0, 0.3))
    p.add("cube", "bark", (1.3, 0, 0.7), (1.2, 0.08, 0.08), rot=(0, 10, 0))
    return p.build(col)


def well(col):
    p = Part("Well")
    p.add("cone", "stone", (0, 0, 0.4), (1.2, 1.2, 0.8), seg=10, top=0.5)
    p.add("cone", "ink", (0, 0, 0.805), (1.0, 1.0, 0.01), seg=10, top=0.5)
    for x in (-0.55, 0.55):
        p.add("cube", "bark", (x, 0, 1.2), (0.1, 0.1, 1.6))
    p.add("cone", "clay", (0, 0, 2.15), (1.6, 1.1, 0.5), seg=4, rot=(0, 0, 45))
    p.add("cube", "bark", (0, 0, 1.55), (1.1, 0.06, 0.06))
    return p.build(col)


def log_pile(col):
    p = Part("LogPile")
    for (y, z) in ((-0.22, 0.12), (0.0, 0.12), (0.22, 0.12), (-0.11, 0.32), (0.11, 0.32), (0.0, 0.52)):
        p.add("cone", "bark", (0, y, z), (0.24, 0.24, 1.2), rot=(0, 90, 0), seg=6, top=0.5)
        for side in (-1, 1):
            p.add("cone", "cream", (side * 0.6, y, z), (0.18, 0.18, 0.02), rot=(0, 90, 0), seg=6, top=0.5)
    return p.build(col)


def pumpkin(col):
    p = Part("Pumpkin")
    for k in range(5):
        a = k / 5 * math.tau
        p.add("sphere", "hint", (0.1 * math.cos(a), 0.1 * math.sin(a), 0.2), (0.3, 0.3, 0.38), u=6, v=4)
    p.add("cone", "bark", (0, 0, 0.42), (0.07, 0.07, 0.14), seg=5, top=0.4)
    return p.build(col)


def sunflower(col):
    p = Part("Sunflower")
    p.add("cube", "leaf", (0, 0, 0.7), (0.05, 0.05, 1.4))
    p.add("sphere", "leaf", (0.12, 0, 0.7), (0.26, 0.04, 0.12), rot=(0, -25, 0), u=5, v=4)
    for k in range(8):
        a = k / 8 * 360
        r = math.radians(a)
        p.add("cone", "lemon", (0.16 * math.cos(r), -0.04, 1.45 + 0.16 * math.sin(r)), (0.1, 0.03, 0.22),
              rot=(90, a - 90, 0), seg=3)
    p.add("cone", "bark", (0, -0.06, 1.45), (0.22, 0.22, 0.05), rot=(90, 0, 0), seg=8, top=0.5)
    return p.build(col)


def veg_row(col):
    p = Part("VegRow")
    # A bed of dark soil with a row of young leafy plants (lettuce), low and round.
    p.add("cube", "bark", (0, 0, 0.06), (2.4, 0.6, 0.12))
    for k in range(5):
        x = -0.96 + 0.48 * k
        p.add("ico", "moss", (x, 0, 0.18), (0.3, 0.3, 0.16), jitter=0.02, seed=90 + k)
    return p.build(col)


def carrot_row(col):
    p = Part("CarrotRow")
    p.add("cube", "bark", (0, 0, 0.06), (2.4, 0.6, 0.12))
    for k in range(6):
        x = -1.0 + 0.4 * k
        p.add("cone", "hint", (x, 0, 0.14), (0.1, 0.1, 0.06), seg=5, top=0.5)
        for a in (-20, 20):
            p.add("cone", "fern", (x, 0, 0.3), (0.04, 0.04, 0.3), rot=(a, 0, 0), seg=3)
    return p.build(col)


def signpost(col):
    p = Part("Signpost")
    p.add("cube", "bark", (0, 0, 0.7), (0.1, 0.1, 1.4))
    p.add("cube", "cream", (0.15, -0.06, 1.2), (0.7, 0.04, 0.26))
    p.add("cone", "cream", (0.55, -0.06, 1.2), (0.2, 0.04, 0.2), rot=(0, 90, 0), seg=3)
    p.add("cube", "bark", (0.1, -0.09, 1.2), (0.4, 0.02, 0.05))
    return p.build(col)


def stall(col):
    p = Part("Stall")
    # A market stall: a counter, four posts and a striped awning.
    p.add("cube", "clay", (0, 0, 0.45), (2.4, 0.9, 0.9))
    p.add("cube", "bark", (0, 0, 0.93), (2.5, 1.0, 0.06))
    for x in (-1.18, 1.18):
        for y in (-0.42, 0.42):
            p.add("cube", "bark", (x, y, 1.2), (0.08, 0.08, 2.4))
    for k in range(6):
        x = -1.25 + 0.4167 * (k + 0.5)
        p.add("cube", "lemon" if k % 2 == 0 else "paper", (x, 0, 2.4), (0.42, 1.2, 0.06), rot=(-10, 0, 0))
    return p.build(col)


def pen(col):
    p = Part("Pen")
    # A low square pen of wooden rails, 2.4 m a side, open to the front.
    for (x, y, sx, sy) in ((0, 1.2, 2.4, 0.06), (-1.2, 0, 0.06, 2.4), (1.2, 0, 0.06, 2.4)):
        for z in (0.25, 0.55):
            p.add("cube", "clay", (x, y, z), (sx, sy, 0.08))
    for (x, y) in ((-1.2, -1.2), (1.2, -1.2), (-1.2, 1.2), (1.2, 1.2), (0, 1.2)):
        p.add("cube", "bark", (x, y, 0.35), (0.1, 0.1, 0.7))
    return p.build(col)


def bunting(col):
    p = Part("Bunting")
    p.add("cube", "ink", (0, 0, 0), (4.0, 0.02, 0.02))
    for k in range(9):
        x = -1.8 + 0.45 * k
        p.add("cone", ("berry", "lemon", "sky", "paper", "moss")[k % 5], (x, 0, -0.14), (0.3, 0.02, 0.28), rot=(0, 180, 0), seg=3)
    return p.build(col)


def bench(col):
    p = Part("Bench")
    p.add("cube", "clay", (0, 0, 0.45), (1.6, 0.45, 0.08))
    p.add("cube", "clay", (0, 0.2, 0.75), (1.6, 0.06, 0.35))
    for x in (-0.7, 0.7):
        p.add("cube", "bark", (x, 0, 0.22), (0.08, 0.4, 0.45))
    return p.build(col)


def produce_crate(col, name, fill, size=0.22, count=6):
    p = Part(name)
    p.add("cube", "sand", (0, 0, 0.2), (0.8, 0.55, 0.4))
    for x in (-0.38, 0.38):
        p.add("cube", "clay", (x, 0, 0.2), (0.06, 0.57, 0.42))
    p.add("cube", "clay", (0, -0.26, 0.12), (0.8, 0.04, 0.08))
    for k in range(count):
        x = -0.24 + 0.24 * (k % 3)
        y = -0.1 + 0.2 * (k // 3)
        p.add("ico", fill, (x, y, 0.42), (size, size, size * 0.9), seed=k)
    return p.build(col)


def fountain(col):
    p = Part("Fountain")
    p.add("cone", "stone", (0, 0, 0.25), (2.4, 2.4, 0.5), seg=12, top=0.5)
    p.add("cone", "sky", (0, 0, 0.5), (2.1, 2.1, 0.02), seg=12, top=0.5)
    p.add("cone", "stone", (0, 0, 0.9), (0.3, 0.3, 1.0), seg=8, top=0.5)
    p.add("cone", "stone", (0, 0, 1.4), (1.0, 1.0, 0.16), seg=10, top=0.7)
    p.add("sphere", "sky", (0, 0, 1.6), (0.3, 0.3, 0.4), u=6, v=4)
    return p.build(col)


def lantern(col):
    p = Part("Lantern")
    p.add("cube", "ink", (0, 0, 0.04), (0.3, 0.3, 0.08))
    p.add("cone", "lemon", (0, 0, 0.25), (0.24, 0.24, 0.34), seg=6, top=0.5)
    for a in (0, 60, 120):
        p.add("cube", "ink", (0, 0, 0.25), (0.26, 0.03, 0.36), rot=(0, 0, a))
    p.add("cone", "ink", (0, 0, 0.5), (0.34, 0.34, 0.16), seg=6, top=0.1)
    p.add("cube", "ink", (0, 0, 0.62), (0.03, 0.03, 0.12))
    return p.build(col)


def ladder(col):
    p = Part("Ladder")
    for x in (-0.3, 0.3):
        p.add("cube", "sand", (x, 0, 1.6), (0.08, 0.08, 3.2))
    for k in range(8):
        p.add("cube", "sand", (0, 0, 0.3 + 0.38 * k), (0.6, 0.06, 0.06))
    return p.build(col)


def rock(col):
    p = Part("Rock")
    p.add("ico", "stone", (0, 0, 0.25), (0.9, 0.7, 0.55), jitter=0.06, seed=13)
    p.add("ico", "slate", (0.3, 0.1, 0.15), (0.45, 0.4, 0.3), jitter=0.03, seed=14)
    return p.build(col)


CLUTTER = {
    "Fence": fence, "HayBale": hay_bale, "HayBlock": hay_block, "Pail": pail, "Trough": trough, "Crate": crate,
    "Sack": sack, "Bush": bush, "Flowers": flowers, "AppleTree": apple_tree, "Oak": oak, "AutumnTree": autumn_tree, "Pine": pine,
    "Cart": cart, "Well": well, "LogPile": log_pile, "Pumpkin": pumpkin, "Sunflower": sunflower, "VegRow": veg_row,
    "CarrotRow": carrot_row, "Signpost": signpost, "Stall": stall, "Pen": pen, "Bunting": bunting, "Bench": bench,
    "Rock": rock, "Fountain": fountain, "Lantern": lantern, "Ladder": ladder,
    "AppleCrate": lambda c: produce_crate(c, "AppleCrate", "berry"),
    "PotatoCrate": lambda c: produce_crate(c, "PotatoCrate", "sand", 0.2),
    "OnionCrate": lambda c: produce_crate(c, "OnionCrate", "lilac", 0.2),
}


# --- props that open ----------------------------------------------------------------------
# Each returns [root, moving parts...]; the moving parts keep one "Open" action (two doors
# share it on an NLA track of that name, as make_models' cupboard does).

def _swing_doors(col, root, prefix, width, height, z, y, colour, trim, degrees=160):
    doors = []
    for name, side in ((prefix + "DoorLeft", -1), (prefix + "DoorRight", 1)):
        door = Part(name)
        # Pivot on the outer edge: each door's inner edge swings toward the camera.
        door.add("cube", colour, (-side * width / 4, -0.03, 0.0), (width / 2 - 0.02, 0.06, height))
        # A frame and a cross brace in the trim colour, as barn doors have.
        for dz in (-height / 2 + 0.06, height / 2 - 0.06):
            door.add("cube", trim, (-side * width / 4, -0.07, dz), (width / 2 - 0.04, 0.03, 0.08))
        for dx in (-width / 4 + 0.04, width / 4 - 0.04):
            door.add("cube", trim, (-side * width / 4 + dx, -0.07, 0.0), (0.08, 0.03, height - 0.04))
        diagonal = math.degrees(math.atan2(height - 0.16, width / 2 - 0.12))
        for a in (diagonal, -diagonal):
            door.add("cube", trim, (-side * width / 4, -0.075, 0.0), (math.hypot(height, width / 2) - 0.2, 0.03, 0.07),
                     rot=(0, a, 0))
        door.add("sphere", "hint", (-side * (width / 2 - 0.14), -0.1, 0.0), (0.1, 0.1, 0.1), u=6, v=4)
        obj = door.build(col, parent=root, location=(side * width / 2, y, z))
        action = mm.keyframes(obj, name + "Open", "rotation_euler", 2, [(0.0, 0.0), (0.6, math.radians(side * degrees))])
        track = obj.animation_data.nla_tracks.new()
        track.name = "Open"
        track.strips.new("Open", 1, action)
        obj.animation_data.action = None
        doors.append(obj)
    return doors


def stall(col, name, slide):
    """A stall of planks with a roof, 2.8 m wide and 2.2 m deep, shut by one big door that
    slides sideways along the front (`slide` -1 to the left, 1 to the right) and so never
    stands in the way of what is inside."""
    body = Part(name)
    w, d, h = 2.8, 2.2, 2.3
    body.add("cube", "clay", (0, 0, 0.02), (w, d, 0.04))
    body.add("cube", "bark", (0, d / 2 - 0.05, h / 2), (w, 0.1, h))
    for x in (-w / 2, w / 2):
        body.add("cube", "bark", (x, 0, h / 2), (0.12, d, h))
        body.add("cube", "clay", (x, -d / 2 + 0.05, h / 2), (0.18, 0.14, h + 0.1))
    body.add("cube", "clay", (0, -d / 2 + 0.05, h + 0.05), (w + 0.2, 0.14, 0.18))
    body.add("cube", "slate", (0, 0, h + 0.18), (w + 0.3, d + 0.2, 0.1))
    body.add("cube", "lemon", (0, 0.2, 0.08), (w - 0.3, d - 0.6, 0.1))
    # The rail the door hangs from, long enough for it to slide clear.
    body.add("cube", "ink", (slide * w / 2, -d / 2 - 0.12, h + 0.02), (2 * w + 0.2, 0.06, 0.08))
    root = body.build(col)
    door = Part(name + "Door")
    dw, dh = w - 0.1, h - 0.14
    door.add("cube", "clay", (0, 0, 0), (dw, 0.08, dh))
    for dz in (-dh / 2 + 0.07, dh / 2 - 0.07):
        door.add("cube", "paper", (0, -0.05, dz), (dw, 0.03, 0.1))
    for dx in (-dw / 2 + 0.05, dw / 2 - 0.05):
        door.add("cube", "paper", (dx, -0.05, 0), (0.1, 0.03, dh))
    diagonal = math.degrees(math.atan2(dh - 0.2, dw - 0.2))
    for a in (diagonal, -diagonal):
        door.add("cube", "paper", (0, -0.055, 0), (math.hypot(dw, dh) - 0.3, 0.03, 0.09), rot=(0, a, 0))
    door.add("cube", "ink", (-slide * (dw / 2 - 0.25), -0.08, 0), (0.08, 0.06, 0.5))
    z = dh / 2 + 0.06
    door_obj = door.build(col, parent=root, location=(0, -d / 2 - 0.08, z))
    mm.keyframes(door_obj, "Open", "location", 0, [(0.0, 0.0), (0.8, slide * (w + 0.05))])
    return [root, door_obj]


def hen_house(col):
    """A little house on legs with a red roof and a door that swings open on its left."""
    body = Part("HenHouse")
    w, d, h, z0 = 1.5, 1.1, 1.05, 0.5
    for x in (-w / 2 + 0.08, w / 2 - 0.08):
        for y in (-d / 2 + 0.08, d / 2 - 0.08):
            body.add("cube", "bark", (x, y, z0 / 2), (0.1, 0.1, z0))
    body.add("cube", "cream", (0, 0, z0 + 0.03), (w, d, 0.06))
    body.add("cube", "cream", (0, d / 2 - 0.03, z0 + h / 2), (w, 0.06, h))
    for x in (-w / 2 + 0.03, w / 2 - 0.03):
        body.add("cube", "cream", (x, 0, z0 + h / 2), (0.06, d, h))
    body.add("cube", "lemon", (0, 0.05, z0 + 0.08), (w - 0.2, d - 0.2, 0.06))
    prism(body, "berry", [(-w / 2 - 0.12, z0 + h), (w / 2 + 0.12, z0 + h), (0, z0 + h + 0.6)], d + 0.2)
    # A ramp for the hens up to the door.
    body.add("cube", "bark", (0.3, -d / 2 - 0.35, z0 / 2), (0.36, 0.9, 0.05), rot=(-35, 0, 0))
    root = body.build(col)
    door = Part("HenHouseDoor")
    # Pivot on the left edge of the front.
    door.add("cube", "clay", (w / 2, -0.03, h / 2), (w - 0.04, 0.06, h - 0.04))
    door.add("cube", "paper", (w / 2, -0.07, h / 2), (w - 0.3, 0.03, 0.08))
    door.add("cone", "ink", (w / 2, -0.07, h * 0.72), (0.3, 0.3, 0.03), rot=(90, 0, 0), seg=8, top=0.5)
    door.add("sphere", "hint", (w - 0.15, -0.1, h / 2), (0.1, 0.1, 0.1), u=6, v=4)
    door_obj = door.build(col, parent=root, location=(-w / 2, -d / 2, z0))
    # Folded right back against the side, so the door never stands between the camera and
    # what is inside.
    mm.keyframes(door_obj, "Open", "rotation_euler", 2, [(0.0, 0.0), (0.7, math.radians(-165))])
    return [root, door_obj]


def feed_chest(col):
    """A wooden feed box with a lid; its front drops open on a hinge at the bottom, so what
    sits in it shows to the front."""
    body = Part("FeedChest")
    w, d, h = 1.4, 0.9, 0.75
    body.add("cube", "clay", (0, 0, 0.03), (w, d, 0.06))
    body.add("cube", "clay", (0, d / 2 - 0.03, h / 2), (w, 0.06, h))
    for x in (-w / 2 + 0.03, w / 2 - 0.03):
        body.add("cube", "clay", (x, 0, h / 2), (0.06, d, h))
    body.add("cube", "lemon", (0, 0.05, 0.07), (w - 0.14, d - 0.2, 0.03))
    body.add("cube", "bark", (0, 0, h + 0.05), (w + 0.06, d + 0.06, 0.1))
    for x in (-w / 2 + 0.25, w / 2 - 0.25):
        body.add("cube", "hint", (x, 0, h + 0.06), (0.1, d + 0.08, 0.12))
    root = body.build(col)
    front = Part("FeedChestFront")
    # Pivot on the bottom front edge: the panel's top falls toward the camera.
    front.add("cube", "clay", (0, -0.03, h / 2), (w, 0.06, h - 0.02))
    for x in (-w / 2 + 0.25, w / 2 - 0.25):
        front.add("cube", "bark", (x, -0.07, h / 2), (0.1, 0.03, h - 0.02))
    front.add("cube", "hint", (0, -0.09, h - 0.12), (0.2, 0.05, 0.12))
    front_obj = front.build(col, parent=root, location=(0, -d / 2, 0.0))
    mm.keyframes(front_obj, "Open", "rotation_euler", 0, [(0.0, 0.0), (0.5, math.radians(88))])
    return [root, front_obj]


def barn_cupboard(col):
    """A tall cupboard of the barn with two shelves and two doors."""
    body = Part("BarnCupboard")
    w, d, h = 1.6, 0.7, 2.0
    body.add("cube", "bark", (0, d / 2 - 0.03, h / 2), (w, 0.06, h))
    for x in (-w / 2 + 0.03, w / 2 - 0.03):
        body.add("cube", "bark", (x, 0, h / 2), (0.06, d, h))
    for z in (0.03, 0.95, h - 0.03):
        body.add("cube", "clay", (0, 0, z), (w, d, 0.06))
    body.add("cube", "lagoon", (0, 0, h + 0.08), (w + 0.12, d + 0.1, 0.1))
    root = body.build(col)
    return [root] + _swing_doors(col, root, "Cupboard", w - 0.06, h - 0.08, h / 2, -d / 2, "lagoon", "paper")


PROPS = {"StallLeft": lambda c: stall(c, "StallLeft", -1), "StallRight": lambda c: stall(c, "StallRight", 1),
         "HenHouse": hen_house, "FeedChest": feed_chest, "BarnCupboard": barn_cupboard}


# --- places ------------------------------------------------------------------------------

def _horizon(p, rnd, radius, count, colours=("fern", "moss", "jungle")):
    """Rolling hills and woods all round, so every heading of the camera shows country."""
    for k in range(count):
        a = k / count * math.tau + rnd.uniform(-0.1, 0.1)
        r = radius + rnd.uniform(-2, 2)
        x, y = r * math.sin(a), r * math.cos(a)
        s = rnd.uniform(9, 14)
        p.add("ico", colours[k % len(colours)], (x, y, -1.0), (s, s, rnd.uniform(4, 7)), jitter=0.3, seed=200 + k)


def _house(p, x, y, heading, wall="bone", roof="clay", w=3.6, d=3.0, h=2.6):
    rot = (0, 0, heading)
    a = math.radians(heading)
    fx, fy = math.sin(a), -math.cos(a)  # the front faces -Y before turning
    p.add("cube", wall, (x, y, h / 2), (w, d, h), rot=rot)
    p.add("cone", roof, (x, y, h + 0.8), (w * 1.45, d * 1.45, 1.6), rot=(0, 0, heading + 45), seg=4)
    p.add("cube", "bark", (x + fx * d / 2, y + fy * d / 2, 0.85), (0.8, 0.08, 1.7), rot=rot)
    for off in (-1.1, 1.1):
        ox, oy = math.cos(a) * off, math.sin(a) * off
        p.add("cube", "sky", (x + fx * d / 2 + ox, y + fy * d / 2 + oy, 1.6), (0.7, 0.08, 0.6), rot=rot)
    p.add("cube", "slate", (x + math.cos(a) * 0.9, y + math.sin(a) * 0.9, h + 1.3), (0.35, 0.35, 0.9), rot=rot)


def _big_barn(p, x0, y0, k=1.0):
    """The big red barn of the farm, its doors to -Y, the middle of its floor at (x0, y0),
    `k` times its size."""
    def add(shape, colour, loc, scale, **kw):
        x, y, z = loc
        p.add(shape, colour, (x0 + (x - x0) * k, y0 + (y - y0) * k, z * k), tuple(v * k for v in scale), **kw)

    add("cube", "berry", (x0, y0, 2.2), (8.0, 5.0, 4.4))
    for side in (-1, 1):
        add("cube", "slate", (x0 + side * 2.05, y0, 5.0), (2.6, 5.4, 0.2), rot=(0, side * 55, 0))
        add("cube", "slate", (x0 + side * 0.75, y0, 6.45), (1.9, 5.4, 0.2), rot=(0, side * 18, 0))
    add("cube", "berry", (x0, y0 - 2.44, 5.3), (5.4, 0.08, 1.8))
    add("cone", "berry", (x0, y0 - 2.44, 6.5), (4.6, 0.08, 1.2), seg=4, top=0.0, rot=(90, 0, 0))
    add("cube", "paper", (x0, y0 - 2.54, 1.6), (3.2, 0.1, 3.2))
    add("cube", "bark", (x0, y0 - 2.57, 1.55), (2.9, 0.1, 3.0))
    for a in (45, -45):
        add("cube", "paper", (x0, y0 - 2.60, 1.55), (4.0, 0.06, 0.2), rot=(0, a, 0))
    add("cube", "paper", (x0, y0 - 2.54, 4.7), (1.4, 0.1, 1.1))
    add("cube", "ink", (x0, y0 - 2.58, 4.7), (1.1, 0.1, 0.85))


def farmyard(col):
    """The farmyard: a trodden yard of sand in a meadow, a big red barn behind it, the
    farmhouse on the left, a silo and a windmill on the right, a pond of grass behind the
    camera and hills all round."""
    p = Part("Farmyard")
    rnd = random.Random(61)
    p.add("cone", "moss", (0, 0, -0.05), (120, 120, 0.1), seg=16, top=0.5)
    # The yard and the path stand a little proud of the meadow, so no two faces share a plane.
    p.add("cone", "sand", (0, 4.0, 0.0), (17, 14, 0.02), seg=14, top=0.5)
    p.add("cube", "sand", (0, -9, 0.0), (2.4, 10, 0.016))
    # Everything tall stands beyond the camera's orbit (12 m round the yard's middle).
    _big_barn(p, 0, 20.0, 1.15)
    # The farmhouse on the left, the silo and a windmill on the right.
    _house(p, -15.5, 9.5, 30, wall="cream", roof="clay", w=5.0, d=4.0, h=3.2)
    p.add("cone", "tile", (11.5, 16.5, 3.5), (3.0, 3.0, 7.0), seg=10, top=0.5)
    p.add("sphere", "slate", (11.5, 16.5, 7.0), (3.0, 3.0, 2.2), u=10, v=5)
    for z in (1.5, 3.5, 5.5):
        p.add("cone", "stone", (11.5, 16.5, z), (3.05, 3.05, 0.12), seg=10, top=0.5)
    p.add("cone", "bone", (14.8, 4.0, 2.5), (1.6, 1.6, 5.0), seg=6, top=0.3)
    p.add("cone", "clay", (14.8, 4.0, 5.4), (1.2, 1.2, 1.0), seg=6, top=0.0)
    for k in range(4):
        p.add("cube", "paper", (14.5, 3.3, 4.7), (0.35, 0.06, 4.6), rot=(0, 45 + 90 * k, 0))
    # More houses and barns far off, behind the camera and to the sides.
    _house(p, -6.0, -16.0, 170, wall="bone", roof="berry")
    _house(p, 8.0, -15.0, 200, wall="rose", roof="slate")
    _house(p, -18.0, -4.0, 100, wall="sky", roof="clay")
    _house(p, 18.0, -6.0, 250, wall="bone", roof="lagoon")
    _horizon(p, rnd, 40, 14)
    return p.build(col)


def fields(col):
    """Fields and gardens: a meadow crossed by sand paths, a ploughed field and a field of
    wheat at the back, a farmhouse on the left, a windmill and hills all round."""
    p = Part("Fields")
    rnd = random.Random(64)
    p.add("cone", "moss", (0, 0, -0.05), (120, 120, 0.1), seg=16, top=0.5)
    p.add("cube", "sand", (0, 3.0, 0.0), (30, 2.0, 0.016))
    p.add("cube", "sand", (-1.0, -6, 0.0), (2.0, 24, 0.016))
    # The ploughed field on the right: furrows of dark soil.
    for k in range(7):
        p.add("cube", "bark" if k % 2 == 0 else "clay", (6.5, 8.0 + 1.0 * k, 0.02), (9.0, 1.0, 0.06 + 0.04 * (k % 2)))
    # The wheat at the back: a block of golden stalks with a ragged top.
    p.add("cube", "lemon", (-2.0, 12.0, 0.4), (9.0, 5.0, 0.8))
    for k in range(16):
        x = -6.2 + 8.4 * k / 15
        p.add("cone", "sand", (x, 9.55, 0.9), (0.5, 0.3, 0.4), seg=4)
    _house(p, -15.5, 12.0, 20, wall="cream", roof="clay", w=5.0, d=4.0, h=3.2)
    p.add("cone", "bone", (13.0, 17.0, 3.0), (2.0, 2.0, 6.0), seg=6, top=0.3)
    p.add("cone", "clay", (13.0, 17.0, 6.5), (1.6, 1.6, 1.2), seg=6, top=0.0)
    for k in range(4):
        p.add("cube", "paper", (12.7, 16.1, 5.6), (0.4, 0.06, 5.4), rot=(0, 45 + 90 * k, 0))
    _house(p, 6.0, -16.0, 190, wall="bone", roof="slate")
    _house(p, -16.0, -8.0, 110, wall="rose", roof="clay")
    _horizon(p, rnd, 40, 14)
    return p.build(col)


def market_square(col):
    """Market day in the village square: cobbles of sand and cream, houses all round with
    their doors and windows to the square, trees between them and hills beyond."""
    p = Part("MarketSquare")
    rnd = random.Random(63)
    p.add("cone", "moss", (0, 0, -0.05), (120, 120, 0.1), seg=16, top=0.5)
    p.add("cone", "sand", (0, 4.4, 0.0), (34, 34, 0.02), seg=16, top=0.5)
    p.add("cone", "cream", (0, 3.0, 0.0), (12, 9, 0.03), seg=14, top=0.5)
    for k in range(12):
        a = k / 12 * math.tau + 0.26
        # Beyond the camera's orbit (12.5 m round the square's middle).
        r = 16.5 + rnd.uniform(-0.5, 0.5)
        x, y = r * math.sin(a), 4.4 + r * math.cos(a)
        wall = ("bone", "cream", "rose", "sky", "moss", "paper")[k % 6]
        roof = ("clay", "berry", "slate", "lagoon", "bark", "clay")[k % 6]
        _house(p, x, y, -math.degrees(a), wall=wall, roof=roof, w=4.0 + rnd.uniform(0, 1), d=3.2,
               h=2.8 + rnd.uniform(0, 1.2))
    _horizon(p, rnd, 42, 12)
    return p.build(col)


def barn_inside(col):
    """Inside the barn, closed all round so every turn stays in it: a plank floor strewn
    with straw, plank walls with posts and windows, a hay loft along the left wall, beams
    under the roof and the big doors behind the camera."""
    p = Part("BarnInside")
    half, height = 9.0, 6.4
    p.add("cube", "sand", (0, 0, -0.05), (2 * half + 0.4, 2 * half + 0.4, 0.1))
    for k in range(-4, 5):
        p.add("cube", "clay", (k * 2.0, 0, 0.002), (0.05, 2 * half, 0.004))
    rnd = random.Random(62)
    for k in range(9):
        x, y = rnd.uniform(-7, 7), rnd.uniform(-6, 7)
        p.add("cone", "lemon", (x, y, 0.01), (rnd.uniform(1.2, 2.2), rnd.uniform(0.8, 1.6), 0.02), seg=7, top=0.5)
    walls = ((0, half, 2 * half, 0.2), (0, -half, 2 * half, 0.2), (-half, 0, 0.2, 2 * half), (half, 0, 0.2, 2 * half))
    for (x, y, sx, sy) in walls:
        p.add("cube", "clay", (x, y, height / 2), (sx + 0.2, sy + 0.2, height))
        inner = (x - 0.12 * (x > 0) + 0.12 * (x < 0), y - 0.12 * (y > 0) + 0.12 * (y < 0))
        p.add("cube", "bark", (inner[0], inner[1], 1.2), (max(sx - 0.4, 0.05), max(sy - 0.4, 0.05), 2.4))
    # Posts along the walls and beams across under the roof.
    for k in range(-3, 4):
        for y in (half - 0.3, -half + 0.3):
            # No posts in front of the big doors.
            if y < 0 and abs(k) < 2:
                continue
            p.add("cube", "bark", (k * 2.6, y, height / 2), (0.3, 0.3, height))
        p.add("cube", "bark", (k * 2.6, 0, height - 0.4), (0.26, 2 * half, 0.3))
    p.add("cube", "clay", (0, 0, height + 0.1), (2 * half + 0.4, 2 * half + 0.4, 0.2))
    p.add("cube", "bark", (0, 0, height - 0.1), (0.3, 2 * half, 0.3))
    # Windows of sky on the side walls.
    for y in (-3.0, 3.0):
        for x in (-half + 0.13, half - 0.13):
            p.add("cube", "paper", (x, y, 3.4), (0.06, 1.7, 1.3))
            p.add("cube", "sky", (x - 0.02 * (1 if x > 0 else -1), y, 3.4), (0.06, 1.4, 1.0))
    # The hay loft in the back left corner: a platform on posts with hay on it, out of the
    # camera's orbit.
    p.add("cube", "clay", (-7.1, 6.4, 3.2), (3.6, 4.8, 0.2))
    for y in (4.2, 8.3):
        p.add("cube", "bark", (-5.4, y, 1.6), (0.24, 0.24, 3.2))
    for k in range(2):
        p.add("cube", "lemon", (-7.4, 5.2 + 2.0 * k, 3.65), (2.4, 1.8, 0.7))
    # The big doors behind the camera, shut, with their white cross braces.
    # (in front of the plank wall, each face a little apart so none shares a plane).
    p.add("cube", "paper", (0, -half + 0.2, 2.0), (5.0, 0.06, 4.0))
    p.add("cube", "berry", (0, -half + 0.25, 2.0), (4.6, 0.06, 3.6))
    p.add("cube", "paper", (0, -half + 0.29, 2.0), (0.12, 0.04, 3.6))
    for sx in (-1, 1):
        for a in (52, -52):
            p.add("cube", "paper", (sx * 1.15, -half + 0.3, 2.0), (2.9, 0.05, 0.2), rot=(0, a, 0))
    return p.build(col)


def farm(col):
    """A small farm for the two pictures of the seasons: a yard in a meadow before the big
    barn, the farmhouse to the left, hills all round (the trees that turn are clutter)."""
    p = Part("Farm")
    rnd = random.Random(65)
    p.add("cone", "moss", (0, 0, -0.05), (80, 80, 0.1), seg=12, top=0.5)
    p.add("cone", "sand", (0, 4.0, 0.0), (11, 10, 0.02), seg=12, top=0.5)
    # Beyond the camera's orbit (13 m round the yard's middle).
    _big_barn(p, 0.5, 22.0, 1.2)
    _house(p, -14.5, 15.0, 25, wall="cream", roof="clay", w=4.4, d=3.6, h=3.0)
    _horizon(p, rnd, 32, 9)
    return p.build(col)


PLACES = {"BarnInside": barn_inside, "Farm": farm, "Farmyard": farmyard, "Fields": fields, "MarketSquare": market_square}
