"""Stage 1's models (foods, a kitchen, a market stall): the findable foods and the clutter
around them, built from the primitives of tools/models/make_models.py in its palette.

Each builder makes one object with its origin at the middle of its base, so it stands on
whatever surface the level puts it on. Foods are drawn larger than life (a child spots an
apple at a glance) and with exaggerated outlines: the banana's curve, the carrot's taper,
the drumstick's bone, the fish's tail, so each stays nameable drawn solid black.

A cone's `top` is its top radius where its base radius is 0.5 (0.5 makes a cylinder)."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "models"))
import make_models as mm  # noqa: E402

Part = mm.Part


# --- foods (targets) -------------------------------------------------------------------

def apple(col):
    return mm.apple(col)[0]


def pear(col):
    return mm.pear(col)[0]


def grapes(col):
    return mm.grapes(col)[0]


def banana(col):
    p = Part("Banana")
    # A bunch of three curved fingers, each a tube of tapering pieces along an arc, joined at
    # a brown stalk; the tips are brown too.
    for k, dy in enumerate((-0.1, 0.0, 0.1)):
        pts = []
        for i in range(9):
            a = math.radians(-62 + 124 * i / 8)
            pts.append((0.4 * math.sin(a), 0.1 + 0.4 * (1 - math.cos(a)) + 0.05 * k))
        for i in range(8):
            (x0, z0), (x1, z1) = pts[i], pts[i + 1]
            t = (i + 0.5) / 8
            r = 0.085 * (1 - 0.55 * abs(2 * t - 1) ** 2)
            length = math.hypot(x1 - x0, z1 - z0)
            theta = math.degrees(math.atan2(x1 - x0, z1 - z0))
            p.add("cone", "lemon", ((x0 + x1) / 2, dy, (z0 + z1) / 2), (2 * r, 2 * r * 1.1, length * 1.25),
                  rot=(0, theta, 0), seg=6, top=0.5)
        for (x, z), ang in ((pts[0], -62), (pts[-1], 62)):
            p.add("cone", "bark", (x, dy, z), (0.07, 0.07, 0.08), rot=(0, ang + 180 if ang < 0 else ang, 0), seg=5, top=0.3)
    p.add("cone", "bark", (-0.4, 0, 0.36), (0.1, 0.26, 0.12), rot=(0, -30, 0), seg=5, top=0.5)
    return p.build(col)


def carrot(col):
    p = Part("Carrot")
    # Lying on its side: a long orange taper with a green leafy top.
    p.add("cone", "hint", (0.0, 0, 0.1), (0.2, 0.2, 0.62), rot=(0, 90, 0), seg=8)
    for x in (-0.15, -0.02, 0.11):
        r = 0.1 * (0.31 - x) / 0.62
        p.add("cube", "clay", (x, 0, 0.1), (0.012, 2.04 * r, 2.04 * r), rot=(45, 0, 0))
    for k, a in enumerate((-35, 0, 35)):
        p.add("cone", "fern" if k != 1 else "leaf", (-0.42, 0.08 * math.sin(math.radians(a)), 0.14 + 0.04 * math.cos(math.radians(a))),
              (0.07, 0.12, 0.34), rot=(a, -75, 0), seg=4)
    return p.build(col)


def broccoli(col):
    p = Part("Broccoli")
    p.add("cone", "moss", (0, 0, 0.14), (0.16, 0.16, 0.28), seg=7, top=0.35)
    p.add("ico", "jungle", (0, 0, 0.36), (0.42, 0.42, 0.3), jitter=0.02, seed=4)
    rnd = random.Random(9)
    for k in range(6):
        a = k / 6 * math.tau
        p.add("ico", "fern", (0.15 * math.cos(a), 0.15 * math.sin(a), 0.42 + rnd.uniform(0, 0.04)), (0.2, 0.2, 0.18),
              jitter=0.015, seed=10 + k)
    p.add("ico", "fern", (0, 0, 0.5), (0.22, 0.22, 0.2), jitter=0.015, seed=20)
    return p.build(col)


def rice(col):
    p = Part("Rice")
    # A bowl heaped with white rice: the dome reads even where bowls stand around.
    p.add("cone", "sea", (0, 0, 0.1), (0.3, 0.3, 0.2), seg=12, top=0.775)
    p.add("cone", "tile", (0, 0, 0.205), (0.46, 0.46, 0.02), seg=12, top=0.5)
    p.add("sphere", "paper", (0, 0, 0.21), (0.44, 0.44, 0.3), u=12, v=6)
    p.add("cone", "sea", (0, 0, 0.01), (0.2, 0.2, 0.02), seg=10, top=0.5)
    return p.build(col)


def corn(col):
    p = Part("Corn")
    # An ear lying down: a lemon cob of knobbly rows, green husk leaves at one end.
    p.add("sphere", "lemon", (0, 0, 0.13), (0.62, 0.24, 0.24), u=10, v=7)
    for i in range(5):
        x = -0.22 + 0.11 * i
        p.add("sphere", "hint", (x, 0, 0.245), (0.08, 0.12, 0.03), u=6, v=4)
    for k, a in enumerate((-30, 30, 0)):
        p.add("cone", "leaf" if k == 2 else "fern", (-0.28, 0.07 * math.sin(math.radians(a)), 0.14),
              (0.2, 0.26, 0.5), rot=(a, -90, 0), seg=4)
    return p.build(col)


def chicken(col):
    p = Part("Chicken")
    # A drumstick: a plump browned end and a bone with a knob.
    p.add("sphere", "clay", (0.1, 0, 0.15), (0.42, 0.3, 0.28), u=10, v=7)
    p.add("sphere", "hint", (0.16, -0.02, 0.2), (0.3, 0.22, 0.16), u=8, v=5)
    p.add("cone", "bone", (-0.2, 0, 0.12), (0.08, 0.08, 0.3), rot=(0, 90, 0), seg=6, top=0.5)
    p.add("sphere", "paper", (-0.37, 0.04, 0.12), (0.1, 0.1, 0.1), u=6, v=4)
    p.add("sphere", "paper", (-0.37, -0.04, 0.12), (0.1, 0.1, 0.1), u=6, v=4)
    return p.build(col)


def mackerel(col):
    p = Part("Mackerel")
    # A fish on its side: a long body, a forked tail, striped blue back, pale belly.
    p.add("sphere", "stone", (0, 0, 0.11), (0.7, 0.16, 0.22), u=10, v=6)
    p.add("sphere", "paper", (0.02, 0, 0.07), (0.6, 0.14, 0.12), u=10, v=5)
    # Stripes on the back that keep inside the body's outline, so the silhouette stays a fish.
    for i in range(4):
        p.add("cube", "sea", (-0.2 + 0.12 * i, 0, 0.165), (0.05, 0.14, 0.07), rot=(0, 20, 0))
    p.add("cone", "sea", (-0.42, 0, 0.16), (0.08, 0.2, 0.18), rot=(0, -90, 0), seg=3)
    p.add("cone", "sea", (-0.42, 0, 0.06), (0.08, 0.2, 0.18), rot=(0, -120, 0), seg=3)
    p.add("cone", "sea", (0.0, 0, 0.24), (0.18, 0.03, 0.1), seg=3)
    mm.eyes(p, 0.27, 0.06, 0.13, 0.03)
    return p.build(col)


def milk(col):
    p = Part("Milk")
    # A milk carton: white box, gabled top, a sky-blue band.
    p.add("cube", "paper", (0, 0, 0.25), (0.26, 0.26, 0.5))
    p.add("cube", "sky", (0, 0, 0.22), (0.27, 0.27, 0.16))
    p.add("cube", "paper", (0, 0, 0.53), (0.26, 0.19, 0.19), rot=(45, 0, 0))
    p.add("cube", "sky", (0, 0, 0.65), (0.26, 0.04, 0.06))
    p.add("sphere", "sea", (0.0, -0.135, 0.22), (0.1, 0.01, 0.1), u=8, v=4)
    return p.build(col)


def cheese(col):
    p = Part("Cheese")
    # A wedge: a triangular prism with round holes.
    p.add("cone", "lemon", (0, 0, 0.14), (0.55, 0.55, 0.28), seg=3, top=0.5)
    for (x, y, z, r) in ((0.05, -0.14, 0.2, 0.07), (-0.08, -0.13, 0.09, 0.05), (0.12, 0.06, 0.28, 0.06), (-0.05, 0.1, 0.285, 0.05)):
        p.add("sphere", "hint", (x, y, z), (r, r, r), u=6, v=4)
    return p.build(col)


def pineapple(col):
    p = Part("Pineapple")
    p.add("sphere", "hint", (0, 0, 0.3), (0.4, 0.4, 0.58), u=8, v=7)
    for i in range(3):
        for k in range(6):
            a = k / 6 * math.tau + i * 0.5
            z = 0.15 + 0.15 * i
            p.add("cube", "clay", (0.2 * math.cos(a), 0.2 * math.sin(a), z), (0.04, 0.04, 0.04), rot=(0, 45, math.degrees(a)))
    for k in range(6):
        a = k / 6 * 360
        p.add("cone", "leaf" if k % 2 else "fern", (0.05 * math.cos(math.radians(a)), 0.05 * math.sin(math.radians(a)), 0.72),
              (0.1, 0.04, 0.42), rot=(0, 22, a), seg=4)
    p.add("cone", "fern", (0, 0, 0.76), (0.08, 0.08, 0.5), seg=4)
    return p.build(col)


def prism(part, colour_name, outline, depth, loc=(0, 0, 0), rot=(0, 0, 0)):
    """A flat shape of its own outline: the convex polygon `outline` [(x, z), ...] in the XZ
    plane, `depth` thick along Y, placed like Part.add's primitives. For the slices whose
    outline is their name (a watermelon's half moon, a loaf's domed top)."""
    from mathutils import Euler, Matrix, Vector
    m = Matrix.Translation(Vector(loc)) @ Euler([math.radians(a) for a in rot]).to_matrix().to_4x4()
    bm = part.bm
    front = [bm.verts.new(m @ Vector((x, -depth / 2, z))) for x, z in outline]
    back = [bm.verts.new(m @ Vector((x, depth / 2, z))) for x, z in outline]
    faces = [bm.faces.new(front[::-1]), bm.faces.new(back)]
    n = len(outline)
    for i in range(n):
        j = (i + 1) % n
        faces.append(bm.faces.new((front[i], front[j], back[j], back[i])))
    if colour_name not in part.colours:
        part.colours.append(colour_name)
    for f in faces:
        f.material_index = part.colours.index(colour_name)
        f.smooth = False
    return part


def arc(radius, start, end, steps, cx=0.0, cz=0.0):
    """Points on a circle in the XZ plane, from angle `start` to `end` in degrees (0 = +X)."""
    return [(cx + radius * math.cos(math.radians(start + (end - start) * i / steps)),
             cz + radius * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]


def tomato(col):
    p = Part("Tomato")
    # A squat round fruit under a green star of sepals that reach past its outline, so its
    # silhouette is not the apple's (a stalk and one leaf).
    p.add("sphere", "berry", (0, 0, 0.2), (0.5, 0.5, 0.4), u=10, v=7)
    for k in range(5):
        a = k / 5 * 360 + 18
        p.add("cone", "leaf", (0.13 * math.cos(math.radians(a)), 0.13 * math.sin(math.radians(a)), 0.4), (0.1, 0.05, 0.3),
              rot=(0, 78, a), seg=4)
    p.add("cone", "leaf", (0, 0, 0.44), (0.05, 0.05, 0.12), seg=5, top=0.4)
    return p.build(col)


def strawberry(col):
    p = Part("Strawberry")
    # Point down: a red heart with pale seeds and a crown of leaves.
    p.add("sphere", "berry", (0, 0, 0.36), (0.46, 0.44, 0.34), u=10, v=6)
    p.add("cone", "berry", (0, 0, 0.19), (0.44, 0.42, 0.38), rot=(180, 0, 0), seg=10, top=0.06)
    # Seeds on the side facing the camera, inside the outline.
    for z, r, n in ((0.22, 0.11, 2), (0.32, 0.17, 3), (0.42, 0.2, 3)):
        for k in range(n):
            a = math.radians(-90 + (k - (n - 1) / 2) * 40)
            p.add("cube", "cream", (r * math.cos(a), r * math.sin(a) - 0.01, z), (0.035, 0.03, 0.05), rot=(0, 0, math.degrees(a) + 90))
    for k in range(6):
        a = k / 6 * 360
        p.add("cone", "leaf" if k % 2 else "fern", (0.1 * math.cos(math.radians(a)), 0.1 * math.sin(math.radians(a)), 0.52),
              (0.12, 0.05, 0.3), rot=(0, 70, a), seg=4)
    p.add("cone", "leaf", (0, 0, 0.58), (0.04, 0.04, 0.16), seg=5, top=0.5)
    return p.build(col)


def cucumber(col):
    p = Part("Cucumber")
    # Lying down, gently curved, dark green with pale stripes and bumps along its back; a
    # dried yellow flower at one end and the stalk at the other.
    for x, z, ang in ((-0.3, 0.14, 12), (0.0, 0.12, 0), (0.3, 0.14, -12)):
        p.add("sphere", "jungle", (x, 0, z), (0.46, 0.24, 0.24), rot=(0, ang, 0), u=8, v=6)
    for k in range(7):
        x = -0.42 + 0.14 * k
        z = 0.25 + 0.025 * abs(x) * 4
        p.add("cone", "fern", (x, -0.02, z), (0.05, 0.05, 0.07), seg=4)
    for dy in (-0.095, 0.095):
        p.add("cube", "fern", (0, dy, 0.14), (0.7, 0.03, 0.05))
    p.add("cone", "lemon", (0.55, 0, 0.18), (0.1, 0.1, 0.08), rot=(0, 100, 0), seg=5, top=1.2)
    p.add("cone", "bark", (-0.56, 0, 0.19), (0.05, 0.05, 0.12), rot=(0, -70, 0), seg=5, top=0.6)
    return p.build(col)


def blueberry(col):
    p = Part("Blueberry")
    # Three big berries on a sprig, each with the five-pointed crown a blueberry wears.
    for x, y, z, r in ((-0.17, 0.0, 0.16, 0.17), (0.17, 0.02, 0.15, 0.16), (0.0, 0.08, 0.4, 0.16)):
        p.add("sphere", "sea", (x, y, z), (2 * r, 2 * r, 1.9 * r), u=8, v=6)
        p.add("cone", "ink", (x, y - r * 0.55, z + r * 0.55), (r * 0.7, r * 0.7, 0.05), rot=(-45, 0, 0), seg=5, top=0.9)
        p.add("cone", "slate", (x, y - r * 0.6, z + r * 0.6), (r * 0.45, r * 0.45, 0.04), rot=(-45, 0, 0), seg=5, top=0.3)
        # A glint on the side the light comes from.
        p.add("sphere", "paper", (x - r * 0.5, y - r * 0.75, z + r * 0.15), (r * 0.35, r * 0.12, r * 0.45), rot=(0, -30, 0), u=6, v=4)
    p.add("cube", "bark", (0.0, 0.12, 0.56), (0.04, 0.04, 0.22))
    for s in (-1, 1):
        p.add("sphere", "leaf", (s * 0.17, 0.12, 0.64), (0.26, 0.06, 0.1), rot=(0, -s * 25, 0), u=6, v=4)
    return p.build(col)


def blue_grapes(col):
    p = Part("BlueGrapes")
    # The market's grapes are a blue-black kind: the same bunch as the stall's violet ones.
    rnd = random.Random(5)
    for row, count in enumerate((4, 3, 2, 1)):
        for i in range(count):
            a = i / count * math.tau + row
            r = 0.05 * count
            p.add("sphere", "sea" if (row + i) % 4 else "violet",
                  (r * math.cos(a) + rnd.uniform(-0.02, 0.02), r * math.sin(a), 0.55 - row * 0.13), (0.17, 0.17, 0.17), u=6, v=5)
            # Glints on the grapes in front, so the dark bunch still sparkles.
            if r * math.sin(a) < -0.02:
                p.add("sphere", "paper", (r * math.cos(a) - 0.04, r * math.sin(a) - 0.075, 0.58 - row * 0.13), (0.05, 0.02, 0.06),
                      u=5, v=3)
    p.add("cone", "bark", (0, 0, 0.68), (0.04, 0.04, 0.16), seg=5, top=0.6)
    p.add("sphere", "fern", (0.1, 0, 0.7), (0.26, 0.1, 0.04), rot=(0, -20, 0), u=6, v=4)
    return p.build(col)


def watermelon(col):
    p = Part("Watermelon")
    # A slice standing on its rind: the half moon of red flesh, a white band, the green rind
    # and black seeds on both faces.
    r = 0.5
    # The layers are prisms, each a little thicker so its face shows, and each cut a hair
    # higher so the top of the slice is the flesh's alone (no two faces in one plane).
    prism(p, "jungle", arc(r, 180, 360, 12), 0.16, loc=(0, 0, r))
    prism(p, "paper", arc(r - 0.05, 180, 360, 12), 0.166, loc=(0, 0, r + 0.004))
    prism(p, "berry", arc(r - 0.09, 180, 360, 12), 0.19, loc=(0, 0, r + 0.008))
    for k in range(7):
        a = math.radians(200 + 140 * k / 6)
        rr = (r - 0.2) if k % 2 else (r - 0.28)
        for y in (-0.1, 0.1):
            p.add("sphere", "ink", (rr * math.cos(a), y, r + rr * math.sin(a)), (0.035, 0.02, 0.055), u=5, v=3)
    return p.build(col)


def egg(col):
    p = Part("Egg")
    # An egg standing up, wider below, in a little cup so it does not roll.
    p.add("sphere", "bone", (0, 0, 0.4), (0.42, 0.42, 0.56), u=12, v=8)
    p.add("cone", "sky", (0, 0, 0.15), (0.36, 0.36, 0.16), seg=10, top=0.6)
    p.add("cone", "sky", (0, 0, 0.035), (0.26, 0.26, 0.07), seg=10, top=0.5)
    return p.build(col)


def loaf(col):
    p = Part("BreadLoaf")
    # A tin loaf: the domed top over its square body is a loaf's outline; the cut end shows
    # the soft crumb.
    dome = [(0.36 * math.cos(math.radians(a)), 0.34 + 0.22 * math.sin(math.radians(a))) for a in range(0, 181, 20)]
    outline = [(-0.3, 0.0), (0.3, 0.0), (0.3, 0.3)] + dome + [(-0.3, 0.3)]
    prism(p, "clay", outline, 0.7, loc=(0, 0.05, 0))
    inner = [(x * 0.85, 0.04 + z * 0.85) for x, z in outline]
    prism(p, "cream", inner, 0.72, loc=(0, 0.05, 0))
    return p.build(col)


TARGETS = {
    "Apple": apple, "Banana": banana, "Carrot": carrot, "Broccoli": broccoli, "Rice": rice, "Corn": corn,
    "Chicken": chicken, "Mackerel": mackerel, "Milk": milk, "Cheese": cheese, "Pineapple": pineapple,
    "Grapes": grapes, "Pear": pear, "Tomato": tomato, "Strawberry": strawberry, "Cucumber": cucumber,
    "Blueberry": blueberry, "BlueGrapes": blue_grapes, "Watermelon": watermelon, "Egg": egg, "BreadLoaf": loaf,
}


# --- clutter -----------------------------------------------------------------------------

def plate(col):
    p = Part("Plate")
    p.add("cone", "paper", (0, 0, 0.02), (0.5, 0.5, 0.04), seg=12, top=0.6)
    p.add("cone", "sky", (0, 0, 0.045), (0.36, 0.36, 0.01), seg=12, top=0.5)
    return p.build(col)


def plate_stack(col):
    p = Part("PlateStack")
    for i in range(5):
        p.add("cone", "paper" if i % 2 == 0 else "tile", (0, 0, 0.03 + 0.05 * i), (0.5, 0.5, 0.05), seg=12, top=0.575)
    return p.build(col)


def cup(col):
    p = Part("Cup")
    p.add("cone", "rose", (0, 0, 0.13), (0.22, 0.22, 0.26), seg=10, top=0.575)
    p.add("cone", "bark", (0, 0, 0.265), (0.2, 0.2, 0.01), seg=10, top=0.5)
    p.add("sphere", "rose", (0.14, 0, 0.14), (0.08, 0.04, 0.14), u=6, v=4)
    return p.build(col)


def bowl(col):
    p = Part("Bowl")
    p.add("cone", "lagoon", (0, 0, 0.09), (0.28, 0.28, 0.18), seg=12, top=0.8)
    # A salad inside, standing just on the rim's cap (no shared plane to flicker): green and
    # flat, so the bowl never reads as the rice bowl's white dome.
    p.add("cone", "fern", (0, 0, 0.185), (0.4, 0.4, 0.01), seg=12, top=0.5)
    for k in range(3):
        a = k / 3 * math.tau
        p.add("ico", "moss", (0.08 * math.cos(a), 0.08 * math.sin(a), 0.2), (0.12, 0.12, 0.05), seed=40 + k)
    return p.build(col)


def pot(col):
    p = Part("Pot")
    p.add("cone", "slate", (0, 0, 0.22), (0.6, 0.6, 0.44), seg=12, top=0.5)
    p.add("cone", "stone", (0, 0, 0.46), (0.62, 0.62, 0.05), seg=12, top=0.3)
    p.add("sphere", "ink", (0, 0, 0.5), (0.1, 0.1, 0.07), u=6, v=4)
    for s in (-1, 1):
        p.add("cube", "ink", (s * 0.34, 0, 0.36), (0.1, 0.08, 0.05))
    return p.build(col)


def kettle(col):
    p = Part("Kettle")
    p.add("sphere", "berry", (0, 0, 0.2), (0.42, 0.42, 0.36), u=10, v=6)
    p.add("cone", "berry", (0.22, 0, 0.24), (0.08, 0.08, 0.3), rot=(0, 55, 0), seg=6, top=0.25)
    p.add("cube", "ink", (0, 0, 0.44), (0.3, 0.05, 0.05))
    p.add("sphere", "ink", (0, 0, 0.38), (0.08, 0.08, 0.05), u=6, v=4)
    return p.build(col)


def jar(col, name="Jar", fill="berry"):
    p = Part(name)
    p.add("cone", "tile", (0, 0, 0.17), (0.26, 0.26, 0.34), seg=10, top=0.5)
    p.add("cone", fill, (0, 0, 0.13), (0.24, 0.24, 0.24), seg=10, top=0.5)
    p.add("cone", "clay", (0, 0, 0.36), (0.22, 0.22, 0.06), seg=10, top=0.5)
    return p.build(col)


def bottle(col):
    p = Part("Bottle")
    p.add("cone", "jungle", (0, 0, 0.2), (0.16, 0.16, 0.4), seg=8, top=0.5)
    p.add("cone", "jungle", (0, 0, 0.48), (0.16, 0.16, 0.16), seg=8, top=0.175)
    p.add("cone", "cream", (0, 0, 0.2), (0.165, 0.165, 0.12), seg=8, top=0.5)
    p.add("cone", "bark", (0, 0, 0.59), (0.06, 0.06, 0.06), seg=6, top=0.5)
    return p.build(col)


def tin(col):
    p = Part("Tin")
    p.add("cone", "stone", (0, 0, 0.1), (0.2, 0.2, 0.2), seg=10, top=0.5)
    p.add("cone", "berry", (0, 0, 0.1), (0.205, 0.205, 0.11), seg=10, top=0.5)
    return p.build(col)


def bread(col):
    p = Part("Bread")
    p.add("sphere", "clay", (0, 0, 0.12), (0.56, 0.32, 0.26), u=10, v=6)
    for x in (-0.14, 0.0, 0.14):
        p.add("cube", "cream", (x, 0, 0.245), (0.04, 0.26, 0.02), rot=(0, 0, 20))
    return p.build(col)


def baguette(col):
    p = Part("Baguette")
    p.add("sphere", "sand", (0, 0, 0.07), (0.9, 0.14, 0.14), u=10, v=5)
    for x in (-0.25, 0.0, 0.25):
        p.add("cube", "cream", (x, 0, 0.135), (0.1, 0.05, 0.015), rot=(0, 0, 35))
    return p.build(col)


def cutting_board(col):
    p = Part("CuttingBoard")
    p.add("cube", "cream", (0, 0, 0.025), (0.8, 0.5, 0.05))
    p.add("cube", "cream", (0.48, 0, 0.025), (0.18, 0.12, 0.05))
    return p.build(col)


def onion(col):
    p = Part("Onion")
    p.add("sphere", "sand", (0, 0, 0.14), (0.3, 0.3, 0.27), u=8, v=6)
    p.add("cone", "sand", (0, 0, 0.33), (0.1, 0.1, 0.16), seg=6)
    return p.build(col)


def potato(col):
    p = Part("Potato")
    p.add("ico", "sand", (0, 0, 0.1), (0.34, 0.24, 0.2), jitter=0.03, seed=3)
    return p.build(col)


def eggplant(col):
    p = Part("Eggplant")
    p.add("sphere", "violet", (0, 0, 0.11), (0.5, 0.22, 0.22), u=8, v=6)
    p.add("cone", "leaf", (0.27, 0, 0.13), (0.14, 0.14, 0.1), rot=(0, 90, 0), seg=5)
    return p.build(col)


def cabbage(col):
    p = Part("Cabbage")
    p.add("ico", "moss", (0, 0, 0.22), (0.5, 0.5, 0.44), jitter=0.02, seed=6)
    p.add("ico", "fern", (0.05, -0.1, 0.2), (0.46, 0.3, 0.36), jitter=0.02, seed=7)
    return p.build(col)


def crate(col, name="Crate"):
    p = Part(name)
    p.add("cube", "clay", (0, 0, 0.2), (0.9, 0.6, 0.4))
    p.add("cube", "bark", (0, 0, 0.05), (0.92, 0.62, 0.06))
    p.add("cube", "bark", (0, 0, 0.37), (0.92, 0.62, 0.06))
    for x in (-0.43, 0.43):
        p.add("cube", "bark", (x, 0, 0.2), (0.06, 0.62, 0.4))
    return p.build(col)


def basket(col):
    p = Part("Basket")
    p.add("cone", "sand", (0, 0, 0.14), (0.6, 0.6, 0.28), seg=10, top=0.65)
    p.add("cone", "clay", (0, 0, 0.285), (0.8, 0.8, 0.04), seg=10, top=0.5)
    p.add("cube", "clay", (0, 0, 0.42), (0.04, 0.7, 0.04))
    return p.build(col)


def sack(col):
    p = Part("Sack")
    p.add("sphere", "cream", (0, 0, 0.3), (0.6, 0.5, 0.64), u=8, v=6)
    p.add("cone", "cream", (0, 0, 0.66), (0.24, 0.2, 0.2), seg=6, top=0.25)
    p.add("cone", "bark", (0, 0, 0.6), (0.2, 0.18, 0.05), seg=6, top=0.5)
    return p.build(col)


def stool(col):
    p = Part("Stool")
    p.add("cone", "clay", (0, 0, 0.6), (0.5, 0.5, 0.08), seg=10, top=0.5)
    for k in range(3):
        a = k / 3 * math.tau
        p.add("cube", "bark", (0.16 * math.cos(a), 0.16 * math.sin(a), 0.28), (0.06, 0.06, 0.56))
    return p.build(col)


def chair(col):
    p = Part("Chair")
    p.add("cube", "lagoon", (0, 0, 0.5), (0.5, 0.5, 0.06))
    p.add("cube", "lagoon", (0, 0.24, 0.85), (0.5, 0.05, 0.65))
    for x in (-0.21, 0.21):
        for y in (-0.21, 0.21):
            p.add("cube", "bark", (x, y, 0.24), (0.05, 0.05, 0.48))
    return p.build(col)


def table(col):
    p = Part("Table")
    p.add("cube", "clay", (0, 0, 0.78), (2.4, 1.3, 0.08))
    p.add("cube", "cream", (0, 0, 0.81), (2.2, 1.1, 0.01))
    for x in (-1.05, 1.05):
        for y in (-0.55, 0.55):
            p.add("cube", "bark", (x, y, 0.38), (0.1, 0.1, 0.76))
    return p.build(col)


def clock(col):
    p = Part("Clock")
    p.add("cone", "berry", (0, 0, 0.0), (0.6, 0.6, 0.06), rot=(90, 0, 0), seg=12, top=0.5)
    p.add("cone", "paper", (0, -0.03, 0.0), (0.5, 0.5, 0.02), rot=(90, 0, 0), seg=12, top=0.5)
    p.add("cube", "ink", (0, -0.05, 0.08), (0.03, 0.01, 0.18))
    p.add("cube", "ink", (0.06, -0.05, 0), (0.14, 0.01, 0.03))
    return p.build(col)


def lamp(col):
    p = Part("Lamp")
    p.add("cube", "ink", (0, 0, 0.5), (0.03, 0.03, 1.0))
    p.add("cone", "hint", (0, 0, 0.0), (0.6, 0.6, 0.36), seg=10, top=0.15)
    p.add("sphere", "cream", (0, 0, -0.16), (0.2, 0.2, 0.14), u=8, v=4)
    return p.build(col)


def pan_rack(col):
    p = Part("Ladle")
    p.add("cube", "stone", (0, 0, 0.35), (0.04, 0.03, 0.7))
    p.add("sphere", "stone", (0, -0.02, -0.05), (0.18, 0.16, 0.12), u=8, v=4)
    return p.build(col)


def towel(col):
    p = Part("Towel")
    p.add("cube", "sky", (0, 0, -0.2), (0.36, 0.03, 0.44))
    for z in (-0.08, -0.32):
        p.add("cube", "paper", (0, -0.005, z), (0.37, 0.03, 0.04))
    return p.build(col)


def plant(col):
    p = Part("HerbPot")
    p.add("cone", "clay", (0, 0, 0.12), (0.26, 0.26, 0.24), seg=8, top=0.65)
    for k in range(5):
        a = k / 5 * 360
        p.add("cone", "leaf", (0.04 * math.cos(math.radians(a)), 0.04 * math.sin(math.radians(a)), 0.36), (0.1, 0.05, 0.34),
              rot=(0, 25, a), seg=4)
    return p.build(col)


def scale_weights(col):
    p = Part("Scales")
    p.add("cube", "berry", (0, 0, 0.08), (0.4, 0.3, 0.16))
    p.add("cube", "paper", (0, -0.151, 0.09), (0.2, 0.01, 0.1))
    p.add("cone", "stone", (0, 0, 0.2), (0.5, 0.5, 0.05), seg=10, top=0.6)
    return p.build(col)


def price_sign(col):
    p = Part("PriceSign")
    p.add("cube", "paper", (0, 0, 0.24), (0.34, 0.02, 0.24))
    p.add("cube", "ink", (0, -0.012, 0.24), (0.2, 0.01, 0.04))
    p.add("cube", "bark", (0, 0, 0.06), (0.03, 0.03, 0.14))
    return p.build(col)


def produce_crate(name, paint, fill, fruit, seed):
    """A painted crate heaped with fruit (one object: a level of fifty things stays light).
    `fruit` is the colour of the heap's balls, `fill` of the layer under them."""
    def build(col):
        p = Part(name)
        p.add("cube", paint, (0, 0, 0.2), (0.9, 0.6, 0.4))
        p.add("cube", "bark", (0, 0, 0.05), (0.92, 0.62, 0.06))
        for x in (-0.43, 0.43):
            p.add("cube", "bark", (x, 0, 0.22), (0.06, 0.62, 0.44))
        p.add("cube", fill, (0, 0, 0.4), (0.82, 0.52, 0.04))
        rnd = random.Random(seed)
        for i in range(3):
            for j in range(2):
                x = -0.26 + 0.26 * i + rnd.uniform(-0.03, 0.03)
                y = -0.12 + 0.24 * j + rnd.uniform(-0.03, 0.03)
                p.add("ico", fruit, (x, y, 0.44), (0.25, 0.22, 0.18), jitter=0.01, seed=seed + 3 * i + j)
        return p.build(col)
    return build


def ice_tray(col):
    p = Part("IceTray")
    # The fishmonger's corner: a steel tray of crushed ice.
    p.add("cube", "stone", (0, 0, 0.12), (1.0, 0.66, 0.24))
    p.add("cube", "tile", (0, 0, 0.245), (0.9, 0.56, 0.03))
    for k in range(6):
        p.add("ico", "paper", (-0.33 + 0.13 * k, 0.18 * (-1) ** k, 0.26), (0.14, 0.12, 0.06), seed=60 + k)
    return p.build(col)


def pumpkin(col):
    p = Part("Pumpkin")
    for k in range(6):
        a = k / 6 * math.tau
        p.add("sphere", "hint", (0.12 * math.cos(a), 0.12 * math.sin(a), 0.2), (0.32, 0.32, 0.4), u=6, v=5)
    p.add("cone", "bark", (0, 0, 0.42), (0.08, 0.08, 0.14), seg=5, top=0.6)
    return p.build(col)


def stand(col):
    p = Part("Stand")
    # Three wooden steps, each a shelf of crates a little higher and further back.
    for y, z in ((1.0, 0.45), (1.8, 0.9), (2.6, 1.35)):
        p.add("cube", "bark", (0, y, z - 0.04), (6.4, 0.8, 0.08))
        p.add("cube", "clay", (0, y - 0.38, z / 2), (6.4, 0.04, z - 0.08))
    for x in (-3.2, 3.2):
        p.add("cube", "bark", (x, 1.8, 0.7), (0.1, 2.4, 1.4))
    return p.build(col)


def chalkboard(col):
    p = Part("Chalkboard")
    # An A-frame board by the door: a dark slate with chalk lines and a drawn fruit.
    for s in (-1, 1):
        p.add("cube", "bark", (0, s * 0.16, 0.5), (0.64, 0.05, 1.0), rot=(s * 12, 0, 0))
        p.add("cube", "ink", (0, s * 0.185, 0.55), (0.52, 0.02, 0.7), rot=(s * 12, 0, 0))
    for z in (0.72, 0.6, 0.48):
        p.add("cube", "paper", (0, -0.2 - 0.1 * (0.72 - z), z), (0.34 if z != 0.6 else 0.24, 0.01, 0.03), rot=(-12, 0, 0))
    p.add("sphere", "berry", (0.14, -0.16, 0.35), (0.1, 0.02, 0.1), rot=(-12, 0, 0), u=6, v=4)
    return p.build(col)


def lamp_post(col):
    p = Part("LampPost")
    p.add("cone", "slate", (0, 0, 0.1), (0.3, 0.3, 0.2), seg=6, top=0.35)
    p.add("cone", "ink", (0, 0, 1.6), (0.1, 0.1, 3.2), seg=6, top=0.5)
    p.add("cone", "ink", (0, 0, 3.3), (0.4, 0.4, 0.14), seg=6, top=0.4)
    p.add("cone", "cream", (0, 0, 3.12), (0.3, 0.3, 0.3), seg=6, top=1.2)
    return p.build(col)


def bench(col):
    p = Part("Bench")
    p.add("cube", "lagoon", (0, 0, 0.45), (1.6, 0.45, 0.06))
    p.add("cube", "lagoon", (0, 0.22, 0.75), (1.6, 0.05, 0.36))
    for x in (-0.7, 0.7):
        p.add("cube", "ink", (x, 0.05, 0.22), (0.06, 0.45, 0.44))
    return p.build(col)


def flower_tub(col):
    p = Part("FlowerTub")
    p.add("cone", "clay", (0, 0, 0.22), (0.7, 0.7, 0.44), seg=8, top=0.6)
    p.add("ico", "leaf", (0, 0, 0.52), (0.6, 0.6, 0.34), jitter=0.03, seed=71)
    for k in range(5):
        a = k / 5 * math.tau
        p.add("ico", ("lemon", "paper", "rose")[k % 3], (0.2 * math.cos(a), 0.2 * math.sin(a), 0.68), (0.13, 0.13, 0.1), seed=72 + k)
    return p.build(col)


def blanket(name, field, stripe):
    """A picnic blanket: a dark field under light foods, striped at its ends."""
    def build(col):
        p = Part(name)
        p.add("cube", field, (0, 0, 0.01), (2.6, 2.0, 0.02))
        for x in (-1.05, -0.85, 0.85, 1.05):
            p.add("cube", stripe, (x, 0, 0.021), (0.1, 2.0, 0.005))
        for s in (-1, 1):
            for k in range(6):
                p.add("cube", stripe, (s * 1.33, -0.8 + 0.32 * k, 0.01), (0.08, 0.05, 0.01))
        return p.build(col)
    return build


def picnic_basket(col):
    p = Part("PicnicBasket")
    p.add("cube", "sand", (0, 0, 0.2), (0.8, 0.5, 0.4))
    for z in (0.1, 0.22, 0.34):
        p.add("cube", "clay", (0, 0, z), (0.82, 0.52, 0.04))
    p.add("cube", "clay", (0, 0, 0.43), (0.84, 0.54, 0.06))
    p.add("cube", "berry", (0.0, -0.05, 0.47), (0.6, 0.44, 0.02))
    for x in (-0.3, 0.3):
        p.add("cube", "bark", (x, 0, 0.62), (0.05, 0.05, 0.34))
    p.add("cube", "bark", (0, 0, 0.78), (0.65, 0.05, 0.05))
    return p.build(col)


def thermos(col):
    p = Part("Thermos")
    p.add("cone", "lagoon", (0, 0, 0.25), (0.2, 0.2, 0.5), seg=8, top=0.5)
    p.add("cone", "paper", (0, 0, 0.2), (0.205, 0.205, 0.06), seg=8, top=0.5)
    p.add("cone", "ink", (0, 0, 0.55), (0.2, 0.2, 0.1), seg=8, top=0.45)
    return p.build(col)


def juice_box(col):
    p = Part("JuiceBox")
    p.add("cube", "hint", (0, 0, 0.14), (0.16, 0.1, 0.28))
    p.add("cube", "paper", (0, -0.051, 0.14), (0.1, 0.01, 0.1))
    p.add("cube", "berry", (0.03, 0, 0.34), (0.015, 0.015, 0.14), rot=(0, 15, 0))
    return p.build(col)


def kimbap(col):
    p = Part("Kimbap")
    # A plate of rolled rice slices, each a black ring round white rice and a coloured middle.
    p.add("cone", "paper", (0, 0, 0.02), (0.6, 0.6, 0.04), seg=12, top=0.6)
    for k in range(5):
        a = k / 5 * math.tau
        x, y = 0.15 * math.cos(a), 0.15 * math.sin(a)
        p.add("cone", "ink", (x, y, 0.08), (0.14, 0.14, 0.08), seg=8, top=0.5)
        p.add("cone", "bone", (x, y, 0.085), (0.11, 0.11, 0.08), seg=8, top=0.5)
        p.add("cone", ("hint", "leaf", "lemon")[k % 3], (x, y, 0.09), (0.04, 0.04, 0.08), seg=5, top=0.5)
    return p.build(col)


def beach_ball(col):
    p = Part("BeachBall")
    # Blue, yellow and white segments: no red, so it never reads as an apple.
    p.add("sphere", "sea", (0, 0, 0.22), (0.44, 0.44, 0.44), u=8, v=6)
    p.add("sphere", "lemon", (0, 0, 0.22), (0.455, 0.16, 0.455), u=8, v=6)
    p.add("sphere", "paper", (0, 0, 0.22), (0.16, 0.455, 0.455), u=8, v=6)
    return p.build(col)


def shoes(col):
    p = Part("Shoes")
    for s in (-1, 1):
        y = s * 0.11
        p.add("cube", "paper", (0, y, 0.03), (0.42, 0.16, 0.06))
        p.add("sphere", "sky", (0.02, y, 0.09), (0.38, 0.15, 0.14), u=8, v=4)
        p.add("cube", "sea", (-0.12, y, 0.14), (0.12, 0.14, 0.1))
    return p.build(col)


def kite(col):
    p = Part("Kite")
    # A diamond kite lying on the grass with its tail of bows.
    p.add("cone", "violet", (0, 0, 0.01), (0.8, 0.55, 0.02), seg=4, top=1.0)
    p.add("cube", "lemon", (0, 0, 0.022), (0.78, 0.02, 0.004))
    p.add("cube", "lemon", (0, 0, 0.022), (0.02, 0.54, 0.004))
    for k in range(4):
        p.add("cone", ("hint", "sky")[k % 2], (-0.5 - 0.18 * k, 0.05 * (-1) ** k, 0.012), (0.1, 0.06, 0.01), seg=4, top=1.0)
    return p.build(col)


def parasol(col):
    p = Part("Parasol")
    p.add("cone", "paper", (0, 0, 1.1), (0.05, 0.05, 2.2), seg=5, top=0.6)
    p.add("cone", "sky", (0, 0, 2.1), (2.2, 2.2, 0.5), seg=8, top=0.02)
    p.add("cone", "paper", (0, 0, 1.87), (2.26, 2.26, 0.06), seg=8, top=0.5)
    p.add("sphere", "sea", (0, 0, 2.38), (0.1, 0.1, 0.1), u=6, v=4)
    return p.build(col)


def frisbee(col):
    p = Part("Frisbee")
    p.add("cone", "hint", (0, 0, 0.03), (0.5, 0.5, 0.06), seg=12, top=0.8)
    p.add("cone", "lemon", (0, 0, 0.062), (0.3, 0.3, 0.005), seg=12, top=0.5)
    return p.build(col)


def sun_hat(col):
    p = Part("SunHat")
    p.add("cone", "cream", (0, 0, 0.015), (0.8, 0.8, 0.03), seg=12, top=0.5)
    p.add("sphere", "cream", (0, 0, 0.08), (0.4, 0.4, 0.28), u=10, v=5)
    p.add("cone", "sky", (0, 0, 0.08), (0.42, 0.42, 0.06), seg=10, top=0.5)
    return p.build(col)


def book(col):
    p = Part("Book")
    p.add("cube", "lagoon", (0, 0, 0.03), (0.5, 0.36, 0.06))
    p.add("cube", "paper", (0.01, 0, 0.03), (0.48, 0.33, 0.045))
    return p.build(col)


def picnic_table(col):
    p = Part("PicnicTable")
    # A low folding table with a dark top, so the light foods on it stand out.
    p.add("cube", "bark", (0, 0, 0.52), (1.4, 0.9, 0.06))
    for x in (-0.55, 0.55):
        p.add("cube", "ink", (x, 0, 0.25), (0.05, 0.7, 0.5), rot=(0, 0, 0))
    return p.build(col)


def bush(col):
    p = Part("Bush")
    p.add("ico", "leaf", (0, 0, 0.4), (1.3, 1.1, 0.9), jitter=0.06, seed=101)
    p.add("ico", "fern", (0.35, -0.2, 0.55), (0.8, 0.7, 0.7), jitter=0.04, seed=102)
    return p.build(col)


def flowers(col):
    p = Part("Flowers")
    for k in range(5):
        a = k / 5 * math.tau
        x, y = 0.22 * math.cos(a), 0.22 * math.sin(a)
        p.add("cone", "leaf", (x, y, 0.12), (0.03, 0.03, 0.24), seg=4, top=0.5)
        p.add("ico", ("paper", "lemon", "lilac", "rose", "paper")[k], (x, y, 0.26), (0.12, 0.12, 0.06), seed=110 + k)
    return p.build(col)


def cereal_box(name, colour, band):
    def build(col):
        p = Part(name)
        p.add("cube", colour, (0, 0, 0.3), (0.36, 0.14, 0.6))
        p.add("cube", band, (0, -0.072, 0.36), (0.28, 0.01, 0.22))
        p.add("sphere", "lemon", (0, -0.08, 0.36), (0.12, 0.01, 0.12), u=6, v=4)
        return p.build(col)
    return build


CLUTTER = {
    "Plate": plate, "PlateStack": plate_stack, "Cup": cup, "Bowl": bowl, "Pot": pot, "Kettle": kettle,
    "Jar": jar, "JamJar": lambda c: jar(c, "JamJar", "violet"), "Bottle": bottle, "Tin": tin, "Bread": bread,
    "Baguette": baguette, "CuttingBoard": cutting_board, "Onion": onion, "Potato": potato, "Eggplant": eggplant,
    "Cabbage": cabbage, "Crate": crate, "Basket": basket, "Sack": sack, "Stool": stool, "Chair": chair,
    "Table": table, "Clock": clock, "Lamp": lamp, "Ladle": pan_rack, "Towel": towel, "HerbPot": plant,
    "Scales": scale_weights, "PriceSign": price_sign,
    # The greengrocer's (level 1-4): crates painted red, green and blue, heaped with fruit
    # that is none of the three colours, so a colour names only its targets.
    "RedCrateLemons": produce_crate("RedCrateLemons", "berry", "bark", "lemon", 80),
    "RedCrateOnions": produce_crate("RedCrateOnions", "berry", "bark", "cream", 81),
    "GreenCrateOranges": produce_crate("GreenCrateOranges", "fern", "bark", "hint", 82),
    "GreenCratePotatoes": produce_crate("GreenCratePotatoes", "fern", "bark", "sand", 83),
    "BlueCrateLemons": produce_crate("BlueCrateLemons", "sea", "bark", "lemon", 84),
    "BlueCrateKiwis": produce_crate("BlueCrateKiwis", "sea", "clay", "bark", 85),
    "RedCrateKiwis": produce_crate("RedCrateKiwis", "berry", "clay", "bark", 86),
    "GreenCrateOnions": produce_crate("GreenCrateOnions", "fern", "bark", "cream", 87),
    "BlueCrateOranges": produce_crate("BlueCrateOranges", "sea", "bark", "hint", 88),
    "IceTray": ice_tray, "Pumpkin": pumpkin, "Stand": stand, "Chalkboard": chalkboard, "LampPost": lamp_post,
    "Bench": bench, "FlowerTub": flower_tub,
    # The picnic (level 1-5).
    "BlanketRed": blanket("BlanketRed", "berry", "paper"), "BlanketBlue": blanket("BlanketBlue", "sea", "sky"),
    "PicnicBasket": picnic_basket, "Thermos": thermos, "JuiceBox": juice_box, "Kimbap": kimbap, "BeachBall": beach_ball,
    "Shoes": shoes, "Kite": kite, "Parasol": parasol, "Frisbee": frisbee, "SunHat": sun_hat, "Book": book,
    "PicnicTable": picnic_table, "Bush": bush, "Flowers": flowers,
    # The pantry (level 1-3).
    "CerealBox": cereal_box("CerealBox", "berry", "paper"), "OatBox": cereal_box("OatBox", "sea", "cream"),
}


# --- props that open (level 1-3) ----------------------------------------------------------
# Each builder returns [body, moving parts...]; a moving part's pivot is its hinge and its
# swing is an "Open" NLA track (as make_models.cupboard's doors are). The insides are
# hollow and darker than what they hold.

def _open_clip(obj, channel, index, angle, seconds=0.6):
    """The part's swing as an action of its own (named after the part, so props built into
    one scene never share one), played by an NLA track "Open": the clip the prop's
    controller names."""
    action = mm.keyframes(obj, obj.name + "Open", channel, index, [(0.0, 0.0), (seconds, math.radians(angle))])
    track = obj.animation_data.nla_tracks.new()
    track.name = "Open"
    track.strips.new("Open", 1, action)
    obj.animation_data.action = None


def fridge(col):
    """A tall sky-blue fridge; its door hangs on the left and swings towards the camera.
    Inside: a slate back and two glass shelves."""
    w, d, h = 1.2, 0.8, 2.3
    body = Part("Fridge")
    body.add("cube", "sky", (0, d / 2 - 0.03, h / 2), (w, 0.06, h))
    for s in (-1, 1):
        body.add("cube", "sky", (s * (w / 2 - 0.03), 0, h / 2), (0.06, d, h))
    body.add("cube", "sky", (0, 0, h - 0.04), (w, d, 0.08))
    body.add("cube", "sky", (0, 0, 0.06), (w, d, 0.12))
    body.add("cube", "slate", (0, d / 2 - 0.07, h / 2), (w - 0.12, 0.02, h - 0.2))
    for z in (0.9, 1.6):
        body.add("cube", "tile", (0, 0, z), (w - 0.12, d - 0.12, 0.03))
    for s in (-1, 1):
        body.add("cube", "ink", (s * 0.45, -0.25, 0.02), (0.12, 0.12, 0.04))
    root = body.build(col)
    door = Part("FridgeDoor")
    door.add("cube", "sky", (w / 2, -0.04, h / 2), (w, 0.08, h))
    door.add("cube", "paper", (w / 2, -0.085, 1.62), (w - 0.1, 0.01, 0.03))
    door.add("cube", "ink", (w - 0.12, -0.12, 1.25), (0.06, 0.06, 0.6))
    for x, z, c in ((0.35, 1.9, "berry"), (0.62, 1.95, "lemon"), (0.45, 1.0, "moss")):
        door.add("sphere", c, (x, -0.09, z), (0.1, 0.02, 0.1), u=6, v=4)
    obj = door.build(col, parent=root, location=(-w / 2, -d / 2, 0))
    _open_clip(obj, "rotation_euler", 2, -105)
    return [root, obj]


def bread_bin(col):
    """A wooden bread bin whose front flap drops down on its bottom hinge. Deep, so the loaf's
    tap box (wider than the loaf, for small fingers) stays behind the closed flap and a tap
    on the bin opens it."""
    w, d, h = 1.0, 1.0, 0.62
    body = Part("BreadBin")
    body.add("cube", "clay", (0, d / 2 - 0.03, h / 2), (w, 0.06, h))
    for s in (-1, 1):
        body.add("cube", "clay", (s * (w / 2 - 0.03), 0, h / 2), (0.06, d, h))
    body.add("cube", "clay", (0, 0, h - 0.03), (w, d, 0.06))
    body.add("cube", "bark", (0, 0, 0.02), (w, d, 0.04))
    body.add("cube", "bark", (0, d / 2 - 0.07, h / 2), (w - 0.12, 0.02, h - 0.1))
    root = body.build(col)
    flap = Part("BreadBinFlap")
    flap.add("cube", "clay", (0, -0.025, (h - 0.06) / 2), (w - 0.02, 0.05, h - 0.06))
    flap.add("cube", "cream", (0, -0.055, (h - 0.06) * 0.6), (0.6, 0.01, 0.14))
    flap.add("cube", "bark", (0, -0.07, (h - 0.06) * 0.85), (0.3, 0.04, 0.05))
    obj = flap.build(col, parent=root, location=(0, -d / 2, 0.0))
    _open_clip(obj, "rotation_euler", 0, 85, 0.5)
    return [root, obj]


def pantry_cupboard(col):
    """A tall pantry cupboard with two doors hung on its outer edges and three shelves
    inside, dark so the pale foods on them show; deep for the same reason as the bread bin."""
    w, d, h = 1.5, 0.9, 2.2
    body = Part("PantryCupboard")
    body.add("cube", "lagoon", (0, d / 2 - 0.03, h / 2), (w, 0.06, h))
    for s in (-1, 1):
        body.add("cube", "lagoon", (s * (w / 2 - 0.03), 0, h / 2), (0.06, d, h))
    body.add("cube", "clay", (0, 0, h - 0.04), (w + 0.1, d + 0.06, 0.08))
    body.add("cube", "lagoon", (0, 0, 0.05), (w, d, 0.1))
    body.add("cube", "bark", (0, d / 2 - 0.07, h / 2), (w - 0.12, 0.02, h - 0.2))
    for z in (0.78, 1.46):
        body.add("cube", "clay", (0, 0.02, z), (w - 0.12, d - 0.1, 0.04))
    root = body.build(col)
    parts = [root]
    for name, side in (("PantryDoorLeft", -1), ("PantryDoorRight", 1)):
        door = Part(name)
        door.add("cube", "lagoon", (-side * w / 4, -0.03, h / 2), (w / 2 - 0.01, 0.06, h - 0.12))
        door.add("cube", "sky", (-side * w / 4, -0.065, h / 2), (w / 2 - 0.2, 0.01, h - 0.5))
        door.add("sphere", "hint", (-side * (w / 2 - 0.1), -0.09, h / 2), (0.08, 0.06, 0.08), u=6, v=4)
        obj = door.build(col, parent=root, location=(side * w / 2, -d / 2, 0))
        _open_clip(obj, "rotation_euler", 2, side * 105)
        parts.append(obj)
    return parts


PROPS = {"Fridge": fridge, "BreadBin": bread_bin, "PantryCupboard": pantry_cupboard}


# --- places ------------------------------------------------------------------------------

def kitchen(col):
    """A closed kitchen of 15 x 15 with a ceiling, so a turn all the way round stays inside:
    tiled floor, cream walls, a window of sky, a counter with cupboards along the back
    wall, open shelves above it, a dresser on the left and a door on the right."""
    p = Part("Kitchen")
    for i in range(-7, 8):
        for j in range(-7, 8):
            p.add("cube", "tile" if (i + j) % 2 == 0 else "sand", (i, j, -0.05), (1.0, 1.0, 0.1))
    p.add("cube", "cream", (0, 7.6, 2.85), (15.4, 0.2, 5.9))
    p.add("cube", "cream", (0, -7.6, 2.85), (15.4, 0.2, 5.9))
    p.add("cube", "bone", (-7.6, 0, 2.85), (0.2, 15.4, 5.9))
    p.add("cube", "bone", (7.6, 0, 2.85), (0.2, 15.4, 5.9))
    p.add("cube", "paper", (0, 0, 5.8), (15.4, 15.4, 0.2))
    for (x, y, sx, sy) in ((0, 7.47, 15, 0.06), (0, -7.47, 15, 0.06), (-7.47, 0, 0.06, 15), (7.47, 0, 0.06, 15)):
        p.add("cube", "clay", (x, y, 0.15), (sx, sy, 0.3))
    # The window over the counter.
    p.add("cube", "bark", (3.0, 7.48, 3.3), (2.8, 0.08, 2.0))
    p.add("cube", "sky", (3.0, 7.43, 3.3), (2.5, 0.05, 1.7))
    p.add("cube", "bark", (3.0, 7.4, 3.3), (0.08, 0.05, 1.7))
    p.add("cube", "bark", (3.0, 7.4, 3.3), (2.5, 0.05, 0.08))
    p.add("cube", "paper", (3.0, 7.35, 2.3), (3.0, 0.25, 0.1))
    # The counter along the back wall: cupboard doors below, a worktop above.
    p.add("cube", "lagoon", (0, 7.05, 0.45), (11.0, 0.9, 0.9))
    # A wooden worktop: the pale foods on it stand out by lightness, not by hue alone.
    p.add("cube", "clay", (0, 6.95, 0.95), (11.2, 1.1, 0.1))
    for k in range(11):
        x = -5.0 + k
        p.add("cube", "sky", (x, 6.59, 0.47), (0.86, 0.03, 0.7))
        p.add("sphere", "ink", (x + 0.3, 6.56, 0.62), (0.07, 0.05, 0.07), u=6, v=4)
    # Open shelves above the counter, left of the window.
    for z in (1.9, 2.8):
        p.add("cube", "bark", (-2.6, 7.25, z), (4.2, 0.5, 0.08))
    for x in (-4.7, -0.5):
        p.add("cube", "bark", (x, 7.25, 2.35), (0.08, 0.5, 1.0))
    # A dresser on the left wall: a low cupboard with two shelves on top.
    p.add("cube", "clay", (-7.05, 1.0, 0.5), (0.9, 3.6, 1.0))
    p.add("cube", "bark", (-7.0, 1.0, 1.02), (1.0, 3.7, 0.06))
    for y in (-0.1, 1.0, 2.1):
        p.add("cube", "cream", (-6.59, y, 0.5), (0.03, 0.95, 0.75))
    for z in (1.8, 2.6):
        p.add("cube", "bark", (-7.25, 1.0, z), (0.5, 3.6, 0.07))
    # A door on the right wall and a rug under the table.
    p.add("cube", "bark", (7.48, -1.0, 1.15), (0.08, 1.5, 2.3))
    p.add("cube", "clay", (7.44, -1.0, 1.1), (0.05, 1.3, 2.15))
    p.add("sphere", "hint", (7.4, -1.5, 1.1), (0.08, 0.08, 0.08), u=6, v=4)
    # The wall behind the camera's start: a pantry cupboard, a picture and a second window,
    # so a turn all the way round shows a kitchen too.
    p.add("cube", "lagoon", (-4.6, -7.05, 1.6), (2.2, 0.9, 3.2))
    for x in (-5.15, -4.05):
        p.add("cube", "sky", (x, -6.59, 1.7), (1.0, 0.03, 2.7))
        p.add("sphere", "ink", (x + (0.38 if x > -4.6 else -0.38) * -1, -6.56, 1.6), (0.07, 0.05, 0.07), u=6, v=4)
    p.add("cube", "bark", (0.6, -7.48, 2.9), (1.8, 0.06, 1.3))
    p.add("cube", "sky", (0.6, -7.44, 3.05), (1.56, 0.04, 0.8))
    p.add("cube", "moss", (0.6, -7.43, 2.55), (1.56, 0.04, 0.35))
    p.add("sphere", "hint", (1.05, -7.42, 3.15), (0.25, 0.03, 0.25), u=8, v=4)
    p.add("cube", "bark", (4.4, -7.48, 3.3), (2.4, 0.08, 1.8))
    p.add("cube", "sky", (4.4, -7.43, 3.3), (2.1, 0.05, 1.5))
    p.add("cube", "bark", (4.4, -7.4, 3.3), (0.08, 0.05, 1.5))
    p.add("cube", "paper", (4.4, -7.35, 2.35), (2.6, 0.25, 0.1))
    p.add("cone", "berry", (0, 2.0, 0.005), (5.6, 3.6, 0.01), seg=12, top=0.5)
    p.add("cone", "rose", (0, 2.0, 0.012), (4.8, 2.8, 0.01), seg=12, top=0.5)
    return p.build(col)


def market(col):
    """An open market square: a sand ground, a stall with a striped awning and stepped
    counters in the middle, and a ring of houses, trees and more stalls around it so that
    every turn of the camera shows a place."""
    p = Part("Market")
    p.add("cone", "sand", (0, 0, -0.05), (60, 60, 0.1), seg=16, top=0.5)
    p.add("cone", "cream", (0, 0, -0.01), (14, 14, 0.02), seg=16, top=0.5)
    # The stall: a back board, two stepped counters, posts and a striped awning.
    p.add("cube", "clay", (0, 1.35, 0.5), (5.0, 1.6, 1.0))
    p.add("cube", "bark", (0, 1.35, 1.04), (5.1, 1.6, 0.08))
    p.add("cube", "clay", (0, 2.2, 1.35), (5.0, 0.6, 0.6))
    p.add("cube", "bark", (0, 2.2, 1.68), (5.1, 0.7, 0.06))
    for x in (-2.45, 2.45):
        for y in (0.6, 2.55):
            p.add("cube", "bark", (x, y, 1.5), (0.12, 0.12, 3.0))
    for k in range(8):
        x = -2.5 + 0.625 * (k + 0.5)
        p.add("cube", "berry" if k % 2 == 0 else "paper", (x, 1.3, 3.05), (0.625, 2.6, 0.08), rot=(-12, 0, 0))
        p.add("cone", "berry" if k % 2 == 0 else "paper", (x, 0.02, 2.8), (0.44, 0.1, 0.4), rot=(0, 180, 0), seg=3)
    # Houses and trees around the square.
    rnd = random.Random(3)
    for k in range(10):
        a = k / 10 * math.tau + 0.3
        r = 13 + rnd.uniform(-1, 1)
        x, y = r * math.sin(a), r * math.cos(a)
        w, h = 3.0 + rnd.uniform(0, 1), 3.0 + rnd.uniform(0, 1.5)
        wall = ("bone", "cream", "rose", "sky", "moss")[k % 5]
        rot = (0, 0, -math.degrees(a))
        p.add("cube", wall, (x, y, h / 2), (w, 2.5, h), rot=rot)
        p.add("cone", ("clay", "berry", "bark", "lagoon", "slate")[k % 5], (x, y, h + 0.7), (w * 1.35, 3.2, 1.4), rot=rot, seg=4)
        dx, dy = -math.sin(a), -math.cos(a)
        p.add("cube", "bark", (x + dx * 1.26, y + dy * 1.26, 0.9), (0.8, 0.05, 1.8), rot=rot)
        p.add("cube", "sky", (x + dx * 1.26 + dy * 0.9, y + dy * 1.26 - dx * 0.9, h - 1.0), (0.7, 0.05, 0.7), rot=rot)
    for k in range(8):
        a = k / 8 * math.tau
        x, y = 9 * math.sin(a), 9 * math.cos(a)
        p.add("cone", "bark", (x, y, 0.6), (0.3, 0.3, 1.2), seg=6, top=0.35)
        p.add("ico", "fern" if k % 2 else "moss", (x, y, 1.9), (1.8, 1.8, 1.6), jitter=0.1, seed=30 + k)
    # Two more stalls across the square (awnings only, no goods to search).
    for k, a in enumerate((2.2, 4.1)):
        x, y = 6 * math.sin(a), 6 * math.cos(a)
        rot = (0, 0, -math.degrees(a) + 180)
        p.add("cube", "clay", (x, y, 0.5), (3.0, 1.0, 1.0), rot=rot)
        p.add("cube", "lagoon" if k else "hint", (x, y, 2.6), (3.2, 1.8, 0.1), rot=rot)
        p.add("cube", "bark", (x, y, 1.3), (0.1, 0.1, 2.6), rot=rot)
    return p.build(col)


def greengrocer(col):
    """A greengrocer's on a street: a stand of crates under a striped awning on the
    pavement, the shop front with its sign behind it (out of the camera's orbit, so a turn
    never passes through a wall), and round it a ring of houses, trees and a road."""
    p = Part("Greengrocer")
    # The ground in pieces side by side, never one over another: a software rasteriser pays
    # for every layer it fills. The pavement up to the shop, the road across the front with
    # its kerb, and sand beyond.
    for (x, y, sx, sy, c) in ((0, 4.1, 24, 14.2, "tile"), (0, -5.45, 70, 4.9, "slate"), (0, -21.45, 70, 27.1, "sand"),
                              (0, 23.1, 70, 23.8, "sand"), (-23.5, 4.1, 23, 14.2, "sand"), (23.5, 4.1, 23, 14.2, "sand")):
        p.add("cube", c, (x, y, -0.005), (sx, sy, 0.01))
    p.add("cube", "stone", (0, -3.05, 0.04), (24, 0.2, 0.1))
    for k in range(-6, 7):
        p.add("cube", "paper", (2.2 * k, -5.6, 0.0), (1.1, 0.16, 0.01))
    # The shop: a cream front, a green sign board with painted fruit, shop windows either
    # side of a pale door.
    p.add("cube", "cream", (0, 12.0, 2.6), (9.0, 1.6, 5.2))
    p.add("cone", "clay", (0, 12.0, 5.75), (10.0, 2.2, 1.1), seg=4, top=0.3, rot=(0, 0, 45))
    p.add("cube", "jungle", (0, 11.16, 4.2), (5.6, 0.08, 0.8))
    for k in range(5):
        p.add("sphere", ("berry", "lemon", "hint", "moss", "sky")[k], (-2.0 + k, 11.1, 4.2), (0.42, 0.06, 0.42), u=8, v=4)
    for x in (-3.0, 3.0):
        p.add("cube", "bark", (x, 11.18, 2.1), (2.0, 0.06, 1.8))
        p.add("cube", "sky", (x, 11.15, 2.1), (1.8, 0.04, 1.6))
    p.add("cube", "bark", (0, 11.18, 1.25), (1.3, 0.06, 2.5))
    p.add("cube", "tile", (0, 11.15, 1.2), (1.1, 0.04, 2.3))
    # The stand's awning on four posts: orange and white stripes, a scalloped edge.
    for x in (-3.35, 3.35):
        for y in (0.55, 3.15):
            p.add("cube", "bark", (x, y, 1.65), (0.12, 0.12, 3.3))
    for k in range(9):
        x = -3.6 + 0.8 * (k + 0.5)
        c = "hint" if k % 2 == 0 else "paper"
        p.add("cube", c, (x, 1.9, 3.35), (0.8, 2.9, 0.06), rot=(-14, 0, 0))
        p.add("cone", c, (x, 0.5, 3.52), (0.6, 0.08, 0.34), rot=(0, 180, 0), seg=3)
    # Houses, trees and lamp-lit corners round the block.
    rnd = random.Random(11)
    for k in range(9):
        a = k / 9 * math.tau + 0.35 + math.pi
        if abs(math.sin(a)) < 0.5 and math.cos(a) > 0:
            continue
        r = 14 + rnd.uniform(-1, 1)
        x, y = r * math.sin(a), r * math.cos(a)
        w, h = 3.4 + rnd.uniform(0, 1), 3.2 + rnd.uniform(0, 1.5)
        wall = ("bone", "rose", "sky", "cream", "moss")[k % 5]
        rot = (0, 0, -math.degrees(a))
        p.add("cube", wall, (x, y, h / 2), (w, 2.5, h), rot=rot)
        p.add("cone", ("berry", "slate", "clay", "lagoon", "bark")[k % 5], (x, y, h + 0.7), (w * 1.35, 3.2, 1.4), rot=rot, seg=4)
        dx, dy = -math.sin(a), -math.cos(a)
        p.add("cube", "bark", (x + dx * 1.26, y + dy * 1.26, 0.9), (0.8, 0.05, 1.8), rot=rot)
        p.add("cube", "sky", (x + dx * 1.26 + dy * 0.9, y + dy * 1.26 - dx * 0.9, h - 1.0), (0.7, 0.05, 0.7), rot=rot)
    for k in range(7):
        a = k / 7 * math.tau + math.pi + 0.45
        x, y = 10.5 * math.sin(a), 10.5 * math.cos(a)
        if y > 2.5:
            continue
        p.add("cone", "bark", (x, y, 0.6), (0.3, 0.3, 1.2), seg=6, top=0.35)
        p.add("ico", "fern" if k % 2 else "leaf", (x, y, 1.9), (1.8, 1.8, 1.6), jitter=0.1, seed=90 + k)
    return p.build(col)


def park(col):
    """A park lawn for a picnic: grass all round, a sand path behind, a pond to the right, a
    ring of trees and round hills beyond, so every turn of the camera shows the park."""
    p = Part("Park")
    p.add("cone", "moss", (0, 0, -0.05), (70, 70, 0.1), seg=16, top=0.5)
    # The path curving behind the picnic, and a pond to the right.
    for k in range(13):
        a = math.radians(-60 + 10 * k)
        p.add("cube", "sand", (10.0 * math.sin(a), 1.8 + 8.0 * math.cos(a), 0.0), (2.0, 1.6, 0.01), rot=(0, 0, -math.degrees(a) * 0.8))
    # Each layer on the grass a few millimetres over the one below, so none flickers.
    p.add("cone", "bone", (9.0, 1.2, 0.002), (4.4, 6.4, 0.01), seg=14, top=0.5)
    p.add("cone", "lagoon", (9.0, 1.2, 0.006), (3.8, 5.8, 0.01), seg=14, top=0.5)
    for x, y in ((8.5, 0.2), (9.4, 2.4)):
        p.add("cone", "leaf", (x, y, 0.014), (0.7, 0.7, 0.01), seg=8, top=0.5)
    # Trees round the lawn (out of the camera's orbit) and hills beyond them.
    rnd = random.Random(21)
    for k in range(12):
        a = k / 12 * math.tau + 0.2
        r = 12.5 + rnd.uniform(-1, 1.5)
        x, y = r * math.sin(a), 1.5 + r * math.cos(a)
        h = rnd.uniform(1.2, 1.8)
        p.add("cone", "bark", (x, y, h / 2), (0.45, 0.45, h), seg=6, top=0.6)
        p.add("ico", ("fern", "leaf", "jungle")[k % 3], (x, y, h + 1.1), (2.8, 2.8, 2.4), jitter=0.12, seed=120 + k)
        if k % 3 == 0:
            p.add("sphere", "berry", (x + 0.9, y - 0.9, h + 0.9), (0.22, 0.22, 0.22), u=5, v=3)
    for k in range(7):
        a = k / 7 * math.tau + 0.5
        p.add("sphere", ("fern", "leaf")[k % 2], (28 * math.sin(a), 1.5 + 28 * math.cos(a), -2.0), (22, 16, 11), u=10, v=5)
    return p.build(col)


def pantry(col):
    """A pantry of 10 x 10 with a ceiling, so a turn all the way round stays inside: a plank
    floor, pale walls over a wooden dado, a counter with shelves above it between the
    fridge and the cupboard (the props, placed by the layout), shelves of stores on the side
    walls, a small window and a door."""
    p = Part("Pantry")
    for i in range(10):
        p.add("cube", "clay" if i % 2 else "sand", (-4.5 + i, 1.5, -0.05), (1.0, 10.0, 0.1))
    for (x, y, sx, sy, c) in ((0, 6.55, 10.2, 0.1, "bone"), (0, -3.55, 10.2, 0.1, "bone"),
                              (-5.05, 1.5, 0.1, 10.2, "cream"), (5.05, 1.5, 0.1, 10.2, "cream")):
        p.add("cube", c, (x, y, 2.1), (sx, sy, 4.2))
    for (x, y, sx, sy) in ((0, 6.47, 10, 0.06), (0, -3.47, 10, 0.06), (-4.97, 1.5, 0.06, 10), (4.97, 1.5, 0.06, 10)):
        p.add("cube", "bark", (x, y, 0.5), (sx, sy, 1.0))
        p.add("cube", "clay", (x, y, 1.02), (sx * 1.01 if sx > 1 else 0.1, sy * 1.01 if sy > 1 else 0.1, 0.05))
    p.add("cube", "paper", (0, 1.5, 4.25), (10.2, 10.2, 0.1))
    # The counter along the back wall, between the cupboard and the fridge.
    p.add("cube", "lagoon", (0.0, 6.1, 0.45), (3.6, 0.7, 0.9))
    p.add("cube", "clay", (0.0, 5.95, 0.95), (3.7, 1.05, 0.1))
    for k in range(3):
        x = -1.2 + 1.2 * k
        p.add("cube", "sky", (x, 5.74, 0.47), (1.05, 0.03, 0.7))
        p.add("sphere", "ink", (x, 5.71, 0.72), (0.07, 0.05, 0.07), u=6, v=4)
    for z in (1.9, 2.7):
        p.add("cube", "bark", (0.0, 6.3, z), (3.4, 0.4, 0.07))
    # A small window over the counter's shelves.
    p.add("cube", "bark", (0.0, 6.48, 3.5), (1.6, 0.06, 0.9))
    p.add("cube", "sky", (0.0, 6.45, 3.5), (1.4, 0.04, 0.7))
    p.add("cube", "bark", (0.0, 6.42, 3.5), (0.06, 0.03, 0.7))
    # Shelves of stores on the side walls.
    for x, s in ((-4.75, 1), (4.75, -1)):
        for z in (1.3, 2.0, 2.7):
            p.add("cube", "bark", (x, 2.0, z), (0.5, 4.0, 0.07))
        for y in (0.0, 4.0):
            p.add("cube", "bark", (x, y, 1.7), (0.5, 0.07, 2.0))
    # The wall behind the start view: the door, a shelf of stores, a picture of a field.
    for z in (1.5, 2.25):
        p.add("cube", "bark", (-2.4, -3.25, z), (2.6, 0.4, 0.07))
    p.add("cube", "bark", (4.0, -3.47, 2.6), (1.4, 0.05, 1.0))
    p.add("cube", "sky", (4.0, -3.44, 2.75), (1.2, 0.03, 0.5))
    p.add("cube", "moss", (4.0, -3.44, 2.33), (1.2, 0.03, 0.34))
    p.add("sphere", "lemon", (3.65, -3.42, 2.85), (0.2, 0.03, 0.2), u=8, v=4)
    p.add("cube", "bark", (1.5, -3.48, 1.15), (1.5, 0.08, 2.3))
    p.add("cube", "clay", (1.5, -3.44, 1.1), (1.3, 0.05, 2.15))
    p.add("sphere", "hint", (2.0, -3.4, 1.1), (0.08, 0.08, 0.08), u=6, v=4)
    p.add("cone", "rose", (0.0, 2.0, 0.006), (4.4, 3.0, 0.01), seg=10, top=0.5)
    return p.build(col)


PLACES = {"Kitchen": kitchen, "Market": market, "Greengrocer": greengrocer, "Park": park, "Pantry": pantry}
