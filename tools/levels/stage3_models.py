"""Stage 3's models (rooms of a house): the things a pupil finds in a living room, a bedroom,
a bathroom, a kitchen and a study, the clutter around them and the rooms themselves, built
from the primitives of tools/models/make_models.py in its palette.

Each builder makes one object with its origin at the middle of its base, facing -Y (the
camera's side). Small things are modelled larger than life and with outlines that name them
drawn solid black: the alarm clock's bells, the teddy's ears, the mug's handle, the duck's
beak and tail, the pencil's point, the globe on its arc.

Colours follow one rule across the stage, so the colour level (3-5) reads the same things as
the others: the book, the cushion and the pencil are red (berry); the flower pot, the globe
and the shoe cabinet green (fern, leaf); the desk and the slippers blue (sea, sky); the duck
is yellow in the bathroom and has a blue twin (DuckBlue) for the colour level. Clutter keeps
to the palette's wood, cream, stone and pastel colours, never those three strong ones.

A cone's `top` is its top radius where its base radius is 0.5 (0.5 makes a cylinder)."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "models"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_models as mm  # noqa: E402
import stage1_models as s1  # noqa: E402  (the kitchen's plates, pots and jars)

Part = mm.Part


def cyl_x(p, colour, loc, radius, length, seg=8, top=0.5):
    """A cylinder (or taper, with top != 0.5) lying along X."""
    p.add("cone", colour, loc, (2 * radius, 2 * radius, length), rot=(0, 90, 0), seg=seg, top=top)


def cyl_y(p, colour, loc, radius, length, seg=8, top=0.5):
    """A cylinder lying along Y, its top end toward -Y (the camera)."""
    p.add("cone", colour, loc, (2 * radius, 2 * radius, length), rot=(90, 0, 0), seg=seg, top=top)


def legs(p, colour, xs, ys, height, size=0.06):
    for x in xs:
        for y in ys:
            p.add("cube", colour, (x, y, height / 2), (size, size, height))


# --- targets ---------------------------------------------------------------------------

def sofa(col):
    p = Part("Sofa")
    # A three-seat sofa: a blue frame, pale cushions, round arms, wooden feet.
    p.add("cube", "sea", (0, 0, 0.3), (2.2, 0.9, 0.3))
    for x in (-0.7, 0.0, 0.7):
        p.add("cube", "tile", (x, -0.06, 0.53), (0.68, 0.76, 0.16))
        p.add("cube", "tile", (x, 0.22, 0.8), (0.66, 0.16, 0.46), rot=(-10, 0, 0))
    p.add("cube", "sea", (0, 0.37, 0.66), (2.2, 0.18, 0.84))
    for s in (-1, 1):
        p.add("cube", "sea", (s * 1.02, 0, 0.52), (0.24, 0.9, 0.5))
        cyl_y(p, "sea", (s * 1.02, 0, 0.8), 0.15, 0.92, seg=8)
    legs(p, "bark", (-1.0, 1.0), (-0.36, 0.36), 0.15, 0.08)
    return p.build(col)


def refrigerator(col):
    p = Part("Refrigerator")
    # A tall two-door fridge: white body, a freezer door on top, long handles, a magnet
    # drawing and a note stuck on the door.
    p.add("cube", "paper", (0, 0, 0.95), (0.9, 0.75, 1.9))
    p.add("cube", "tile", (0, -0.38, 1.52), (0.84, 0.04, 0.6))
    p.add("cube", "tile", (0, -0.38, 0.62), (0.84, 0.04, 1.1))
    p.add("cube", "stone", (0, -0.39, 1.2), (0.9, 0.03, 0.04))
    for z, h in ((1.52, 0.4), (0.8, 0.6)):
        p.add("cube", "slate", (0.33, -0.43, z), (0.05, 0.06, h))
    p.add("cube", "lemon", (-0.15, -0.405, 0.78), (0.26, 0.01, 0.3))
    p.add("sphere", "berry", (-0.15, -0.42, 0.93), (0.07, 0.03, 0.07), u=6, v=4)
    p.add("sphere", "hint", (-0.2, -0.412, 0.76), (0.1, 0.01, 0.1), u=6, v=4)
    p.add("cube", "fern", (-0.1, -0.412, 0.68), (0.18, 0.01, 0.05))
    p.add("cube", "slate", (0, 0, 0.02), (0.86, 0.7, 0.04))
    return p.build(col)


def bed(col):
    p = Part("Bed")
    # A single bed in side view: a tall headboard on the left, a low footboard, a white
    # mattress under a lilac blanket that hangs over the side.
    p.add("cube", "bark", (0, 0, 0.28), (2.0, 1.1, 0.18))
    p.add("cube", "paper", (0, 0, 0.46), (1.94, 1.04, 0.2))
    p.add("cube", "lilac", (0.25, 0, 0.58), (1.5, 1.1, 0.08))
    p.add("cube", "lilac", (0.25, -0.55, 0.42), (1.5, 0.04, 0.3))
    p.add("cube", "violet", (0.25, -0.575, 0.3), (1.5, 0.02, 0.06))
    p.add("cube", "cream", (-0.5, 0, 0.625), (0.1, 1.12, 0.04))
    p.add("cube", "bark", (-1.03, 0, 0.62), (0.1, 1.16, 1.24))
    p.add("cube", "clay", (-1.03, 0, 1.2), (0.14, 1.2, 0.1))
    p.add("cube", "bark", (1.03, 0, 0.4), (0.1, 1.16, 0.8))
    p.add("cube", "clay", (1.03, 0, 0.8), (0.14, 1.2, 0.08))
    legs(p, "bark", (-0.95, 0.95), (-0.5, 0.5), 0.2, 0.1)
    return p.build(col)


def toothbrush(col):
    p = Part("Toothbrush")
    # Lying on its side, bristles up and a swirl of toothpaste on them: the shape names it.
    p.add("cube", "lagoon", (0.08, 0, 0.035), (0.62, 0.07, 0.06))
    p.add("cube", "lagoon", (-0.28, 0, 0.045), (0.14, 0.08, 0.05))
    p.add("cube", "paper", (-0.25, 0, 0.09), (0.06, 0.06, 0.05))
    for i in range(4):
        p.add("cube", "paper", (-0.33 + 0.045 * i, 0, 0.11), (0.03, 0.07, 0.09))
    for i, (x, r) in enumerate(((-0.36, 0.045), (-0.3, 0.05), (-0.24, 0.045), (-0.3, 0.035))):
        p.add("sphere", "sky" if i % 2 else "paper", (x, 0, 0.17 + (0.04 if i == 3 else 0)), (2 * r, 2 * r, 1.5 * r), u=6, v=4)
    p.add("cube", "sky", (0.2, -0.036, 0.04), (0.2, 0.01, 0.03))
    return p.build(col)


def bathtub(col):
    p = Part("Bathtub")
    # A white tub on four feet, full of water and foam, a tap at one end.
    p.add("cone", "paper", (0, 0, 0.42), (1.8, 0.85, 0.56), seg=14, top=0.56)
    p.add("cone", "tile", (0, 0, 0.71), (1.98, 0.94, 0.04), seg=14, top=0.5)
    p.add("cone", "sky", (0, 0, 0.68), (1.72, 0.76, 0.04), seg=14, top=0.5)
    for k, (x, y) in enumerate(((-0.5, -0.1), (-0.2, 0.15), (0.1, -0.05), (-0.35, 0.05), (0.35, 0.12))):
        p.add("sphere", "paper", (x, y, 0.72), (0.3 - 0.04 * k, 0.26, 0.16), u=6, v=4)
    for x in (-0.65, 0.65):
        for y in (-0.28, 0.28):
            p.add("sphere", "hint", (x, y, 0.08), (0.14, 0.14, 0.16), u=6, v=4)
    p.add("cube", "stone", (0.86, 0.0, 0.85), (0.05, 0.05, 0.3))
    cyl_x(p, "stone", (0.78, 0.0, 0.98), 0.03, 0.2, seg=6)
    return p.build(col)


def shoe_cabinet(col):
    p = Part("ShoeCabinet")
    # A low green cabinet with slatted doors and a pair of shoes on top.
    p.add("cube", "fern", (0, 0, 0.48), (1.2, 0.42, 0.9))
    p.add("cube", "leaf", (0, 0, 0.95), (1.26, 0.46, 0.06))
    for x in (-0.29, 0.29):
        p.add("cube", "leaf", (x, -0.215, 0.5), (0.54, 0.02, 0.76))
        for z in (0.25, 0.4, 0.55, 0.7):
            p.add("cube", "jungle", (x, -0.23, z), (0.44, 0.015, 0.04))
        p.add("sphere", "paper", (x + (0.2 if x < 0 else -0.2), -0.25, 0.5), (0.06, 0.05, 0.06), u=6, v=4)
    p.add("cube", "jungle", (0, 0, 0.02), (1.14, 0.38, 0.04))
    for x in (-0.18, 0.18):
        p.add("sphere", "clay", (x, -0.05, 1.04), (0.2, 0.34, 0.12), u=8, v=5)
        p.add("cube", "clay", (x, 0.08, 1.08), (0.18, 0.12, 0.16))
        p.add("cube", "bark", (x, 0.0, 0.99), (0.21, 0.4, 0.03))
    return p.build(col)


def desk(col):
    p = Part("Desk")
    # A blue school desk: a top, a drawer pedestal with pale fronts, two legs on the left.
    p.add("cube", "sea", (0, 0, 0.74), (1.4, 0.7, 0.06))
    p.add("cube", "sea", (0.42, 0, 0.37), (0.48, 0.66, 0.7))
    for z in (0.16, 0.38, 0.6):
        p.add("cube", "tile", (0.42, -0.335, z), (0.42, 0.02, 0.18))
        p.add("cube", "ink", (0.42, -0.35, z), (0.12, 0.02, 0.03))
    for y in (-0.3, 0.3):
        p.add("cube", "sea", (-0.64, y, 0.37), (0.07, 0.07, 0.74))
    p.add("cube", "sea", (-0.64, 0, 0.12), (0.05, 0.6, 0.05))
    p.add("cube", "sea", (0, 0.33, 0.5), (1.3, 0.03, 0.4))
    return p.build(col)


def flower_pot(col):
    p = Part("FlowerPot")
    # A green pot of big leaves and three yellow flowers.
    p.add("cone", "leaf", (0, 0, 0.2), (0.44, 0.44, 0.4), seg=10, top=0.66)
    p.add("cone", "jungle", (0, 0, 0.42), (0.6, 0.6, 0.07), seg=10, top=0.5)
    p.add("cone", "bark", (0, 0, 0.455), (0.52, 0.52, 0.02), seg=10, top=0.5)
    for k in range(6):
        a = k / 6 * 360 + 15
        r = math.radians(a)
        p.add("cone", "fern" if k % 2 else "moss", (0.12 * math.cos(r), 0.12 * math.sin(r), 0.62), (0.2, 0.08, 0.42),
              rot=(0, 38, a), seg=4)
    for k, (x, y, z) in enumerate(((0.0, 0.0, 0.98), (-0.2, -0.05, 0.84), (0.2, -0.06, 0.86))):
        p.add("cube", "jungle", (x * 0.5, y, (z + 0.46) / 2), (0.03, 0.03, z - 0.46))
        for j in range(5):
            b = math.radians(j * 72)
            p.add("sphere", "paper", (x + 0.07 * math.cos(b), y - 0.02, z + 0.07 * math.sin(b)), (0.09, 0.04, 0.09), u=5, v=3)
        p.add("sphere", "lemon", (x, y - 0.04, z), (0.08, 0.05, 0.08), u=6, v=4)
    return p.build(col)


def lamp(col):
    p = Part("Lamp")
    # A table lamp: a round base, a thin stem and a wide yellow shade.
    p.add("cone", "bark", (0, 0, 0.04), (0.32, 0.32, 0.08), seg=10, top=0.4)
    p.add("cube", "stone", (0, 0, 0.3), (0.04, 0.04, 0.46))
    p.add("cone", "lemon", (0, 0, 0.66), (0.6, 0.6, 0.38), seg=10, top=0.3)
    p.add("cone", "hint", (0, 0, 0.48), (0.61, 0.61, 0.04), seg=10, top=0.49)
    p.add("cone", "hint", (0, 0, 0.84), (0.37, 0.37, 0.03), seg=10, top=0.5)
    return p.build(col)


def television(col):
    p = Part("Television")
    # A flat television on a foot, showing a sunny hill.
    p.add("cube", "ink", (0, 0, 0.6), (1.3, 0.08, 0.8))
    p.add("cube", "sky", (0, -0.042, 0.62), (1.18, 0.01, 0.66))
    p.add("sphere", "moss", (-0.2, -0.046, 0.29), (1.0, 0.01, 0.34), u=10, v=4)
    p.add("sphere", "fern", (0.35, -0.047, 0.29), (0.7, 0.01, 0.22), u=10, v=4)
    p.add("sphere", "lemon", (0.32, -0.047, 0.78), (0.18, 0.01, 0.18), u=8, v=4)
    p.add("cube", "ink", (0, 0, 0.2), (1.3, 0.08, 0.06))
    p.add("cube", "slate", (0, 0, 0.11), (0.1, 0.05, 0.18))
    p.add("cube", "slate", (0, 0, 0.02), (0.5, 0.26, 0.04))
    p.add("sphere", "berry", (0.56, -0.045, 0.2), (0.03, 0.01, 0.03), u=6, v=4)
    return p.build(col)


def cushion(col):
    p = Part("Cushion")
    # A square red cushion standing a little leaned back, plump, a button in its middle and
    # tassels at its corners.
    p.add("cube", "berry", (0, 0, 0.26), (0.46, 0.14, 0.46), rot=(-10, 0, 0))
    p.add("sphere", "berry", (0, 0, 0.26), (0.48, 0.24, 0.48), rot=(-10, 0, 0), u=8, v=6)
    p.add("sphere", "paper", (0, -0.12, 0.27), (0.07, 0.04, 0.07), u=6, v=4)
    for x in (-0.26, 0.26):
        for z in (0.04, 0.48):
            p.add("sphere", "lemon", (x, 0.02 if z < 0.2 else 0.06, z), (0.08, 0.08, 0.08), u=6, v=4)
    return p.build(col)


def clock(col):
    p = Part("Clock")
    # An alarm clock: a round orange body, a white face with hands, two bells and feet.
    cyl_y(p, "hint", (0, 0, 0.3), 0.22, 0.16, seg=12)
    cyl_y(p, "paper", (0, -0.075, 0.3), 0.18, 0.02, seg=12)
    p.add("cube", "ink", (0, -0.09, 0.35), (0.025, 0.01, 0.11))
    p.add("cube", "ink", (0.04, -0.09, 0.3), (0.09, 0.01, 0.025))
    p.add("sphere", "ink", (0, -0.09, 0.3), (0.04, 0.01, 0.04), u=6, v=4)
    for s in (-1, 1):
        p.add("sphere", "hint", (s * 0.15, 0, 0.5), (0.17, 0.15, 0.13), rot=(0, s * 30, 0), u=8, v=5)
        p.add("cube", "ink", (s * 0.13, 0, 0.07), (0.04, 0.04, 0.1), rot=(0, s * 20, 0))
    p.add("cube", "ink", (0, 0, 0.56), (0.22, 0.03, 0.03))
    p.add("sphere", "ink", (0, 0, 0.6), (0.05, 0.05, 0.05), u=6, v=4)
    return p.build(col)


def remote(col):
    p = Part("Remote")
    # A television remote lying down: a dark bar with a red power button, a ring of arrow
    # keys and rows of round buttons standing out of its top.
    p.add("cube", "ink", (-0.04, 0, 0.04), (0.56, 0.17, 0.07))
    cyl_y(p, "ink", (0.24, 0, 0.04), 0.085, 0.17, seg=10)
    p.add("cube", "slate", (-0.04, 0, 0.078), (0.5, 0.13, 0.01))
    p.add("sphere", "berry", (0.25, 0, 0.11), (0.1, 0.1, 0.1), u=8, v=5)
    for dx, dy in ((0.035, 0), (-0.035, 0), (0, 0.035), (0, -0.035)):
        p.add("cube", "sky", (0.1 + dx, dy, 0.095), (0.03, 0.03, 0.04))
    for i in range(3):
        for j in (-0.035, 0.035):
            p.add("sphere", "paper", (-0.06 - 0.075 * i, j, 0.095), (0.05, 0.05, 0.06), u=6, v=4)
    return p.build(col)


def pillow(col):
    p = Part("Pillow")
    # A long plump pale blue pillow with white edges.
    p.add("sphere", "sky", (0, 0, 0.14), (0.76, 0.48, 0.3), u=10, v=6)
    p.add("cube", "sky", (0, 0, 0.12), (0.62, 0.36, 0.18))
    for x in (-1, 1):
        for y in (-1, 1):
            p.add("cone", "sky", (x * 0.36, y * 0.22, 0.11), (0.12, 0.12, 0.2), rot=(-y * 60, x * 60, 0), seg=5)
    p.add("cube", "paper", (0, -0.2, 0.2), (0.5, 0.04, 0.04), rot=(-30, 0, 0))
    return p.build(col)


def teddy(col):
    p = Part("Teddy")
    # A sitting teddy bear: round ears, a pale muzzle and belly, legs out in front, a bow.
    p.add("sphere", "clay", (0, 0, 0.28), (0.42, 0.36, 0.46), u=8, v=6)
    p.add("sphere", "cream", (0, -0.13, 0.26), (0.26, 0.12, 0.28), u=8, v=5)
    p.add("sphere", "clay", (0, 0, 0.66), (0.38, 0.34, 0.34), u=8, v=6)
    p.add("sphere", "cream", (0, -0.15, 0.62), (0.16, 0.1, 0.12), u=6, v=4)
    p.add("sphere", "ink", (0, -0.2, 0.65), (0.06, 0.04, 0.04), u=6, v=4)
    for s in (-1, 1):
        p.add("sphere", "clay", (s * 0.15, 0.0, 0.83), (0.14, 0.08, 0.14), u=6, v=4)
        p.add("sphere", "rose", (s * 0.15, -0.035, 0.83), (0.08, 0.03, 0.08), u=6, v=4)
        p.add("sphere", "ink", (s * 0.075, -0.16, 0.71), (0.04, 0.02, 0.04), u=6, v=4)
        p.add("sphere", "clay", (s * 0.22, -0.05, 0.34), (0.14, 0.14, 0.28), rot=(0, s * 25, 0), u=6, v=4)
        p.add("sphere", "clay", (s * 0.13, -0.16, 0.09), (0.16, 0.3, 0.16), u=6, v=4)
        p.add("sphere", "cream", (s * 0.13, -0.3, 0.1), (0.1, 0.03, 0.1), u=6, v=4)
        p.add("cone", "berry", (s * 0.06, -0.17, 0.48), (0.1, 0.06, 0.12), rot=(0, s * 90, 0), seg=3)
    return p.build(col)


def slippers(col, name="Slippers"):
    p = Part(name)
    # A pair of blue slippers, toes to the camera, each with a white pompom.
    for s in (-1, 1):
        p.add("sphere", "sea", (s * 0.14, 0, 0.03), (0.22, 0.5, 0.06), u=8, v=5)
        p.add("sphere", "sky", (s * 0.14, -0.09, 0.07), (0.23, 0.28, 0.17), u=8, v=5)
        p.add("sphere", "paper", (s * 0.14, -0.2, 0.15), (0.09, 0.09, 0.09), u=6, v=4)
    return p.build(col)


def socks(col):
    p = Part("Socks")
    # A pair of yellow socks lying flat, each an L with red stripes and a white cuff.
    for k, (x, y) in enumerate(((-0.12, 0.0), (0.14, 0.04))):
        p.add("cube", "lemon", (x, y + 0.08, 0.035), (0.17, 0.38, 0.06))
        p.add("cube", "lemon", (x + 0.09, y - 0.14, 0.035), (0.34, 0.16, 0.06))
        p.add("sphere", "lemon", (x + 0.26, y - 0.14, 0.035), (0.14, 0.16, 0.07), u=6, v=4)
        p.add("cube", "paper", (x, y + 0.25, 0.04), (0.18, 0.07, 0.07))
        for dy in (0.05, 0.14):
            p.add("cube", "berry", (x, y + dy, 0.04), (0.18, 0.035, 0.065))
        p.add("sphere", "berry", (x + 0.27, y - 0.14, 0.04), (0.1, 0.12, 0.065), u=6, v=4)
    return p.build(col)


def book(col):
    p = Part("Book")
    # An open red book lying face up: two halves rising from the spine, white pages with lines
    # of text, a ribbon.
    for s in (-1, 1):
        p.add("cube", "berry", (s * 0.26, 0, 0.12), (0.56, 0.76, 0.04), rot=(0, -s * 20, 0))
        p.add("cube", "paper", (s * 0.23, 0, 0.165), (0.46, 0.66, 0.07), rot=(0, -s * 20, 0))
        for i in range(4):
            p.add("cube", "slate", (s * 0.24, 0.2 - 0.13 * i, 0.2 + 0.005), (0.34, 0.03, 0.01), rot=(0, -s * 20, 0))
    cyl_y(p, "berry", (0, 0, 0.05), 0.05, 0.76, seg=6)
    p.add("cube", "berry", (0.08, -0.36, 0.12), (0.05, 0.14, 0.1), rot=(30, -20, 0))
    return p.build(col)


def towel(col):
    p = Part("Towel")
    # A striped towel hung over a little stand.
    for x in (-0.36, 0.36):
        p.add("cube", "bark", (x, 0, 0.4), (0.05, 0.05, 0.8))
        p.add("cube", "bark", (x, 0, 0.02), (0.08, 0.34, 0.04))
    cyl_x(p, "bark", (0, 0, 0.78), 0.025, 0.78, seg=6)
    cyl_x(p, "rose", (0, 0, 0.77), 0.06, 0.62, seg=8)
    for y in (-0.06, 0.06):
        p.add("cube", "rose", (0, y, 0.52), (0.62, 0.03, 0.5))
        for z in (0.38, 0.46):
            p.add("cube", "paper", (0, y * 1.2, z), (0.63, 0.02, 0.04))
        for k in range(6):
            p.add("cube", "rose", (-0.26 + 0.104 * k, y, 0.25), (0.05, 0.025, 0.06))
    return p.build(col)


def soap(col):
    p = Part("Soap")
    # A lilac bar of soap in a dish, with bubbles on top.
    p.add("cone", "lagoon", (0, 0, 0.03), (0.56, 0.4, 0.06), seg=10, top=0.6)
    p.add("sphere", "lilac", (0, 0, 0.12), (0.4, 0.26, 0.14), u=8, v=5)
    for (x, y, z, r) in ((-0.06, 0, 0.22, 0.1), (0.06, -0.03, 0.24, 0.08), (0.0, 0.02, 0.3, 0.07), (0.12, 0.02, 0.19, 0.06)):
        p.add("sphere", "paper", (x, y, z), (r, r, r), u=6, v=4)
    return p.build(col)


def cup(col):
    p = Part("Cup")
    # A violet mug with a white band and a big handle on its right.
    p.add("cone", "violet", (0, 0, 0.18), (0.34, 0.34, 0.36), seg=10, top=0.5)
    p.add("cone", "paper", (0, 0, 0.22), (0.345, 0.345, 0.07), seg=10, top=0.5)
    p.add("cone", "bark", (0, 0, 0.355), (0.3, 0.3, 0.01), seg=10, top=0.5)
    p.add("cube", "violet", (0.21, 0, 0.29), (0.12, 0.06, 0.05))
    p.add("cube", "violet", (0.26, 0, 0.19), (0.05, 0.06, 0.22))
    p.add("cube", "violet", (0.21, 0, 0.09), (0.12, 0.06, 0.05))
    return p.build(col)


def duck(col, name="Duck", body="lemon", wing="hint"):
    p = Part(name)
    # A bath duck in profile, facing right: round body, upturned tail, head and orange beak.
    p.add("sphere", body, (0, 0, 0.17), (0.5, 0.36, 0.32), u=10, v=6)
    p.add("cone", body, (-0.24, 0, 0.26), (0.16, 0.2, 0.22), rot=(0, -50, 0), seg=5)
    p.add("sphere", body, (0.14, 0, 0.42), (0.28, 0.26, 0.26), u=8, v=6)
    p.add("cone", "hint", (0.3, 0, 0.4), (0.1, 0.14, 0.16), rot=(0, 90, 0), seg=6, top=0.15)
    p.add("sphere", wing, (-0.04, -0.15, 0.2), (0.24, 0.06, 0.14), rot=(0, -15, 0), u=6, v=4)
    p.add("sphere", wing, (-0.04, 0.15, 0.2), (0.24, 0.06, 0.14), rot=(0, -15, 0), u=6, v=4)
    mm.eyes(p, 0.2, 0.1, 0.47, 0.04)
    return p.build(col)


def kettle(col):
    p = Part("Kettle")
    # A stove kettle: a wide teal body, a lid with a knob, a spout, an arched handle.
    p.add("cone", "lagoon", (0, 0, 0.16), (0.6, 0.6, 0.32), seg=12, top=0.36)
    p.add("cone", "paper", (0, 0, 0.34), (0.24, 0.24, 0.05), seg=10, top=0.4)
    p.add("sphere", "ink", (0, 0, 0.39), (0.07, 0.07, 0.06), u=6, v=4)
    p.add("cone", "lagoon", (0.33, 0, 0.22), (0.08, 0.08, 0.34), rot=(0, 55, 0), seg=6, top=0.25)
    for x in (-0.13, 0.13):
        p.add("cube", "ink", (x, 0, 0.42), (0.04, 0.04, 0.2), rot=(0, 20 if x < 0 else -20, 0))
    p.add("cube", "ink", (0, 0, 0.51), (0.24, 0.05, 0.05))
    return p.build(col)


def spoon(col):
    p = Part("Spoon")
    # A big spoon lying down: an oval bowl and a long handle with a round end.
    p.add("sphere", "stone", (-0.26, 0, 0.045), (0.3, 0.2, 0.07), u=8, v=5)
    p.add("sphere", "tile", (-0.26, 0, 0.06), (0.22, 0.13, 0.05), u=8, v=4)
    p.add("cube", "stone", (0.12, 0, 0.035), (0.5, 0.05, 0.025), rot=(0, -5, 0))
    p.add("sphere", "stone", (0.38, 0, 0.06), (0.1, 0.08, 0.03), u=6, v=4)
    return p.build(col)


def pencil(col):
    p = Part("Pencil")
    # A long red pencil lying down: a sharpened point, a grey band and a pink rubber.
    cyl_x(p, "berry", (0.0, 0, 0.05), 0.05, 0.6, seg=6)
    p.add("cone", "cream", (0.38, 0, 0.05), (0.1, 0.1, 0.16), rot=(0, 90, 0), seg=6, top=0.12)
    p.add("cone", "ink", (0.47, 0, 0.05), (0.035, 0.035, 0.04), rot=(0, 90, 0), seg=6)
    cyl_x(p, "stone", (-0.33, 0, 0.05), 0.052, 0.06, seg=6)
    cyl_x(p, "rose", (-0.39, 0, 0.05), 0.05, 0.07, seg=6)
    return p.build(col)


def globe(col):
    p = Part("Globe")
    # A green globe of land with blue seas and yellow deserts, on an arc over a round foot.
    p.add("cone", "jungle", (0, 0, 0.03), (0.34, 0.34, 0.06), seg=10, top=0.4)
    p.add("cube", "jungle", (0, 0, 0.12), (0.05, 0.05, 0.16))
    p.add("sphere", "fern", (0, 0, 0.46), (0.5, 0.5, 0.5), u=12, v=8)
    for (a, b, r) in ((-60, 10, 0.24), (-120, -25, 0.2), (200, 30, 0.18), (300, -40, 0.2), (20, 45, 0.16), (60, -5, 0.22)):
        ra, rb = math.radians(a), math.radians(b)
        d = (math.cos(rb) * math.cos(ra), math.cos(rb) * math.sin(ra), math.sin(rb))
        p.add("sphere", "sky", (0.235 * d[0], 0.235 * d[1], 0.46 + 0.235 * d[2]), (r, r, 0.06),
              rot=(0, 90 - b, a), u=8, v=4)
    # Yellow deserts on the land, and a pole cap.
    for (a, b, r) in ((-90, 25, 0.1), (-20, -20, 0.09), (150, 10, 0.1), (250, -15, 0.09)):
        ra, rb = math.radians(a), math.radians(b)
        d = (math.cos(rb) * math.cos(ra), math.cos(rb) * math.sin(ra), math.sin(rb))
        p.add("sphere", "sand", (0.24 * d[0], 0.24 * d[1], 0.46 + 0.24 * d[2]), (r, r, 0.05), rot=(0, 90 - b, a), u=6, v=4)
    p.add("sphere", "paper", (0, 0, 0.71), (0.12, 0.12, 0.04), u=6, v=4)
    for k in range(12):
        t = math.radians(-160 + 230 * k / 11)
        p.add("cube", "jungle", (0.29 * math.sin(t), 0.0, 0.46 + 0.29 * math.cos(t)), (0.09, 0.04, 0.03), rot=(0, math.degrees(t), 0))
    return p.build(col)


TARGETS = {
    "Sofa": sofa, "Refrigerator": refrigerator, "Bed": bed, "Toothbrush": toothbrush, "Bathtub": bathtub,
    "ShoeCabinet": shoe_cabinet, "Desk": desk, "FlowerPot": flower_pot, "Lamp": lamp, "Television": television,
    "Cushion": cushion, "Clock": clock, "Remote": remote, "Pillow": pillow, "Teddy": teddy, "Slippers": slippers,
    "Socks": socks, "Book": book, "Towel": towel, "Soap": soap, "Cup": cup, "Duck": duck, "Kettle": kettle,
    "Spoon": spoon, "Pencil": pencil, "Globe": globe,
    "DuckBlue": lambda c: duck(c, "DuckBlue", "sky", "sea"),
}


# --- clutter -----------------------------------------------------------------------------

BOOK_COLOURS = ("violet", "sand", "hint", "clay", "lilac", "cream", "stone", "lemon")


def book_row(col, name="BookRow", n=6, seed=0):
    p = Part(name)
    # Books standing in a row, of different heights and colours, one leaning.
    x = -0.05 * n
    for i in range(n):
        w = 0.08 + 0.03 * ((i + seed) % 3)
        h = 0.34 + 0.06 * ((i * 7 + seed) % 4)
        c = BOOK_COLOURS[(i * 3 + seed) % len(BOOK_COLOURS)]
        lean = -12 if i == n - 1 else 0
        p.add("cube", c, (x + w / 2 + (0.04 if lean else 0), 0, h / 2), (w, 0.28, h), rot=(0, lean, 0))
        p.add("cube", "paper", (x + w / 2 + (0.04 if lean else 0), -0.142, h * 0.7), (w * 0.7, 0.01, 0.04), rot=(0, lean, 0))
        x += w + 0.01
    return p.build(col)


def book_stack(col):
    p = Part("BookStack")
    # Three closed books lying in a pile, a little askew.
    for i, (c, rz) in enumerate((("hint", 0), ("sand", 12), ("violet", -8))):
        p.add("cube", c, (0, 0, 0.04 + 0.08 * i), (0.5, 0.36, 0.075), rot=(0, 0, rz))
        p.add("cube", "paper", (0.01, -0.005, 0.04 + 0.08 * i), (0.48, 0.34, 0.06), rot=(0, 0, rz))
    return p.build(col)


def toy_blocks(col):
    p = Part("ToyBlocks")
    # Alphabet blocks: two side by side and one on top.
    for (x, z, c, rz) in ((-0.13, 0.12, "lemon", 5), (0.13, 0.12, "lilac", -10), (0.0, 0.36, "sky", 20)):
        p.add("cube", c, (x, 0, z), (0.24, 0.24, 0.24), rot=(0, 0, rz))
        p.add("cube", "paper", (x, -0.0, z), (0.16, 0.25, 0.16), rot=(0, 0, rz))
    return p.build(col)


def toy_car(col):
    p = Part("ToyCar")
    # A little yellow car with a window and black wheels.
    p.add("cube", "lemon", (0, 0, 0.12), (0.5, 0.24, 0.12))
    p.add("cube", "lemon", (-0.03, 0, 0.22), (0.28, 0.22, 0.1))
    p.add("cube", "sky", (-0.03, -0.112, 0.22), (0.22, 0.01, 0.07))
    for x in (-0.16, 0.16):
        cyl_y(p, "ink", (x, 0, 0.06), 0.06, 0.27, seg=8)
    return p.build(col)


def ball(col):
    p = Part("Ball")
    # A beach ball: white with orange and lilac bands.
    p.add("sphere", "paper", (0, 0, 0.2), (0.4, 0.4, 0.4), u=10, v=7)
    for a, c in ((0, "hint"), (60, "lilac"), (120, "hint")):
        p.add("sphere", c, (0, 0, 0.2), (0.41, 0.1, 0.41), rot=(0, 0, a), u=10, v=7)
    return p.build(col)


def frame(col, name="Frame", w=0.8, h=0.6, picture="sky", ground="moss", sun="lemon", wood="bark"):
    p = Part(name)
    # A framed picture hung on a wall (the wall is behind it, +Y): a sky, a hill and a sun.
    p.add("cube", wood, (0, 0, h / 2), (w, 0.04, h))
    p.add("cube", picture, (0, -0.022, h / 2), (w - 0.1, 0.01, h - 0.1))
    p.add("cube", ground, (0, -0.026, 0.05 + (h - 0.1) * 0.15), (w - 0.1, 0.01, (h - 0.1) * 0.3))
    p.add("sphere", ground, (-w * 0.15, -0.026, 0.05 + (h - 0.1) * 0.3), (w * 0.6, 0.01, (h - 0.1) * 0.4), u=10, v=4)
    p.add("sphere", sun, (w * 0.22, -0.03, h * 0.68), (h * 0.18, 0.01, h * 0.18), u=8, v=4)
    return p.build(col)


def coffee_table(col):
    p = Part("CoffeeTable")
    p.add("cube", "clay", (0, 0, 0.42), (1.5, 0.8, 0.08))
    p.add("cube", "cream", (0, 0, 0.465), (1.4, 0.7, 0.01))
    legs(p, "bark", (-0.65, 0.65), (-0.32, 0.32), 0.38, 0.08)
    p.add("cube", "bark", (0, 0, 0.12), (1.36, 0.66, 0.04))
    return p.build(col)


def side_table(col):
    p = Part("SideTable")
    p.add("cone", "clay", (0, 0, 0.6), (0.6, 0.6, 0.06), seg=10, top=0.5)
    p.add("cube", "bark", (0, 0, 0.3), (0.08, 0.08, 0.58))
    p.add("cone", "bark", (0, 0, 0.02), (0.4, 0.4, 0.04), seg=10, top=0.5)
    return p.build(col)


def bookshelf(col, name="Bookshelf"):
    p = Part(name)
    # A tall open bookcase of four shelves, half full of books.
    w, d, h = 1.3, 0.4, 2.0
    p.add("cube", "bark", (0, 0.18, h / 2), (w, 0.04, h))
    for s in (-1, 1):
        p.add("cube", "clay", (s * w / 2, 0, h / 2), (0.06, d, h))
    for i in range(5):
        p.add("cube", "clay", (0, 0, 0.03 + i * 0.48), (w, d, 0.06))
    for i in range(4):
        x = -0.58 + (i % 2) * 0.22
        for k in range(5 if i % 2 else 4):
            c = BOOK_COLOURS[(i * 5 + k * 3) % len(BOOK_COLOURS)]
            bh = 0.3 + 0.04 * ((k + i) % 3)
            p.add("cube", c, (x + 0.1 * k, 0.0, 0.06 + i * 0.48 + bh / 2), (0.08, 0.3, bh))
    return p.build(col)


def tv_cabinet(col):
    p = Part("TVCabinet")
    p.add("cube", "cream", (0, 0, 0.28), (2.0, 0.5, 0.48))
    p.add("cube", "clay", (0, 0, 0.53), (2.06, 0.54, 0.04))
    for x in (-0.66, 0.0, 0.66):
        p.add("cube", "sand", (x, -0.255, 0.28), (0.6, 0.02, 0.38))
        p.add("cube", "bark", (x, -0.27, 0.38), (0.16, 0.02, 0.03))
    legs(p, "bark", (-0.95, 0.95), (-0.2, 0.2), 0.06, 0.06)
    return p.build(col)


def pouf(col):
    p = Part("Pouf")
    p.add("cone", "violet", (0, 0, 0.2), (0.6, 0.6, 0.4), seg=10, top=0.45)
    p.add("sphere", "lilac", (0, 0, 0.4), (0.55, 0.55, 0.14), u=10, v=4)
    return p.build(col)


def toy_basket(col):
    p = Part("ToyBasket")
    # A wicker basket with a ball, a block and a toy dinosaur's head poking out.
    p.add("cone", "sand", (0, 0, 0.18), (0.7, 0.5, 0.36), seg=10, top=0.6)
    p.add("cone", "clay", (0, 0, 0.36), (0.86, 0.62, 0.04), seg=10, top=0.5)
    p.add("sphere", "hint", (-0.12, 0.05, 0.4), (0.22, 0.22, 0.22), u=8, v=5)
    p.add("cube", "lilac", (0.16, 0.02, 0.42), (0.16, 0.16, 0.16), rot=(20, 10, 30))
    p.add("sphere", "violet", (0.05, -0.1, 0.5), (0.12, 0.2, 0.12), rot=(30, 0, 0), u=6, v=4)
    return p.build(col)


def rug(col, name="Rug", c1="rose", c2="cream", w=3.6, d=2.4):
    p = Part(name)
    p.add("cube", c1, (0, 0, 0.006), (w, d, 0.012))
    p.add("cube", c2, (0, 0, 0.014), (w - 0.4, d - 0.4, 0.01))
    p.add("cube", c1, (0, 0, 0.02), (w - 0.8, d - 0.8, 0.01))
    return p.build(col)


def magazines(col):
    p = Part("Magazines")
    for i, (c, rz) in enumerate((("sky", 0), ("rose", 18))):
        p.add("cube", c, (0.03 * i, 0, 0.01 + 0.02 * i), (0.42, 0.3, 0.018), rot=(0, 0, rz))
    return p.build(col)


def floor_lamp(col):
    p = Part("FloorLamp")
    p.add("cone", "slate", (0, 0, 0.03), (0.4, 0.4, 0.06), seg=10, top=0.45)
    p.add("cube", "slate", (0, 0, 0.85), (0.04, 0.04, 1.6))
    p.add("cone", "cream", (0, 0, 1.75), (0.5, 0.5, 0.36), seg=10, top=0.32)
    return p.build(col)


def armchair(col):
    p = Part("Armchair")
    # A round-backed armchair in cream, its shape unlike the sofa's long one.
    p.add("cube", "cream", (0, 0, 0.28), (0.9, 0.8, 0.3))
    p.add("cube", "bone", (0, -0.05, 0.47), (0.62, 0.66, 0.1))
    p.add("sphere", "cream", (0, 0.3, 0.75), (0.9, 0.3, 0.8), u=10, v=6)
    for s in (-1, 1):
        p.add("cube", "cream", (s * 0.38, 0, 0.55), (0.16, 0.78, 0.3))
    legs(p, "bark", (-0.38, 0.38), (-0.32, 0.32), 0.13, 0.06)
    return p.build(col)


def chair(col, name="Chair", seat="clay"):
    p = Part(name)
    p.add("cube", seat, (0, 0, 0.46), (0.46, 0.46, 0.06))
    p.add("cube", seat, (0, 0.21, 0.8), (0.46, 0.05, 0.36))
    legs(p, "bark", (-0.19, 0.19), (-0.19, 0.19), 0.44, 0.05)
    for x in (-0.19, 0.19):
        p.add("cube", "bark", (x, 0.21, 0.62), (0.05, 0.05, 0.36))
    return p.build(col)


def box(col, name="Box", c="sand", w=0.6, d=0.45, h=0.4):
    p = Part(name)
    # A cardboard box with its flaps folded shut and a strip of tape.
    p.add("cube", c, (0, 0, h / 2), (w, d, h))
    p.add("cube", "clay", (0, 0, h + 0.005), (w + 0.01, 0.08, 0.015))
    p.add("cube", "cream", (0, -d / 2 - 0.005, h * 0.6), (w * 0.4, 0.01, h * 0.25))
    return p.build(col)


def wall_shelf(col, name="WallShelf", w=1.4):
    p = Part(name)
    p.add("cube", "bark", (0, 0, 0.03), (w, 0.3, 0.06))
    for x in (-w * 0.35, w * 0.35):
        p.add("cube", "bark", (x, 0.1, -0.1), (0.05, 0.1, 0.22))
    return p.build(col)


def curtain(col):
    p = Part("Curtain")
    # A pulled-back curtain, hung from its top.
    for i in range(4):
        p.add("cube", "rose" if i % 2 else "bone", (-0.15 + 0.1 * i, -0.01 * i, 1.2), (0.11, 0.06, 2.4))
    p.add("cube", "clay", (0, -0.05, 0.9), (0.46, 0.08, 0.06))
    return p.build(col)


def shoes(col):
    p = Part("Shoes")
    # A pair of brown shoes, toes to the camera.
    for s in (-1, 1):
        p.add("sphere", "clay", (s * 0.13, 0, 0.07), (0.2, 0.46, 0.14), u=8, v=5)
        p.add("cube", "clay", (s * 0.13, 0.1, 0.12), (0.18, 0.2, 0.16))
        p.add("cube", "bark", (s * 0.13, 0, 0.01), (0.21, 0.48, 0.02))
        p.add("cube", "cream", (s * 0.13, -0.05, 0.15), (0.1, 0.1, 0.02))
    return p.build(col)


def umbrella_stand(col):
    p = Part("UmbrellaStand")
    # A tall pot with two folded umbrellas and a walking stick.
    p.add("cone", "stone", (0, 0, 0.25), (0.34, 0.34, 0.5), seg=8, top=0.5)
    p.add("cone", "lilac", (-0.05, 0, 0.65), (0.14, 0.14, 0.7), seg=6, top=0.05)
    p.add("cone", "lemon", (0.06, 0.02, 0.62), (0.14, 0.14, 0.6), rot=(0, 8, 0), seg=6, top=0.05)
    p.add("cube", "bark", (-0.05, 0, 1.02), (0.12, 0.03, 0.03))
    p.add("cube", "bark", (0.1, 0.02, 0.95), (0.03, 0.03, 0.12))
    return p.build(col)


def coat_rack(col):
    p = Part("CoatRack")
    # A coat stand with a coat and a hat hung on it.
    p.add("cone", "bark", (0, 0, 0.03), (0.5, 0.5, 0.06), seg=8, top=0.4)
    p.add("cube", "bark", (0, 0, 0.9), (0.05, 0.05, 1.8))
    for a in (0, 90, 180, 270):
        r = math.radians(a)
        p.add("cube", "bark", (0.1 * math.cos(r), 0.1 * math.sin(r), 1.72), (0.2, 0.03, 0.03), rot=(0, -30, a))
    p.add("cone", "lilac", (0.0, -0.1, 1.15), (0.5, 0.3, 0.9), seg=6, top=0.35)
    p.add("cone", "violet", (0.0, 0.0, 1.85), (0.3, 0.3, 0.12), seg=8, top=0.4)
    p.add("cone", "violet", (0.0, 0.0, 1.8), (0.44, 0.44, 0.02), seg=8, top=0.5)
    return p.build(col)


def bench(col):
    p = Part("Bench")
    p.add("cube", "clay", (0, 0, 0.42), (1.4, 0.42, 0.08))
    for x in (-0.6, 0.6):
        p.add("cube", "bark", (x, 0, 0.2), (0.08, 0.38, 0.4))
    return p.build(col)


def bin_(col):
    p = Part("Bin")
    p.add("cone", "stone", (0, 0, 0.2), (0.36, 0.36, 0.4), seg=8, top=0.58)
    p.add("ico", "paper", (0.02, 0, 0.4), (0.14, 0.14, 0.12), seed=3)
    return p.build(col)


def nightstand(col):
    p = Part("Nightstand")
    p.add("cube", "cream", (0, 0, 0.3), (0.5, 0.42, 0.56))
    p.add("cube", "clay", (0, 0, 0.6), (0.54, 0.46, 0.04))
    for z in (0.18, 0.42):
        p.add("cube", "sand", (0, -0.215, z), (0.44, 0.02, 0.2))
        p.add("sphere", "bark", (0, -0.23, z), (0.05, 0.03, 0.05), u=6, v=4)
    return p.build(col)


def toy_train(col):
    p = Part("ToyTrain")
    # A wooden engine with a chimney and a cab.
    p.add("cube", "lilac", (0.05, 0, 0.14), (0.4, 0.2, 0.14))
    cyl_x(p, "violet", (0.12, 0, 0.24), 0.07, 0.26, seg=8)
    p.add("cube", "lilac", (-0.12, 0, 0.3), (0.16, 0.2, 0.2))
    p.add("cube", "ink", (-0.12, 0, 0.41), (0.2, 0.22, 0.03))
    p.add("cone", "ink", (0.2, 0, 0.35), (0.06, 0.06, 0.1), seg=6, top=0.7)
    for x in (-0.1, 0.15):
        cyl_y(p, "ink", (x, 0, 0.06), 0.055, 0.23, seg=8)
    return p.build(col)


def dino_toy(col):
    p = Part("DinoToy")
    # A small plush sauropod: a nod to the game's dinosaurs.
    p.add("sphere", "moss", (0, 0, 0.16), (0.36, 0.22, 0.2), u=8, v=5)
    p.add("cone", "moss", (0.2, 0, 0.3), (0.1, 0.1, 0.3), rot=(0, 35, 0), seg=6, top=0.35)
    p.add("sphere", "moss", (0.3, 0, 0.43), (0.14, 0.1, 0.1), u=6, v=4)
    p.add("cone", "moss", (-0.26, 0, 0.14), (0.1, 0.1, 0.26), rot=(0, -100, 0), seg=6)
    for x in (-0.1, 0.1):
        for y in (-0.07, 0.07):
            p.add("cube", "moss", (x, y, 0.04), (0.06, 0.06, 0.08))
    return p.build(col)


# Bathroom clutter.

def sink(col):
    p = Part("Sink")
    # A basin on a cupboard, with a tap and a round mirror above it on the wall (+Y).
    p.add("cube", "cream", (0, 0, 0.4), (1.0, 0.5, 0.8))
    for x in (-0.24, 0.24):
        p.add("cube", "sand", (x, -0.255, 0.4), (0.44, 0.02, 0.66))
        p.add("sphere", "bark", (x * 0.3, -0.27, 0.55), (0.05, 0.03, 0.05), u=6, v=4)
    p.add("cone", "paper", (0, -0.02, 0.88), (0.8, 0.5, 0.16), seg=12, top=0.55)
    p.add("cone", "sky", (0, -0.02, 0.95), (0.64, 0.38, 0.02), seg=12, top=0.5)
    p.add("cube", "stone", (0, 0.18, 1.06), (0.05, 0.05, 0.2))
    p.add("cube", "stone", (0, 0.1, 1.14), (0.04, 0.18, 0.04))
    cyl_y(p, "clay", (0, 0.22, 1.75), 0.42, 0.03, seg=12)
    cyl_y(p, "sky", (0, 0.2, 1.75), 0.36, 0.02, seg=12)
    p.add("cube", "tile", (-0.1, 0.187, 1.85), (0.06, 0.01, 0.3), rot=(0, 30, 0))
    return p.build(col)


def toilet(col):
    p = Part("Toilet")
    p.add("cube", "paper", (0, 0.25, 0.65), (0.5, 0.22, 0.5))
    p.add("cube", "tile", (0, 0.25, 0.92), (0.54, 0.25, 0.04))
    p.add("cone", "paper", (0, -0.05, 0.2), (0.36, 0.44, 0.4), seg=10, top=0.6)
    p.add("cone", "tile", (0, -0.06, 0.43), (0.5, 0.6, 0.06), seg=10, top=0.5)
    p.add("cube", "stone", (0.18, 0.14, 0.85), (0.08, 0.02, 0.04))
    return p.build(col)


def shampoo(col, name="Shampoo", c="lilac", cap="paper"):
    p = Part(name)
    p.add("cube", c, (0, 0, 0.18), (0.16, 0.1, 0.36))
    p.add("cube", "paper", (0, -0.051, 0.18), (0.12, 0.01, 0.14))
    p.add("cone", cap, (0, 0, 0.4), (0.1, 0.08, 0.08), seg=6, top=0.4)
    p.add("cube", cap, (0.04, 0, 0.45), (0.08, 0.02, 0.02))
    return p.build(col)


def laundry_basket(col):
    p = Part("LaundryBasket")
    p.add("cone", "cream", (0, 0, 0.3), (0.6, 0.6, 0.6), seg=10, top=0.58)
    for z in (0.2, 0.4):
        p.add("cone", "sand", (0, 0, z), (0.62 + z * 0.05, 0.62 + z * 0.05, 0.04), seg=10, top=0.5)
    p.add("ico", "lilac", (0.05, 0, 0.6), (0.4, 0.36, 0.18), jitter=0.03, seed=5)
    return p.build(col)


def bath_mat(col):
    p = Part("BathMat")
    p.add("cube", "lilac", (0, 0, 0.01), (1.1, 0.6, 0.02))
    p.add("cube", "paper", (0, 0, 0.022), (0.9, 0.1, 0.005))
    return p.build(col)


def toilet_roll(col):
    p = Part("ToiletRoll")
    p.add("cone", "paper", (0, 0, 0.1), (0.2, 0.2, 0.2), seg=8, top=0.5)
    p.add("cone", "bark", (0, 0, 0.1), (0.07, 0.07, 0.205), seg=6, top=0.5)
    return p.build(col)


def bath_stool(col):
    p = Part("BathStool")
    p.add("cube", "lagoon", (0, 0, 0.28), (0.46, 0.34, 0.05))
    for x in (-0.19, 0.19):
        p.add("cube", "lagoon", (x, 0, 0.13), (0.05, 0.32, 0.26))
    return p.build(col)


def bucket(col):
    p = Part("Bucket")
    p.add("cone", "clay", (0, 0, 0.15), (0.34, 0.34, 0.3), seg=10, top=0.62)
    p.add("cube", "stone", (0, 0, 0.36), (0.4, 0.02, 0.02))
    return p.build(col)


def plant_bath(col):
    p = Part("SpongeBall")
    # A bath puff: a round bunch of lilac frills on a string.
    for k, (x, y, z) in enumerate(((0, 0, 0.14), (0.08, -0.04, 0.18), (-0.08, 0.02, 0.16), (0, 0.04, 0.24))):
        p.add("ico", "rose" if k % 2 else "lilac", (x, y, z), (0.18, 0.18, 0.16), jitter=0.02, seed=60 + k)
    return p.build(col)


def bath_scale(col):
    p = Part("BathScale")
    # A bathroom scale: a flat white square with a round dial.
    p.add("cube", "paper", (0, 0, 0.04), (0.46, 0.46, 0.08))
    p.add("cube", "stone", (0, 0, 0.005), (0.42, 0.42, 0.01))
    cyl_y(p, "lilac", (0, -0.12, 0.085), 0.09, 0.01, seg=10)
    p.add("cube", "ink", (0, -0.12, 0.092), (0.02, 0.1, 0.006))
    return p.build(col)


# Kitchen clutter (stage 1's plates, pots, jars and bottles are used as they are).

def stove(col):
    p = Part("Stove")
    p.add("cube", "paper", (0, 0, 0.45), (0.8, 0.65, 0.9))
    p.add("cube", "ink", (0, -0.33, 0.45), (0.62, 0.02, 0.4))
    p.add("cube", "slate", (0, -0.335, 0.45), (0.5, 0.02, 0.28))
    p.add("cube", "slate", (0, 0, 0.91), (0.78, 0.62, 0.02))
    for x in (-0.2, 0.2):
        for y in (-0.14, 0.14):
            cyl_y(p, "ink", (x, y, 0.925), 0.12, 0.02, seg=10)
    for x in (-0.24, -0.08, 0.08, 0.24):
        p.add("sphere", "ink", (x, -0.335, 0.78), (0.07, 0.04, 0.07), u=6, v=4)
    return p.build(col)


def frying_pan(col):
    p = Part("Pan")
    p.add("cone", "ink", (0, 0, 0.04), (0.44, 0.44, 0.08), seg=10, top=0.58)
    p.add("cube", "bark", (0.38, 0, 0.07), (0.34, 0.06, 0.04))
    return p.build(col)


def fruit_bowl(col):
    p = Part("FruitBowl")
    p.add("cone", "sand", (0, 0, 0.08), (0.4, 0.4, 0.16), seg=10, top=0.75)
    for k, c in enumerate(("hint", "lemon", "hint", "moss")):
        a = k / 4 * math.tau
        p.add("sphere", c, (0.1 * math.cos(a), 0.1 * math.sin(a), 0.2), (0.14, 0.14, 0.14), u=6, v=5)
    return p.build(col)


def canisters(col):
    p = Part("Canisters")
    for k, (x, h) in enumerate(((-0.16, 0.36), (0.04, 0.3), (0.22, 0.24))):
        p.add("cone", "cream", (x, 0, h / 2), (0.18, 0.18, h), seg=8, top=0.5)
        p.add("cone", "clay", (x, 0, h + 0.02), (0.19, 0.19, 0.04), seg=8, top=0.5)
    return p.build(col)


def pantry(col):
    p = Part("Pantry")
    # A tall kitchen cupboard matching the counter.
    p.add("cube", "lagoon", (0, 0, 1.1), (1.0, 0.7, 2.2))
    for x in (-0.24, 0.24):
        p.add("cube", "tile", (x, -0.355, 1.1), (0.44, 0.02, 2.0))
        p.add("sphere", "ink", (x * 0.25, -0.37, 1.1), (0.06, 0.04, 0.06), u=6, v=4)
    return p.build(col)


def dish_rack(col):
    p = Part("DishRack")
    p.add("cube", "stone", (0, 0, 0.04), (0.6, 0.36, 0.08))
    for k in range(4):
        p.add("cone", "paper" if k % 2 else "tile", (-0.2 + 0.13 * k, 0, 0.22), (0.34, 0.34, 0.03), rot=(90, 0, 0), seg=10, top=0.5)
    return p.build(col)


# The study's and the hall's clutter.

def desk_chair(col):
    return chair(col, "DeskChair", "lilac")


def pen_pot(col):
    p = Part("PenPot")
    # A pot of crayons (violet, lemon and sand: never the red pencil's colour or shape).
    p.add("cone", "stone", (0, 0, 0.1), (0.2, 0.2, 0.2), seg=8, top=0.5)
    for k, c in enumerate(("violet", "lemon", "sand")):
        p.add("cube", c, (-0.04 + 0.04 * k, 0, 0.24), (0.03, 0.03, 0.16), rot=(0, -10 + 10 * k, 0))
    return p.build(col)


def papers(col):
    p = Part("Papers")
    for i, rz in enumerate((0, -10, 8)):
        p.add("cube", "paper" if i % 2 == 0 else "bone", (0.02 * i, 0, 0.006 + 0.008 * i), (0.32, 0.44, 0.006), rot=(0, 0, rz))
    p.add("cube", "slate", (0.03, 0.05, 0.03), (0.2, 0.02, 0.004))
    return p.build(col)


def school_bag(col):
    p = Part("SchoolBag")
    # A backpack standing on the floor, lilac with a pocket.
    p.add("cube", "lilac", (0, 0, 0.3), (0.44, 0.24, 0.56))
    p.add("sphere", "lilac", (0, 0, 0.58), (0.44, 0.24, 0.14), u=8, v=4)
    p.add("cube", "violet", (0, -0.13, 0.22), (0.34, 0.06, 0.24))
    p.add("cube", "cream", (0, -0.165, 0.26), (0.24, 0.01, 0.02))
    return p.build(col)


CLUTTER = {
    "BookRow": book_row, "BookRow2": lambda c: book_row(c, "BookRow2", 5, 3), "BookStack": book_stack,
    "ToyBlocks": toy_blocks, "ToyCar": toy_car, "Ball": ball, "Frame": frame,
    "FrameTall": lambda c: frame(c, "FrameTall", 0.6, 0.8, "lemon", "sand", "hint", "clay"),
    "FrameWide": lambda c: frame(c, "FrameWide", 1.2, 0.7, "lilac", "sand", "paper", "bark"),
    "CoffeeTable": coffee_table, "SideTable": side_table, "Bookshelf": bookshelf, "TVCabinet": tv_cabinet,
    "Pouf": pouf, "ToyBasket": toy_basket, "Rug": rug, "Magazines": magazines, "FloorLamp": floor_lamp,
    "Armchair": armchair, "Chair": chair, "Box": box, "WallShelf": wall_shelf, "Curtain": curtain, "Shoes": shoes,
    "UmbrellaStand": umbrella_stand, "CoatRack": coat_rack, "Bench": bench, "Bin": bin_, "Nightstand": nightstand,
    "ToyTrain": toy_train, "DinoToy": dino_toy,
    "Sink": sink, "Toilet": toilet, "Shampoo": shampoo,
    "Lotion": lambda c: shampoo(c, "Lotion", "cream", "hint"),
    "LaundryBasket": laundry_basket, "BathMat": bath_mat, "ToiletRoll": toilet_roll, "BathStool": bath_stool,
    "Bucket": bucket, "SpongeBall": plant_bath, "BathScale": bath_scale,
    "Stove": stove, "Pan": frying_pan, "FruitBowl": fruit_bowl, "Canisters": canisters, "DishRack": dish_rack, "Pantry": pantry,
    "Plate": s1.plate, "PlateStack": s1.plate_stack, "Bowl": s1.bowl, "Pot": s1.pot, "Jar": s1.jar, "Bottle": s1.bottle,
    "Tin": s1.tin, "Basket": s1.basket, "Bread": s1.bread, "CuttingBoard": s1.cutting_board, "Table": s1.table,
    "JamJar": lambda c: s1.jar(c, "JamJar", "violet"),
    "DeskChair": desk_chair, "PenPot": pen_pot, "Papers": papers, "SchoolBag": school_bag,
}


# --- props that open ----------------------------------------------------------------------
# Hinged doors and lids: what sits inside stays where it is while the prop opens round it.

def _open_track(obj, name, path, index, keys):
    """The part's keys as an NLA track named "Open", so several parts open as one clip."""
    action = mm.keyframes(obj, name + "Open", path, index, keys)
    track = obj.animation_data.nla_tracks.new()
    track.name = "Open"
    track.strips.new("Open", 1, action)
    obj.animation_data.action = None
    return obj


def wardrobe(col):
    """A tall wardrobe, hollow and deep, with two shelves; its two doors swing toward the
    camera."""
    w, d, h = 1.6, 0.8, 2.2
    body = Part("Wardrobe")
    body.add("cube", "cream", (0, d / 2 - 0.03, h / 2), (w, 0.06, h))
    for s_ in (-1, 1):
        body.add("cube", "cream", (s_ * (w / 2 - 0.03), 0, h / 2), (0.06, d, h))
    body.add("cube", "clay", (0, 0, h - 0.03), (w + 0.08, d + 0.06, 0.08))
    body.add("cube", "clay", (0, 0, 0.05), (w, d, 0.1))
    body.add("cube", "sand", (0, 0.0, 0.11), (w - 0.12, d - 0.08, 0.02))
    for z in (0.78, 1.48):
        body.add("cube", "sand", (0, 0, z), (w - 0.12, d - 0.08, 0.04))
    body.add("cube", "lilac", (0, d / 2 - 0.07, 1.1), (w - 0.14, 0.02, 2.0))
    root = body.build(col)
    parts = [root]
    for name, side in (("WardrobeDoorLeft", -1), ("WardrobeDoorRight", 1)):
        door = Part(name)
        dw = w / 2 - 0.01
        door.add("cube", "cream", (-side * dw / 2, 0, 0), (dw, 0.05, h - 0.2))
        door.add("cube", "sand", (-side * dw / 2, -0.03, 0.45), (dw - 0.16, 0.02, 0.7))
        door.add("cube", "sand", (-side * dw / 2, -0.03, -0.45), (dw - 0.16, 0.02, 0.7))
        door.add("cube", "bark", (-side * (dw - 0.1), -0.06, 0.0), (0.05, 0.05, 0.3))
        obj = door.build(col, parent=root, location=(side * (w / 2), -d / 2 - 0.03, h / 2 + 0.02))
        parts.append(_open_track(obj, name, "rotation_euler", 2, [(0.0, 0.0), (0.6, math.radians(side * 105))]))
    return parts


def toy_chest(col):
    """A toy chest, hollow, painted lemon with a lilac band, under a deep lid (a box of its
    own), so a toy taller than the chest's sides fits inside; the lid swings up and back."""
    w, d, h, lid_h = 1.4, 0.95, 0.45, 0.55
    body = Part("ToyChest")
    body.add("cube", "lemon", (0, 0, 0.04), (w, d, 0.08))
    for s_ in (-1, 1):
        body.add("cube", "lemon", (0, s_ * (d / 2 - 0.03), h / 2), (w, 0.06, h))
        body.add("cube", "lemon", (s_ * (w / 2 - 0.03), 0, h / 2), (0.06, d, h))
    body.add("cube", "lilac", (0, -d / 2 - 0.005, h * 0.5), (w + 0.02, 0.02, 0.12))
    for x in (-0.35, 0.35):
        body.add("cube", "violet", (x, -d / 2 - 0.012, h * 0.5), (0.14, 0.02, 0.14), rot=(0, 45, 0))
    root = body.build(col)
    lid = Part("ToyChestLid")
    # Pivot on the back top edge (+Y): the front edge swings up.
    lid.add("cube", "hint", (0, -d / 2, lid_h - 0.03), (w + 0.04, d + 0.04, 0.06))
    for s_ in (-1, 1):
        lid.add("cube", "hint", (0, -d / 2 + s_ * (d / 2 - 0.01), lid_h / 2), (w + 0.04, 0.06, lid_h))
        lid.add("cube", "hint", (s_ * (w / 2 - 0.01), -d / 2, lid_h / 2), (0.06, d + 0.04, lid_h))
    lid.add("cube", "lemon", (0, -d / 2, lid_h + 0.01), (w - 0.2, d - 0.2, 0.03))
    lid.add("cube", "violet", (0, -d - 0.03, lid_h * 0.5), (0.2, 0.04, 0.1))
    lid_obj = lid.build(col, parent=root, location=(0, d / 2, h))
    return [root, _open_track(lid_obj, "ToyChestLid", "rotation_euler", 0, [(0.0, 0.0), (0.5, math.radians(-110))])]


def dresser(col):
    """A low cupboard with two doors, hollow and deep, a shelf inside."""
    w, d, h = 1.2, 0.8, 0.86
    body = Part("Dresser")
    body.add("cube", "clay", (0, 0, h - 0.03), (w + 0.06, d + 0.04, 0.06))
    body.add("cube", "cream", (0, 0, 0.05), (w, d, 0.1))
    body.add("cube", "cream", (0, d / 2 - 0.025, h / 2), (w, 0.05, h))
    for s_ in (-1, 1):
        body.add("cube", "cream", (s_ * (w / 2 - 0.025), 0, h / 2), (0.05, d, h))
    body.add("cube", "lilac", (0, d / 2 - 0.06, h / 2), (w - 0.1, 0.02, h - 0.14))
    body.add("cube", "sand", (0, 0.0, 0.11), (w - 0.1, d - 0.08, 0.02))
    root = body.build(col)
    parts = [root]
    for name, side in (("DresserDoorLeft", -1), ("DresserDoorRight", 1)):
        door = Part(name)
        dw = w / 2 - 0.01
        door.add("cube", "sand", (-side * dw / 2, 0, 0), (dw, 0.04, h - 0.12))
        door.add("cube", "cream", (-side * dw / 2, -0.025, 0), (dw - 0.12, 0.02, h - 0.3))
        door.add("sphere", "bark", (-side * (dw - 0.08), -0.05, 0.0), (0.06, 0.04, 0.06), u=6, v=4)
        obj = door.build(col, parent=root, location=(side * (w / 2), -d / 2 - 0.02, h / 2))
        parts.append(_open_track(obj, name, "rotation_euler", 2, [(0.0, 0.0), (0.6, math.radians(side * 105))]))
    return parts


PROPS = {"Wardrobe": wardrobe, "ToyChest": toy_chest, "Dresser": dresser}


# --- places ------------------------------------------------------------------------------

def room_shell(p, w, d, h, wall_back, wall_side, floor=("sand", "cream"), plank=True, ceiling="paper", skirting="clay",
               tile=1.0):
    """A closed room of w x d (X by Y) and height h, centred on the origin: a floor of planks
    (or of tiles about `tile` across), four walls, a ceiling and skirting boards."""
    if plank:
        n = int(w / 0.6)
        for i in range(n):
            x = -w / 2 + (i + 0.5) * w / n
            p.add("cube", floor[i % 2], (x, 0, -0.05), (w / n, d, 0.1))
    else:
        n, m = int(round(w / tile)), int(round(d / tile))
        for i in range(n):
            for j in range(m):
                p.add("cube", floor[(i + j) % 2], (-w / 2 + (i + 0.5) * w / n, -d / 2 + (j + 0.5) * d / m, -0.05),
                      (w / n, d / m, 0.1))
    p.add("cube", wall_back, (0, d / 2 + 0.1, h / 2), (w + 0.4, 0.2, h + 0.2))
    p.add("cube", wall_back, (0, -d / 2 - 0.1, h / 2), (w + 0.4, 0.2, h + 0.2))
    p.add("cube", wall_side, (-w / 2 - 0.1, 0, h / 2), (0.2, d + 0.4, h + 0.2))
    p.add("cube", wall_side, (w / 2 + 0.1, 0, h / 2), (0.2, d + 0.4, h + 0.2))
    p.add("cube", ceiling, (0, 0, h + 0.1), (w + 0.4, d + 0.4, 0.2))
    for (x, y, sx, sy) in ((0, d / 2 - 0.03, w, 0.06), (0, -d / 2 + 0.03, w, 0.06), (-w / 2 + 0.03, 0, 0.06, d),
                           (w / 2 - 0.03, 0, 0.06, d)):
        p.add("cube", skirting, (x, y, 0.12), (sx, sy, 0.24))


def window(p, x, y, z, w, h, facing="back", frame="paper", curtains=None):
    """A window of sky with a cross frame and a sill, on the back (+Y), front (-Y), left (-X) or
    right (+X) wall at that wall's coordinate; `curtains`, a colour, hangs two at its sides."""
    if facing in ("back", "front"):
        s = 1 if facing == "back" else -1
        p.add("cube", frame, (x, y, z), (w + 0.2, 0.08, h + 0.2))
        p.add("cube", "sky", (x, y - s * 0.045, z), (w, 0.02, h))
        p.add("sphere", "paper", (x - w * 0.25, y - s * 0.05, z + h * 0.2), (w * 0.3, 0.01, h * 0.16), u=8, v=4)
        p.add("cube", frame, (x, y - s * 0.06, z), (0.06, 0.04, h))
        p.add("cube", frame, (x, y - s * 0.06, z), (w, 0.04, 0.06))
        p.add("cube", frame, (x, y - s * 0.12, z - h / 2 - 0.1), (w + 0.4, 0.24, 0.06))
        if curtains:
            for side in (-1, 1):
                p.add("cube", curtains, (x + side * (w / 2 + 0.2), y - s * 0.1, z + 0.1), (0.4, 0.06, h + 0.6))
            p.add("cube", "bark", (x, y - s * 0.14, z + h / 2 + 0.35), (w + 1.0, 0.05, 0.05))
    else:
        s = 1 if facing == "right" else -1
        p.add("cube", frame, (x, y, z), (0.08, w + 0.2, h + 0.2))
        p.add("cube", "sky", (x - s * 0.045, y, z), (0.02, w, h))
        p.add("cube", frame, (x - s * 0.06, y, z), (0.04, 0.06, h))
        p.add("cube", frame, (x - s * 0.06, y, z), (0.04, w, 0.06))
        p.add("cube", frame, (x - s * 0.12, y, z - h / 2 - 0.1), (0.24, w + 0.4, 0.06))
        if curtains:
            for side in (-1, 1):
                p.add("cube", curtains, (x - s * 0.1, y + side * (w / 2 + 0.2), z + 0.1), (0.06, 0.4, h + 0.6))


def door_on(p, x, y, facing, colour="clay", frame="bark"):
    """A closed door on a wall (as window())."""
    if facing in ("back", "front"):
        s = 1 if facing == "back" else -1
        p.add("cube", frame, (x, y, 1.1), (1.3, 0.08, 2.25))
        p.add("cube", colour, (x, y - s * 0.04, 1.06), (1.1, 0.04, 2.1))
        for z in (0.6, 1.5):
            p.add("cube", frame, (x, y - s * 0.065, z), (0.8, 0.02, 0.6))
        p.add("sphere", "hint", (x + 0.4, y - s * 0.1, 1.05), (0.1, 0.08, 0.1), u=6, v=4)
    else:
        s = 1 if facing == "right" else -1
        p.add("cube", frame, (x, y, 1.1), (0.08, 1.3, 2.25))
        p.add("cube", colour, (x - s * 0.04, y, 1.06), (0.04, 1.1, 2.1))
        for z in (0.6, 1.5):
            p.add("cube", frame, (x - s * 0.065, y, z), (0.02, 0.8, 0.6))
        p.add("sphere", "hint", (x - s * 0.1, y + 0.4, 1.05), (0.08, 0.1, 0.1), u=6, v=4)


def ceiling_light(p, x, y, h):
    p.add("cube", "paper", (x, y, h - 0.2), (0.03, 0.03, 0.4))
    p.add("cone", "cream", (x, y, h - 0.5), (0.7, 0.7, 0.3), seg=10, top=0.2)


def living_room(col):
    """A warm living room of 12 x 12: wooden floor, cream walls with a rose dado, a big window
    with curtains on the back wall, a door on the right, a fireplace on the left, a window
    and a picture on the wall behind the start view."""
    p = Part("LivingRoom")
    w, d, h = 12.0, 12.0, 4.6
    room_shell(p, w, d, h, "cream", "cream", floor=("sand", "cream"))
    for (x, y, sx, sy) in ((0, d / 2 - 0.04, w, 0.04), (-w / 2 + 0.04, 0, 0.04, d), (w / 2 - 0.04, 0, 0.04, d),
                           (0, -d / 2 + 0.04, w, 0.04)):
        p.add("cube", "rose", (x, y, 0.55), (sx, sy, 0.9))
        p.add("cube", "clay", (x, y, 1.02), (sx + 0.02, sy + 0.03, 0.06))
    window(p, 2.8, d / 2, 2.5, 2.6, 1.7, "back", curtains="lilac")
    door_on(p, w / 2, -1.5, "right")
    # A fireplace on the left wall.
    p.add("cube", "stone", (-w / 2 + 0.3, 2.0, 0.6), (0.6, 1.8, 1.2))
    p.add("cube", "ink", (-w / 2 + 0.58, 2.0, 0.45), (0.04, 1.0, 0.7))
    p.add("cube", "hint", (-w / 2 + 0.6, 2.0, 0.28), (0.04, 0.6, 0.24))
    p.add("cube", "bark", (-w / 2 + 0.35, 2.0, 1.24), (0.8, 2.1, 0.1))
    p.add("cube", "cream", (-w / 2 + 0.1, 2.0, 2.4), (0.05, 1.3, 0.9))
    window(p, -1.0, -d / 2, 2.5, 2.0, 1.5, "front", curtains="lilac")
    ceiling_light(p, 0, 1.5, h)
    p.add("cone", "lagoon", (0.5, 1.6, 0.005), (5.8, 3.6, 0.01), seg=12, top=0.5)
    p.add("cone", "moss", (0.5, 1.6, 0.012), (4.8, 2.7, 0.01), seg=12, top=0.5)
    return p.build(col)


def bedroom(col):
    """A child's bedroom of 11 x 11: wooden floor, pale blue walls with stars, a window with
    curtains, a door on the right and a round rug."""
    p = Part("Bedroom")
    w, d, h = 11.0, 11.0, 4.4
    room_shell(p, w, d, h, "tile", "bone", floor=("clay", "sand"))
    window(p, 1.6, d / 2, 2.6, 2.2, 1.5, "back", curtains="rose")
    for k, (x, z) in enumerate(((-3.5, 3.4), (-2.4, 3.9), (-4.2, 2.6), (4.0, 3.6), (3.2, 3.0))):
        p.add("cone", "lemon", (x, d / 2 - 0.02, z), (0.3, 0.3, 0.02), rot=(90, 0, 0), seg=5, top=0.5)
    door_on(p, w / 2, -2.0, "right", colour="sky")
    window(p, 0.5, -d / 2, 2.6, 2.0, 1.4, "front", curtains="rose")
    ceiling_light(p, 0, 1.0, h)
    p.add("cone", "lilac", (0.3, 1.2, 0.005), (4.2, 3.2, 0.01), seg=14, top=0.5)
    p.add("cone", "paper", (0.3, 1.2, 0.012), (3.2, 2.3, 0.01), seg=14, top=0.5)
    return p.build(col)


def bathroom(col):
    """A bathroom of 10 x 10 tiled all over: white and pale blue tiles on the floor, sky tiles
    to shoulder height, a small window and a door."""
    p = Part("Bathroom")
    w, d, h = 10.0, 10.0, 4.0
    room_shell(p, w, d, h, "bone", "bone", floor=("tile", "paper"), plank=False, skirting="lagoon")
    for (x, y, sx, sy) in ((0, d / 2 - 0.04, w, 0.04), (-w / 2 + 0.04, 0, 0.04, d), (w / 2 - 0.04, 0, 0.04, d),
                           (0, -d / 2 + 0.04, w, 0.04)):
        p.add("cube", "sky", (x, y, 0.9), (sx, sy, 1.6))
        p.add("cube", "lagoon", (x, y, 1.72), (sx + 0.02, sy + 0.03, 0.06))
    # Tile lines on the back wall, where the start view looks.
    for k in range(1, 10):
        p.add("cube", "tile", (-w / 2 + k, d / 2 - 0.065, 0.9), (0.03, 0.01, 1.6))
    for z in (0.5, 1.0, 1.5):
        p.add("cube", "tile", (0, d / 2 - 0.065, z), (w, 0.01, 0.03))
    window(p, 2.5, d / 2, 2.7, 1.4, 1.0, "back")
    door_on(p, -w / 2, -2.0, "left", colour="cream")
    window(p, 1.0, -d / 2, 2.7, 1.4, 1.0, "front")
    ceiling_light(p, 0, 0.5, h)
    return p.build(col)


def kitchen(col):
    """A kitchen of 11 x 11: a checked floor, cream walls, a counter of cupboards along the
    back wall with a gap for the stove and room for a fridge at its right end, a wall
    cupboard, a window over the counter, a door on the left and a window behind."""
    p = Part("HouseKitchen")
    w, d, h = 11.0, 11.0, 4.4
    room_shell(p, w, d, h, "cream", "bone", floor=("paper", "sky"), plank=False, tile=11 / 7)
    p.add("cube", "tile", (0, d / 2 - 0.03, 1.45), (w, 0.04, 0.9))
    for x0, x1 in ((-w / 2 + 0.1, -1.45), (-0.55, 1.65)):
        cx, cw = (x0 + x1) / 2, x1 - x0
        p.add("cube", "lagoon", (cx, d / 2 - 0.45, 0.45), (cw, 0.9, 0.9))
        p.add("cube", "bone", (cx, d / 2 - 0.5, 0.95), (cw + 0.05, 1.1, 0.1))
        n = max(1, int(round(cw / 0.9)))
        for k in range(n):
            x = x0 + (k + 0.5) * cw / n
            p.add("cube", "tile", (x, d / 2 - 0.91, 0.47), (cw / n - 0.08, 0.03, 0.7))
            p.add("sphere", "ink", (x + cw / n * 0.3, d / 2 - 0.94, 0.7), (0.07, 0.04, 0.07), u=6, v=4)
    p.add("cube", "lagoon", (-3.4, d / 2 - 0.3, 2.9), (2.6, 0.6, 1.0))
    for dx in (-0.65, 0.65):
        p.add("cube", "tile", (-3.4 + dx, d / 2 - 0.61, 2.9), (1.2, 0.03, 0.9))
        p.add("sphere", "ink", (-3.4 + dx * 0.2, d / 2 - 0.64, 2.6), (0.06, 0.04, 0.06), u=6, v=4)
    window(p, 0.2, d / 2, 2.7, 2.0, 1.3, "back", curtains="rose")
    door_on(p, -w / 2, -1.0, "left")
    window(p, 1.0, -d / 2, 2.5, 2.2, 1.4, "front")
    ceiling_light(p, 0, 1.5, h)
    return p.build(col)


def study_hall(col):
    """The study and the hall of 13 x 11: a wooden floor, violet-grey walls, a window on the
    back wall, the hall's front door with its mat on the right, a rug."""
    p = Part("StudyHall")
    w, d, h = 13.0, 11.0, 4.5
    room_shell(p, w, d, h, "bone", "cream", floor=("sand", "cream"))
    p.add("cube", "lilac", (-2.0, d / 2 - 0.03, 0.55), (w - 4.0, 0.04, 0.9))
    p.add("cube", "bark", (-2.0, d / 2 - 0.05, 1.02), (w - 4.0, 0.06, 0.06))
    window(p, -2.6, d / 2, 2.6, 2.4, 1.6, "back", curtains="cream")
    # The hall on the right: a tiled patch of floor, the front door and its mat.
    p.add("cube", "stone", (w / 2 - 1.8, d / 2 - 2.0, 0.04), (3.6, 4.0, 0.08))
    for i in range(3):
        for j in range(4):
            p.add("cube", "stone" if (i + j) % 2 else "bone", (w / 2 - 3.0 + i * 1.2, d / 2 - 3.5 + j * 1.0, 0.085),
                  (1.16, 0.96, 0.01))
    door_on(p, 4.6, d / 2, "back", colour="clay")
    p.add("cube", "bark", (4.6, d / 2 - 0.6, 0.1), (1.2, 0.7, 0.03))
    window(p, -1.0, -d / 2, 2.5, 2.2, 1.4, "front", curtains="cream")
    door_on(p, -w / 2, -1.0, "left")
    ceiling_light(p, -1.5, 1.0, h)
    ceiling_light(p, 4.5, 1.0, h)
    p.add("cone", "lilac", (-1.6, 1.2, 0.005), (5.0, 3.4, 0.01), seg=12, top=0.5)
    p.add("cone", "cream", (-1.6, 1.2, 0.012), (4.0, 2.5, 0.01), seg=12, top=0.5)
    return p.build(col)


PLACES = {"LivingRoom": living_room, "Bedroom": bedroom, "Bathroom": bathroom, "HouseKitchen": kitchen,
          "StudyHall": study_hall}
