"""Stage 5's models (space): the sky's bodies, the astronaut's kit and the machines, the clutter
of a space station, a planetarium, a locker room, the Moon and a launch pad, built from the
primitives of tools/models/make_models.py in its palette.

Each builder makes one object with its origin at the middle of its base. The round bodies of
the sky are all balls, so most carry a shape of their own that shows drawn solid black: the
Sun its rays, the Moon its crescent, Saturn its flat ring, Uranus its upright ring, Neptune
its two small moons. Jupiter, Mars and the Earth stay nearly round in black (the steps of
the bands, the white cap and the volcano, the humps of land only notch the disc): they are
told apart by their colours and never stand near another ball of their size. A body wanted
in a colour of the palette mode (the red Sun, the green Earth, the blue Moon) is a second
model of the same shape, placed under the target's name.

A cone's `top` is its top radius where its base radius is 0.5 (0.5 makes a cylinder)."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "models"))
import make_models as mm  # noqa: E402
from mathutils import Euler, Vector  # noqa: E402

Part = mm.Part


def _on_sphere(r, lat, lon):
    la, lo = math.radians(lat), math.radians(lon)
    return (r * math.cos(la) * math.cos(lo), r * math.cos(la) * math.sin(lo), r * math.sin(la))


def rod(p, colour, a, b, r, seg=5):
    """A round bar from point a to point b."""
    a, b = Vector(a), Vector(b)
    d = b - a
    rot = [math.degrees(v) for v in d.to_track_quat("Z", "Y").to_euler()]
    p.add("cone", colour, tuple((a + b) / 2), (r, r, d.length), rot=rot, seg=seg, top=0.5)


# --- the sky's bodies (targets) --------------------------------------------------------------

def sun(col, name="Sun", body="lemon", ray="hint", core="cream"):
    p = Part(name)
    # A ball with a crown of rays in the picture's plane, and a few pointing out of it, so the
    # spikes show from any side.
    c = 0.78
    p.add("sphere", body, (0, 0, c), (1.0, 1.0, 1.0), u=14, v=9)
    p.add("sphere", core, (0, -0.12, c + 0.08), (0.62, 0.8, 0.62), u=10, v=6)
    for k in range(12):
        a = k / 12 * 360
        x, z = 0.66 * math.sin(math.radians(a)), 0.66 * math.cos(math.radians(a))
        p.add("cone", ray, (x, 0, c + z), (0.26, 0.26, 0.34), rot=(0, a, 0), seg=4)
    for k in range(4):
        a = 45 + k * 90
        x, y = 0.66 * math.cos(math.radians(a)), 0.66 * math.sin(math.radians(a))
        p.add("cone", ray, (x * 0.7, y, c + x * 0.5), (0.22, 0.22, 0.3), rot=(-90 * math.sin(math.radians(a)), 90 * math.cos(math.radians(a)), 0), seg=4)
    return p.build(col)


def earth(col, name="Earth", grow=1.0):
    p = Part(name)
    p.add("sphere", "sea", (0, 0, 0.5), (1.0, 1.0, 1.0), u=14, v=9)
    # Land that stands proud of the sea, large and green: the Earth reads green as well as blue.
    land = [(20, -100, 0.42, 6), (-10, -70, 0.36, 7), (45, -60, 0.3, 8), (-35, -120, 0.3, 9), (10, 60, 0.44, 10),
            (30, 150, 0.34, 11), (-25, 20, 0.3, 12), (5, -150, 0.26, 13), (-40, 100, 0.28, 14)]
    for lat, lon, s, seed in land:
        x, y, z = _on_sphere(0.45, lat, lon)
        s *= grow
        p.add("ico", "fern" if seed % 2 else "moss", (x, y, 0.5 + z), (s, s, s * 0.8), jitter=0.03, seed=seed)
    for lat, lon, s in ((55, -110, 0.22), (-5, -30, 0.2), (35, 100, 0.2)):
        x, y, z = _on_sphere(0.5, lat, lon)
        p.add("sphere", "paper", (x, y, 0.5 + z), (s * 1.4, s, s * 0.6), u=6, v=4)
    p.add("cone", "paper", (0, 0, 0.97), (0.34, 0.34, 0.08), seg=8, top=0.3)
    p.add("cone", "paper", (0, 0, 0.03), (0.3, 0.3, 0.08), seg=8, top=0.7)
    return p.build(col)


def moon(col, name="Moon", body="bone", spot="stone"):
    p = Part(name)
    # A crescent in the picture's plane: balls along an arc, thinning to the horns.
    n = 11
    for i in range(n):
        t = i / (n - 1)
        a = math.radians(-130 + 260 * t)
        r = 0.11 + 0.17 * math.sin(math.pi * t)
        x, z = -0.42 * math.cos(a) + 0.1, 0.5 + 0.42 * math.sin(a)
        p.add("sphere", body, (x, 0, z), (2 * r, 1.5 * r, 2 * r), u=7, v=5)
    for (x, z, r) in ((-0.34, 0.42, 0.07), (-0.26, 0.7, 0.05), (-0.22, 0.26, 0.05)):
        p.add("cone", spot, (x, -0.16, z), (r * 2, r * 2, 0.06), rot=(90, 0, 0), seg=7, top=0.5)
    return p.build(col)


def mars(col):
    p = Part("Mars")
    p.add("sphere", "berry", (0, 0, 0.45), (0.9, 0.9, 0.9), u=12, v=8)
    for lat, lon, s, seed in ((10, -90, 0.3, 3), (-20, -40, 0.26, 4), (25, 40, 0.3, 5), (-15, 160, 0.28, 6)):
        x, y, z = _on_sphere(0.39, lat, lon)
        p.add("ico", "clay", (x, y, 0.45 + z), (s, s, s * 0.7), jitter=0.02, seed=seed)
    # A white cap on top and a tall volcano on the side: two bumps no other ball has.
    p.add("cone", "paper", (0, 0, 0.9), (0.46, 0.46, 0.16), seg=9, top=0.25)
    p.add("cone", "clay", (0.5, -0.08, 0.56), (0.36, 0.36, 0.3), rot=(0, 80, 0), seg=7, top=0.12)
    p.add("cone", "clay", (-0.47, 0.1, 0.3), (0.26, 0.26, 0.2), rot=(0, -110, 0), seg=6, top=0.15)
    return p.build(col)


def jupiter(col):
    p = Part("Jupiter")
    # Bands as stacked rings of a ball: the steps between them show in the outline.
    bands = ("cream", "clay", "sand", "bark", "cream", "clay", "sand", "cream")
    n = len(bands)
    R = 0.6
    for i, colour in enumerate(bands):
        z0, z1 = -R + 2 * R * i / n, -R + 2 * R * (i + 1) / n
        zm = (z0 + z1) / 2
        r = math.sqrt(max(R * R - zm * zm, 0.02)) * 1.04
        p.add("cone", colour, (0, 0, R + zm), (2 * r, 2 * r, z1 - z0), seg=14, top=0.5)
    p.add("cone", "cream", (0, 0, 2 * R), (0.3, 0.3, 0.04), seg=10, top=0.3)
    p.add("sphere", "berry", (0.1, -0.53, R - 0.12), (0.32, 0.16, 0.2), u=8, v=5)
    return p.build(col)


def saturn(col):
    p = Part("Saturn")
    c = 0.5
    p.add("sphere", "sand", (0, 0, c), (0.8, 0.8, 0.76), u=12, v=8)
    p.add("cone", "cream", (0, 0, c + 0.16), (0.78, 0.78, 0.08), seg=12, top=0.5)
    # A wide flat ring, tipped towards the viewer, with a darker inner band.
    p.add("cone", "clay", (0, 0, c), (1.9, 1.9, 0.03), rot=(-22, 0, 0), seg=16, top=0.5)
    p.add("cone", "cream", (0, 0, c), (1.55, 1.55, 0.05), rot=(-22, 0, 0), seg=16, top=0.5)
    p.add("cone", "bark", (0, 0, c), (1.1, 1.1, 0.06), rot=(-22, 0, 0), seg=16, top=0.5)
    return p.build(col)


def ring(p, colour, centre, radius, width, thick, rot, n=16):
    """A hollow ring of n pieces round centre, in the plane that the Euler angles `rot`
    (degrees) turn the XY plane into."""
    turn = Euler([math.radians(v) for v in rot]).to_matrix()
    for k in range(n):
        t = k / n * math.tau
        local = Vector((radius * math.cos(t), radius * math.sin(t), 0))
        piece = (turn @ Euler((0, 0, t + math.pi / 2)).to_matrix()).to_euler()
        p.add("cube", colour, tuple(Vector(centre) + turn @ local), (2 * math.pi * radius / n * 1.08, width, thick),
              rot=[math.degrees(v) for v in piece])


def uranus(col):
    p = Part("Uranus")
    c = 0.55
    p.add("sphere", "sky", (0, 0, c), (0.84, 0.84, 0.84), u=12, v=8)
    p.add("cone", "tile", (0, 0, c), (0.87, 0.87, 0.08), rot=(0, 75, 0), seg=12, top=0.5)
    # The ring stands nearly upright: Uranus lies on its side.
    ring(p, "tile", (0, 0, c), 0.74, 0.12, 0.04, (0, 75, 0), n=18)
    return p.build(col)


def neptune(col):
    p = Part("Neptune")
    c = 0.45
    p.add("sphere", "sea", (0, 0, c), (0.9, 0.9, 0.9), u=12, v=8)
    for z, w in ((0.18, 0.8), (-0.16, 0.82)):
        p.add("cone", "violet", (0, 0, c + z), (w, w, 0.06), seg=12, top=0.5)
    p.add("sphere", "ink", (0.15, -0.38, c + 0.05), (0.24, 0.12, 0.14), u=8, v=5)
    p.add("sphere", "paper", (0.3, -0.32, c + 0.14), (0.2, 0.08, 0.06), u=6, v=4)
    # Two small moons on a thin arc: Neptune's mark against the other blue ball.
    p.add("sphere", "tile", (-0.62, -0.1, c + 0.34), (0.16, 0.16, 0.16), u=6, v=5)
    p.add("sphere", "tile", (0.64, 0.0, c - 0.3), (0.12, 0.12, 0.12), u=6, v=5)
    return p.build(col)


def comet(col, name="Comet"):
    p = Part(name)
    # A head and a long fanned tail trailing to the right.
    p.add("ico", "berry", (-0.55, 0, 0.28), (0.5, 0.5, 0.5), jitter=0.03, seed=5)
    p.add("sphere", "rose", (-0.6, -0.1, 0.34), (0.3, 0.3, 0.3), u=8, v=5)
    for k, (dz, length, w, colour) in enumerate(((0.0, 1.4, 0.42, "berry"), (0.16, 1.1, 0.24, "rose"), (-0.14, 1.05, 0.24, "hint"),
                                                (0.28, 0.8, 0.14, "berry"), (-0.26, 0.75, 0.14, "berry"))):
        ang = 90 - dz * 30
        p.add("cone", colour, (-0.5 + length / 2, 0, 0.3 + dz * 0.9), (w, w * 0.8, length), rot=(0, ang, 0), seg=6)
    return p.build(col)


# --- people and machines (targets) -----------------------------------------------------------

def astronaut(col):
    p = Part("Astronaut")
    # A big round helmet with a blue visor, a white suit with orange bands, one arm up waving.
    for s in (-1, 1):
        p.add("cube", "slate", (s * 0.13, -0.02, 0.06), (0.18, 0.26, 0.12))
        p.add("cone", "paper", (s * 0.13, 0.0, 0.3), (0.2, 0.2, 0.4), seg=8, top=0.45)
        p.add("cone", "hint", (s * 0.13, 0.0, 0.2), (0.215, 0.215, 0.05), seg=8, top=0.5)
    p.add("sphere", "paper", (0, 0, 0.68), (0.56, 0.5, 0.56), u=10, v=7)
    p.add("cube", "hint", (0, -0.2, 0.7), (0.2, 0.14, 0.14))
    p.add("cube", "sky", (-0.06, -0.27, 0.72), (0.04, 0.02, 0.04))
    p.add("cube", "berry", (0.06, -0.27, 0.72), (0.04, 0.02, 0.04))
    p.add("cube", "stone", (0, 0.24, 0.74), (0.46, 0.2, 0.54))
    p.add("cube", "hint", (0, 0.345, 0.8), (0.3, 0.02, 0.08))
    # Arms: the left hangs, the right waves up.
    p.add("cone", "paper", (-0.33, 0, 0.66), (0.15, 0.15, 0.36), rot=(0, 20, 0), seg=8, top=0.45)
    p.add("sphere", "stone", (-0.39, 0, 0.47), (0.15, 0.15, 0.15), u=6, v=4)
    p.add("cone", "paper", (0.37, 0, 0.92), (0.15, 0.15, 0.4), rot=(0, 35, 0), seg=8, top=0.45)
    p.add("cone", "hint", (0.33, 0, 0.86), (0.16, 0.16, 0.05), rot=(0, 35, 0), seg=8, top=0.5)
    p.add("sphere", "stone", (0.5, 0, 1.1), (0.16, 0.16, 0.16), u=6, v=4)
    p.add("cone", "stone", (0, 0, 0.98), (0.32, 0.32, 0.06), seg=10, top=0.5)
    p.add("sphere", "paper", (0, 0, 1.2), (0.52, 0.52, 0.5), u=12, v=8)
    p.add("sphere", "sea", (0, -0.13, 1.22), (0.38, 0.3, 0.3), u=10, v=6)
    p.add("sphere", "sky", (-0.08, -0.26, 1.28), (0.1, 0.06, 0.08), u=6, v=4)
    p.add("cone", "stone", (0.15, 0.05, 1.5), (0.03, 0.03, 0.2), seg=4, top=0.5)
    p.add("sphere", "berry", (0.15, 0.05, 1.61), (0.06, 0.06, 0.06), u=6, v=4)
    return p.build(col)


def rocket(col):
    p = Part("Rocket")
    p.add("cone", "paper", (0, 0, 0.95), (0.56, 0.56, 1.3), seg=12, top=0.5)
    p.add("cone", "berry", (0, 0, 1.9), (0.56, 0.56, 0.6), seg=12, top=0.0)
    p.add("cone", "berry", (0, 0, 0.5), (0.58, 0.58, 0.12), seg=12, top=0.5)
    p.add("cone", "slate", (0, 0, 0.22), (0.36, 0.36, 0.28), seg=10, top=0.7)
    # A round window and three big fins down to the ground.
    p.add("cone", "slate", (0, -0.27, 1.25), (0.3, 0.3, 0.04), rot=(90, 0, 0), seg=10, top=0.5)
    p.add("cone", "sky", (0, -0.29, 1.25), (0.22, 0.22, 0.04), rot=(90, 0, 0), seg=10, top=0.5)
    for k in range(3):
        a = k / 3 * 360 + 90
        x, y = 0.36 * math.cos(math.radians(a)), 0.36 * math.sin(math.radians(a))
        p.add("cube", "berry", (x, y, 0.38), (0.34, 0.06, 0.62), rot=(0, 0, a))
        p.add("cube", "berry", (x * 1.35, y * 1.35, 0.12), (0.22, 0.06, 0.24), rot=(0, 0, a))
    return p.build(col)


def satellite(col):
    p = Part("Satellite")
    # A gold box with two wide green panels and a white dish on top.
    p.add("cube", "hint", (0, 0, 0.45), (0.42, 0.42, 0.5))
    p.add("cube", "lemon", (0, -0.215, 0.45), (0.3, 0.02, 0.36))
    for s in (-1, 1):
        p.add("cube", "stone", (s * 0.36, 0, 0.45), (0.3, 0.05, 0.05))
        p.add("cube", "fern", (s * 0.86, 0, 0.45), (0.72, 0.04, 0.52))
        for k in range(3):
            p.add("cube", "jungle", (s * (0.62 + 0.24 * k), 0, 0.45), (0.03, 0.05, 0.52))
        p.add("cube", "jungle", (s * 0.86, 0, 0.45), (0.72, 0.05, 0.03))
    p.add("cone", "stone", (0, 0, 0.75), (0.06, 0.06, 0.1), seg=6, top=0.5)
    p.add("cone", "paper", (0, 0, 0.86), (0.5, 0.5, 0.14), rot=(180, 0, 0), seg=12, top=0.15)
    p.add("cone", "stone", (0, 0, 0.95), (0.04, 0.04, 0.16), seg=5, top=0.5)
    p.add("cone", "slate", (0, 0, 0.1), (0.12, 0.12, 0.2), seg=6, top=0.8)
    return p.build(col)


def alien(col):
    p = Part("Alien")
    # A little green visitor: a big head, huge eyes and two antennae with yellow tips.
    p.add("cone", "fern", (0, 0, 0.28), (0.4, 0.34, 0.5), seg=10, top=0.35)
    p.add("sphere", "moss", (0, -0.06, 0.24), (0.26, 0.2, 0.3), u=8, v=5)
    for s in (-1, 1):
        p.add("sphere", "fern", (s * 0.12, 0, 0.04), (0.16, 0.24, 0.08), u=6, v=4)
        p.add("cone", "fern", (s * 0.26, 0, 0.34), (0.09, 0.09, 0.32), rot=(0, s * 50, 0), seg=6, top=0.4)
        p.add("sphere", "fern", (s * 0.38, 0, 0.26), (0.1, 0.1, 0.1), u=6, v=4)
    p.add("sphere", "fern", (0, 0, 0.76), (0.62, 0.54, 0.52), u=12, v=8)
    for s in (-1, 1):
        p.add("sphere", "paper", (s * 0.13, -0.22, 0.8), (0.2, 0.12, 0.24), u=8, v=5)
        p.add("sphere", "ink", (s * 0.13, -0.27, 0.79), (0.11, 0.06, 0.14), u=6, v=4)
        p.add("cone", "jungle", (s * 0.14, 0, 1.08), (0.04, 0.04, 0.28), rot=(0, s * 25, 0), seg=4, top=0.5)
        p.add("sphere", "lemon", (s * 0.2, 0, 1.22), (0.1, 0.1, 0.1), u=6, v=4)
    p.add("cube", "jungle", (0, -0.26, 0.64), (0.14, 0.03, 0.03))
    return p.build(col)


def helmet(col):
    p = Part("Helmet")
    p.add("cone", "stone", (0, 0, 0.06), (0.56, 0.56, 0.12), seg=12, top=0.5)
    p.add("cone", "hint", (0, 0, 0.14), (0.5, 0.5, 0.05), seg=12, top=0.5)
    p.add("sphere", "paper", (0, 0, 0.45), (0.66, 0.66, 0.64), u=12, v=8)
    p.add("sphere", "sea", (0, -0.16, 0.47), (0.46, 0.4, 0.4), u=10, v=6)
    p.add("sphere", "sky", (-0.1, -0.33, 0.55), (0.1, 0.06, 0.1), u=6, v=4)
    for s in (-1, 1):
        p.add("cone", "stone", (s * 0.33, 0, 0.45), (0.14, 0.14, 0.06), rot=(0, 90, 0), seg=8, top=0.5)
    return p.build(col)


def glove(col):
    p = Part("Glove")
    # A puffy glove standing on its cuff, fingers up and thumb out.
    p.add("cone", "hint", (0, 0, 0.1), (0.4, 0.32, 0.2), seg=10, top=0.55)
    p.add("cone", "stone", (0, 0, 0.22), (0.36, 0.28, 0.06), seg=10, top=0.5)
    p.add("sphere", "paper", (0, 0, 0.42), (0.42, 0.24, 0.42), u=10, v=6)
    for k, x in enumerate((-0.12, -0.04, 0.04, 0.12)):
        h = (0.26, 0.32, 0.3, 0.24)[k]
        p.add("cone", "paper", (x, 0, 0.58 + h / 2), (0.1, 0.12, h), seg=6, top=0.4)
        p.add("sphere", "paper", (x, 0, 0.58 + h), (0.1, 0.11, 0.1), u=6, v=4)
    p.add("cone", "paper", (-0.24, 0, 0.52), (0.1, 0.12, 0.24), rot=(0, -50, 0), seg=6, top=0.4)
    p.add("sphere", "paper", (-0.32, 0, 0.6), (0.1, 0.11, 0.1), u=6, v=4)
    return p.build(col)


def boot(col):
    p = Part("Boot")
    # A moon boot: a thick grey sole, a rounded toe, a tall shaft with an orange strap.
    p.add("cube", "slate", (-0.06, 0, 0.05), (0.72, 0.3, 0.1))
    p.add("sphere", "paper", (-0.2, 0, 0.14), (0.44, 0.3, 0.24), u=8, v=5)
    p.add("cone", "paper", (0.12, 0, 0.36), (0.34, 0.3, 0.62), seg=10, top=0.5)
    p.add("cone", "hint", (0.12, 0, 0.34), (0.35, 0.31, 0.08), seg=10, top=0.5)
    p.add("cone", "stone", (0.12, 0, 0.69), (0.37, 0.33, 0.06), seg=10, top=0.5)
    for x in (-0.3, -0.12, 0.06, 0.22):
        p.add("cube", "ink", (x, 0, 0.005), (0.06, 0.31, 0.02))
    return p.build(col)


def telescope(col):
    p = Part("Telescope")
    # A tube on a tripod, pointing up at the sky.
    for k in range(3):
        a = math.radians(k / 3 * 360 + 30)
        rod(p, "bark", (0.34 * math.cos(a), 0.34 * math.sin(a), 0.0), (0, 0, 0.6), 0.05)
    p.add("cone", "slate", (0, 0, 0.6), (0.14, 0.14, 0.1), seg=8, top=0.5)
    p.add("cone", "lagoon", (0.06, 0, 0.78), (0.24, 0.24, 1.0), rot=(0, 55, 0), seg=10, top=0.5)
    p.add("cone", "lagoon", (0.46, 0, 1.06), (0.32, 0.32, 0.2), rot=(0, 55, 0), seg=10, top=0.5)
    p.add("cone", "sky", (0.53, 0, 1.11), (0.26, 0.26, 0.03), rot=(0, 55, 0), seg=10, top=0.5)
    p.add("cone", "hint", (-0.02, 0, 0.72), (0.26, 0.26, 0.06), rot=(0, 55, 0), seg=10, top=0.5)
    p.add("cone", "slate", (-0.38, 0, 0.5), (0.1, 0.1, 0.16), rot=(0, 55, 0), seg=6, top=0.5)
    return p.build(col)


def rover(col):
    p = Part("Rover")
    # Six big wheels, a body with a blue panel on top, a mast with a camera head and a dish.
    p.add("cube", "paper", (0, 0, 0.42), (1.0, 0.6, 0.26))
    p.add("cube", "sea", (-0.05, 0, 0.57), (0.9, 0.7, 0.04))
    p.add("cube", "hint", (0, -0.305, 0.42), (0.9, 0.02, 0.08))
    for x in (-0.38, 0.0, 0.38):
        for s in (-1, 1):
            p.add("cone", "ink", (x, s * 0.36, 0.16), (0.32, 0.32, 0.14), rot=(90, 0, 0), seg=10, top=0.5)
            p.add("cone", "stone", (x, s * 0.44, 0.16), (0.14, 0.14, 0.03), rot=(90, 0, 0), seg=8, top=0.5)
            p.add("cube", "stone", (x, s * 0.3, 0.27), (0.05, 0.05, 0.2))
    p.add("cone", "stone", (0.38, 0, 0.8), (0.05, 0.05, 0.45), seg=5, top=0.5)
    p.add("cube", "lemon", (0.4, 0, 1.06), (0.16, 0.3, 0.12))
    for s in (-1, 1):
        p.add("cone", "ink", (0.36, s * 0.08, 1.06), (0.08, 0.08, 0.03), rot=(0, 90, 0), seg=8, top=0.5)
    p.add("cone", "tile", (-0.32, 0, 0.78), (0.36, 0.36, 0.08), rot=(0, -40, 0), seg=10, top=0.2)
    p.add("cone", "stone", (-0.3, 0, 0.65), (0.04, 0.04, 0.16), seg=5, top=0.5)
    return p.build(col)


def flag(col):
    p = Part("Flag")
    # A pole with a cross bar and a red flag hanging from it, a yellow star in the middle.
    p.add("cone", "stone", (0, 0, 0.9), (0.05, 0.05, 1.8), seg=6, top=0.5)
    p.add("cone", "lemon", (0, 0, 1.82), (0.09, 0.09, 0.06), seg=6, top=0.5)
    p.add("cube", "stone", (0.33, 0, 1.75), (0.66, 0.04, 0.04))
    p.add("cube", "berry", (0.34, 0, 1.44), (0.64, 0.03, 0.6))
    p.add("cube", "paper", (0.34, 0, 1.2), (0.64, 0.035, 0.08))
    p.add("cone", "lemon", (0.34, -0.02, 1.5), (0.26, 0.26, 0.02), rot=(90, 0, 0), seg=3, top=0.5)
    p.add("cone", "lemon", (0.34, -0.02, 1.48), (0.26, 0.26, 0.02), rot=(90, 60, 0), seg=3, top=0.5)
    p.add("cone", "slate", (0, 0, 0.03), (0.24, 0.24, 0.06), seg=8, top=0.7)
    return p.build(col)


def crater(col):
    p = Part("Crater")
    # A bowl of pale dust ringed by a high lumpy rim of boulders, with a peak in the middle.
    # (The pale dust is also what the level checker's flat red shows through: grey alone
    # leaves it no pixel to count.)
    p.add("cone", "slate", (0, 0, 0.04), (1.5, 1.5, 0.08), seg=14, top=0.45)
    p.add("cone", "tile", (0, 0, 0.07), (1.0, 1.0, 0.02), seg=14, top=0.5)
    p.add("cone", "bone", (0, 0, 0.09), (0.3, 0.3, 0.18), seg=6, top=0.15)
    for k in range(10):
        a = k / 10 * math.tau
        s = 0.34 + 0.08 * (k % 3)
        p.add("ico", "stone", (0.6 * math.cos(a), 0.6 * math.sin(a), 0.1), (s, s * 0.8, s * 0.7), jitter=0.03, seed=50 + k)
    return p.build(col)


TARGETS = {
    "Sun": sun, "Earth": earth, "Moon": moon, "Mars": mars, "Jupiter": jupiter, "Saturn": saturn, "Rocket": rocket,
    "Astronaut": astronaut, "Comet": comet, "Alien": alien, "Satellite": satellite, "Neptune": neptune,
    "Uranus": uranus, "Helmet": helmet, "Glove": glove, "Boot": boot, "Telescope": telescope, "Rover": rover,
    "Flag": flag, "Crater": crater,
    # The same shapes in another colour, for the palette mode (placed under the target's name).
    "SunRed": lambda c: sun(c, "SunRed", "berry", "hint", "rose"),
    # Pale craters on the blue Moon: the level checker's flat red shows only through light
    # colours, and the blue alone would leave it no pixel to count.
    "MoonBlue": lambda c: moon(c, "MoonBlue", "sky", "tile"),
    "EarthGreen": lambda c: earth(c, "EarthGreen", 1.45),
}


# --- clutter ------------------------------------------------------------------------------------

def console(col):
    p = Part("Console")
    # A desk of switches: a white body, a slanted dark panel of coloured buttons and a small screen.
    p.add("cube", "paper", (0, 0, 0.45), (1.6, 0.8, 0.9))
    p.add("cube", "stone", (0, -0.405, 0.45), (1.4, 0.02, 0.6))
    p.add("cube", "slate", (0, -0.05, 0.98), (1.6, 0.7, 0.1), rot=(-20, 0, 0))
    colours = ("berry", "lemon", "fern", "sky", "hint", "berry", "fern", "lemon")
    for k, c in enumerate(colours):
        x = -0.6 + 0.17 * k
        p.add("cube", c, (x, -0.22, 0.99), (0.1, 0.08, 0.06), rot=(-20, 0, 0))
    p.add("cube", "ink", (0.35, 0.2, 1.25), (0.7, 0.06, 0.42), rot=(-10, 0, 0))
    p.add("cube", "lagoon", (0.35, 0.165, 1.25), (0.6, 0.02, 0.32), rot=(-10, 0, 0))
    p.add("cube", "moss", (0.35, 0.15, 1.22), (0.4, 0.02, 0.04), rot=(-10, 0, 0))
    return p.build(col)


def screen(col):
    p = Part("Screen")
    # A wall monitor showing a chart; it hangs on a wall facing -Y.
    p.add("cube", "ink", (0, 0, 0.45), (1.3, 0.08, 0.9))
    p.add("cube", "lagoon", (0, -0.045, 0.45), (1.14, 0.02, 0.74))
    for k, h in enumerate((0.2, 0.36, 0.28, 0.5, 0.42)):
        p.add("cube", "lemon" if k % 2 else "moss", (-0.4 + 0.2 * k, -0.06, 0.15 + h / 2), (0.12, 0.02, h))
    return p.build(col)


def cable(col):
    p = Part("Cable")
    # A cable hanging in a loop between two plugs.
    pts = []
    for i in range(9):
        t = i / 8
        pts.append((-0.6 + 1.2 * t, 0, -0.7 * math.sin(math.pi * t)))
    for a, b in zip(pts, pts[1:]):
        rod(p, "hint", a, b, 0.07, seg=5)
    for x in (-0.6, 0.6):
        p.add("cube", "slate", (x, 0, 0.04), (0.14, 0.14, 0.12))
    return p.build(col)


def handle(col):
    p = Part("Handle")
    # A handrail to hold on to where nothing has weight: a bar on two feet, on a wall facing -Y.
    p.add("cube", "hint", (0, -0.12, 0), (0.9, 0.06, 0.06))
    for x in (-0.4, 0.4):
        p.add("cube", "stone", (x, -0.06, 0), (0.08, 0.14, 0.08))
    return p.build(col)


def locker(col):
    p = Part("Locker")
    p.add("cube", "slate", (0, 0, 1.0), (0.9, 0.6, 2.0))
    for x in (-0.21, 0.21):
        p.add("cube", "sky", (x, -0.305, 1.0), (0.4, 0.02, 1.85))
        p.add("cube", "ink", (x, -0.32, 1.6), (0.22, 0.02, 0.04))
        p.add("cube", "ink", (x, -0.32, 1.52), (0.22, 0.02, 0.04))
        p.add("cube", "hint", (x + (0.14 if x < 0 else -0.14), -0.33, 1.05), (0.04, 0.04, 0.2))
    return p.build(col)


def seat(col):
    p = Part("Seat")
    p.add("cone", "stone", (0, 0, 0.25), (0.14, 0.14, 0.5), seg=6, top=0.5)
    p.add("cone", "slate", (0, 0, 0.02), (0.5, 0.5, 0.04), seg=8, top=0.5)
    p.add("cube", "berry", (0, 0, 0.55), (0.56, 0.56, 0.12))
    p.add("cube", "berry", (0, 0.26, 0.9), (0.56, 0.1, 0.62))
    p.add("cube", "lemon", (0, 0.2, 0.9), (0.08, 0.02, 0.5))
    return p.build(col)


def cargo_bag(col):
    p = Part("CargoBag")
    p.add("cube", "cream", (0, 0, 0.3), (0.8, 0.5, 0.6))
    p.add("sphere", "cream", (0, 0, 0.58), (0.78, 0.48, 0.14), u=8, v=4)
    for x in (-0.22, 0.22):
        p.add("cube", "lagoon", (x, 0, 0.3), (0.08, 0.52, 0.62))
    p.add("cube", "paper", (0, -0.255, 0.34), (0.24, 0.02, 0.16))
    return p.build(col)


def toolbox(col):
    p = Part("Toolbox")
    p.add("cube", "berry", (0, 0, 0.16), (0.6, 0.32, 0.32))
    p.add("cube", "rose", (0, 0, 0.33), (0.62, 0.34, 0.04))
    p.add("cube", "ink", (0, 0, 0.42), (0.3, 0.05, 0.04))
    for x in (-0.15, 0.15):
        p.add("cube", "ink", (x, 0, 0.38), (0.04, 0.05, 0.09))
    return p.build(col)


def pouch(col):
    p = Part("Pouch")
    # A drink in a soft pouch with a straw: it floats about.
    p.add("cube", "sky", (0, 0, 0.2), (0.28, 0.1, 0.36))
    p.add("cube", "paper", (0, -0.051, 0.2), (0.2, 0.01, 0.12))
    p.add("cone", "lemon", (0.06, 0, 0.46), (0.04, 0.04, 0.2), seg=5, top=0.5)
    return p.build(col)


def plant_pod(col):
    p = Part("PlantPod")
    # Lettuce grown on board, in a tray under a pink light.
    p.add("cube", "tile", (0, 0, 0.12), (0.9, 0.5, 0.24))
    for k in range(3):
        p.add("ico", "fern" if k % 2 else "moss", (-0.28 + 0.28 * k, 0, 0.34), (0.28, 0.28, 0.24), jitter=0.02, seed=60 + k)
    for x in (-0.42, 0.42):
        p.add("cube", "stone", (x, 0.2, 0.45), (0.04, 0.04, 0.66))
    p.add("cube", "rose", (0, 0.0, 0.8), (0.9, 0.44, 0.06))
    return p.build(col)


def laptop(col):
    p = Part("Laptop")
    p.add("cube", "slate", (0, 0, 0.015), (0.5, 0.36, 0.03))
    p.add("cube", "stone", (0, -0.02, 0.032), (0.42, 0.22, 0.005))
    p.add("cube", "slate", (0, 0.19, 0.17), (0.5, 0.03, 0.34), rot=(-12, 0, 0))
    p.add("cube", "sky", (0, 0.17, 0.17), (0.42, 0.01, 0.26), rot=(-12, 0, 0))
    return p.build(col)


def ceiling_light(col):
    p = Part("CeilingLight")
    p.add("cube", "stone", (0, 0, -0.04), (1.8, 0.5, 0.08))
    p.add("cube", "cream", (0, 0, -0.09), (1.6, 0.36, 0.04))
    return p.build(col)


def asteroid(col):
    p = Part("Asteroid")
    p.add("ico", "stone", (0, 0, 0.3), (0.7, 0.56, 0.5), jitter=0.08, seed=71)
    p.add("ico", "slate", (0.18, -0.12, 0.42), (0.3, 0.3, 0.22), jitter=0.03, seed=72)
    return p.build(col)


def clipboard(col):
    p = Part("Clipboard")
    p.add("cube", "bark", (0, 0, 0.3), (0.4, 0.03, 0.56))
    p.add("cube", "paper", (0, -0.02, 0.28), (0.34, 0.01, 0.46))
    for z in (0.4, 0.32, 0.24, 0.16):
        p.add("cube", "slate", (0, -0.026, z), (0.26, 0.005, 0.025))
    p.add("cube", "stone", (0, -0.02, 0.56), (0.16, 0.02, 0.06))
    return p.build(col)


def theatre_seat(col):
    p = Part("TheatreSeat")
    # A reclining seat for looking up at the dome.
    p.add("cube", "slate", (0, 0, 0.2), (0.5, 0.5, 0.4))
    p.add("cube", "lilac", (0, -0.02, 0.46), (0.56, 0.56, 0.14))
    p.add("cube", "lilac", (0, 0.3, 0.85), (0.56, 0.14, 0.8), rot=(-25, 0, 0))
    for x in (-0.3, 0.3):
        p.add("cube", "slate", (x, 0.0, 0.62), (0.08, 0.5, 0.1))
    return p.build(col)


def projector(col):
    p = Part("Projector")
    # The star machine: two studded balls on a cradle, on a tall column.
    p.add("cone", "slate", (0, 0, 0.1), (1.4, 1.4, 0.2), seg=12, top=0.6)
    p.add("cone", "stone", (0, 0, 0.9), (0.5, 0.5, 1.6), seg=10, top=0.7)
    p.add("cube", "slate", (0, 0, 1.75), (1.6, 0.3, 0.3))
    for s in (-1, 1):
        p.add("sphere", "ink", (s * 0.95, 0, 1.85), (0.9, 0.9, 0.9), u=10, v=7)
        for k in range(6):
            a = k / 6 * math.tau
            x, y, z = _on_sphere(0.44, 25 if k % 2 else -10, math.degrees(a))
            p.add("sphere", "lemon", (s * 0.95 + x, y, 1.85 + z), (0.12, 0.12, 0.12), u=5, v=3)
    return p.build(col)


def pedestal(col):
    p = Part("Pedestal")
    p.add("cone", "paper", (0, 0, 0.5), (0.7, 0.7, 1.0), seg=8, top=0.5)
    p.add("cube", "stone", (0, 0, 1.04), (0.9, 0.9, 0.08))
    p.add("cube", "stone", (0, 0, 0.04), (0.9, 0.9, 0.08))
    p.add("cube", "lemon", (0, -0.36, 0.62), (0.36, 0.02, 0.14))
    return p.build(col)


def spotlight(col, name="Spotlight", lens="berry"):
    p = Part(name)
    # A stage light on a stand with a coloured lens, tipped up at the dome.
    p.add("cone", "slate", (0, 0, 0.03), (0.6, 0.6, 0.06), seg=8, top=0.5)
    p.add("cone", "stone", (0, 0, 0.6), (0.08, 0.08, 1.2), seg=6, top=0.5)
    p.add("cone", "ink", (0, 0, 1.35), (0.5, 0.5, 0.6), rot=(40, 0, 0), seg=10, top=0.6)
    p.add("cone", lens, (0, -0.3 * math.sin(math.radians(40)), 1.35 + 0.3 * math.cos(math.radians(40))), (0.32, 0.32, 0.05),
          rot=(40, 0, 0), seg=10, top=0.5)
    return p.build(col)


def wire(col):
    p = Part("Wire")
    # A thin wire a hanging model hangs from, reaching up through the dome.
    p.add("cube", "stone", (0, 0, 3.0), (0.025, 0.025, 6.0))
    return p.build(col)


def poster(col):
    p = Part("Poster")
    # Stars joined into a constellation, on a wall facing -Y.
    p.add("cube", "bark", (0, 0, 0.55), (1.2, 0.05, 1.1))
    p.add("cube", "ink", (0, -0.03, 0.55), (1.04, 0.02, 0.94))
    pts = ((-0.35, 0.3), (-0.1, 0.5), (0.15, 0.42), (0.32, 0.7), (0.05, 0.8), (-0.3, 0.75))
    for (x0, z0), (x1, z1) in zip(pts, pts[1:]):
        rod(p, "sky", (x0, -0.045, z0 + 0.05), (x1, -0.045, z1 + 0.05), 0.015, seg=4)
    for x, z in pts:
        p.add("cube", "lemon", (x, -0.05, z + 0.05), (0.07, 0.02, 0.07), rot=(0, 45, 0))
    return p.build(col)


def rope_post(col):
    p = Part("RopePost")
    p.add("cone", "hint", (0, 0, 0.03), (0.34, 0.34, 0.06), seg=8, top=0.5)
    p.add("cone", "hint", (0, 0, 0.45), (0.07, 0.07, 0.9), seg=6, top=0.5)
    p.add("sphere", "lemon", (0, 0, 0.92), (0.12, 0.12, 0.12), u=6, v=4)
    p.add("cube", "berry", (0.6, 0, 0.78), (1.2, 0.04, 0.04))
    return p.build(col)


def ticket_desk(col):
    p = Part("TicketDesk")
    p.add("cube", "clay", (0, 0, 0.5), (2.0, 0.7, 1.0))
    p.add("cube", "cream", (0, 0, 1.03), (2.1, 0.8, 0.06))
    p.add("cube", "bark", (0, -0.36, 0.5), (1.8, 0.02, 0.1))
    p.add("cube", "slate", (0.5, 0.1, 1.2), (0.5, 0.04, 0.34), rot=(-10, 0, 0))
    p.add("cube", "paper", (-0.4, 0, 1.07), (0.3, 0.2, 0.02))
    return p.build(col)


def step_light(col):
    p = Part("StepLight")
    p.add("cube", "lemon", (0, 0, 0.04), (0.3, 0.12, 0.08))
    return p.build(col)


def rock(col, name, size, seed):
    p = Part(name)
    p.add("ico", "stone", (0, 0, size[2] * 0.35), size, jitter=0.1 * max(size), seed=seed)
    p.add("ico", "slate", (size[0] * 0.3, -size[1] * 0.2, size[2] * 0.2), tuple(v * 0.45 for v in size), jitter=0.04, seed=seed + 9)
    return p.build(col)


def antenna(col):
    p = Part("Antenna")
    # A radio dish on a lattice mast, tipped up at the Earth.
    for k in range(3):
        a = math.radians(k * 120 + 90)
        rod(p, "stone", (0.5 * math.cos(a), 0.5 * math.sin(a), 0), (0, 0, 1.6), 0.06)
    p.add("cone", "stone", (0, 0, 1.7), (0.14, 0.14, 0.3), seg=6, top=0.5)
    p.add("cone", "paper", (0, -0.1, 2.2), (1.4, 1.4, 0.35), rot=(35, 0, 0), seg=12, top=0.05)
    rod(p, "stone", (0, -0.1, 2.05), (0, -0.6, 2.75), 0.04)
    return p.build(col)


def lander(col):
    p = Part("Lander")
    # A landing craft: a gold box on four splayed legs with round feet, a cabin on top.
    p.add("cube", "hint", (0, 0, 1.0), (1.3, 1.3, 0.7))
    p.add("cone", "stone", (0, 0, 1.65), (1.1, 1.1, 0.6), seg=6, top=0.35)
    p.add("cube", "sky", (0, -0.4, 1.7), (0.3, 0.1, 0.2))
    for k in range(4):
        a = math.radians(k * 90 + 45)
        foot = (1.25 * math.cos(a), 1.25 * math.sin(a), 0.04)
        rod(p, "stone", (0.5 * math.cos(a), 0.5 * math.sin(a), 0.9), foot, 0.07)
        p.add("cone", "stone", foot, (0.34, 0.34, 0.08), seg=8, top=0.5)
    p.add("cone", "slate", (0, 0, 0.5), (0.5, 0.5, 0.3), seg=8, top=0.4)
    return p.build(col)


def base_dome(col):
    p = Part("BaseDome")
    # A moon base: a dome with a round door and a tunnel.
    p.add("sphere", "paper", (0, 0, 0), (2.6, 2.6, 2.4), u=12, v=8)
    p.add("cone", "stone", (0, 0, 0.02), (2.7, 2.7, 0.04), seg=12, top=0.5)
    p.add("cube", "stone", (0, -1.25, 0.45), (0.9, 0.5, 0.9))
    p.add("cube", "sea", (0, -1.51, 0.42), (0.6, 0.04, 0.7))
    p.add("cone", "hint", (0, 0, 1.2), (0.4, 0.4, 0.1), seg=8, top=0.5)
    return p.build(col)


def tank(col):
    p = Part("Tank")
    p.add("cone", "tile", (0, 0, 0.35), (0.8, 0.8, 0.5), rot=(0, 90, 0), seg=10, top=0.5)
    for x in (-0.25, 0.25):
        p.add("sphere", "tile", (x, 0, 0.35), (0.8, 0.8, 0.8), u=10, v=6)
    for x in (-0.3, 0.3):
        p.add("cube", "stone", (x, 0, 0.05), (0.12, 0.7, 0.1))
    p.add("cube", "berry", (0, -0.4, 0.4), (0.3, 0.02, 0.1))
    return p.build(col)


def supply_crate(col):
    p = Part("SupplyCrate")
    p.add("cube", "paper", (0, 0, 0.25), (0.7, 0.5, 0.5))
    for x in (-0.36, 0.36):
        p.add("cube", "hint", (x, 0, 0.25), (0.04, 0.52, 0.52))
    p.add("cube", "sea", (0, -0.255, 0.3), (0.3, 0.01, 0.16))
    return p.build(col)


def footprints(col):
    p = Part("Footprints")
    for k in range(5):
        p.add("cube", "slate", (-0.6 + 0.3 * k, 0.09 * (-1) ** k, 0.005), (0.2, 0.11, 0.01))
    return p.build(col)


def lamp_post(col):
    p = Part("LampPost")
    p.add("cone", "stone", (0, 0, 0.03), (0.4, 0.4, 0.06), seg=8, top=0.5)
    p.add("cone", "stone", (0, 0, 0.9), (0.08, 0.08, 1.8), seg=6, top=0.5)
    p.add("cube", "stone", (0.25, 0, 1.78), (0.5, 0.08, 0.06))
    p.add("cone", "lemon", (0.45, 0, 1.7), (0.22, 0.22, 0.16), seg=8, top=0.2)
    return p.build(col)


def gym_locker(col, name="GymLocker", body="berry", door="rose"):
    p = Part(name)
    # A tall locker with slits to let air in and a round handle.
    p.add("cube", body, (0, 0, 1.1), (0.8, 0.6, 2.2))
    p.add("cube", door, (0, -0.305, 1.1), (0.68, 0.02, 2.04))
    for z in (1.75, 1.85, 1.95):
        p.add("cube", "bark", (0, -0.32, z), (0.4, 0.02, 0.03))
    p.add("sphere", "lemon", (0.24, -0.33, 1.1), (0.08, 0.05, 0.08), u=6, v=4)
    p.add("cube", "paper", (0, -0.32, 1.55), (0.2, 0.01, 0.1))
    return p.build(col)


def open_locker(col):
    p = Part("OpenLocker")
    # A locker standing open: a dark inside with two shelves, the door swung out to the right.
    p.add("cube", "clay", (0, 0.27, 1.1), (0.8, 0.06, 2.2))
    for x in (-0.37, 0.37):
        p.add("cube", "clay", (x, 0, 1.1), (0.06, 0.6, 2.2))
    p.add("cube", "clay", (0, 0, 2.17), (0.8, 0.6, 0.06))
    p.add("cube", "clay", (0, 0, 0.03), (0.8, 0.6, 0.06))
    p.add("cube", "bark", (0, 0.23, 1.1), (0.68, 0.02, 2.04))
    for z in (0.75, 1.45):
        p.add("cube", "cream", (0, 0, z), (0.68, 0.54, 0.04))
    p.add("cube", "hint", (0.62, -0.6, 1.1), (0.04, 0.68, 2.04), rot=(0, 0, 20))
    p.add("sphere", "lemon", (0.7, -0.82, 1.1), (0.05, 0.08, 0.08), u=6, v=4)
    return p.build(col)


def bench(col):
    p = Part("Bench")
    p.add("cube", "clay", (0, 0, 0.45), (2.4, 0.5, 0.08))
    for x in (-0.45, 0.0, 0.45):
        p.add("cube", "cream", (x * 2.0, 0, 0.495), (0.02, 0.5, 0.01))
    for x in (-1.0, 1.0):
        p.add("cube", "slate", (x, 0, 0.21), (0.08, 0.42, 0.42))
    return p.build(col)


def sports_bag(col):
    p = Part("SportsBag")
    p.add("cone", "sea", (0, 0, 0.22), (0.44, 0.4, 0.8), rot=(0, 90, 0), seg=8, top=0.5)
    p.add("cone", "lemon", (0, 0, 0.22), (0.45, 0.41, 0.12), rot=(0, 90, 0), seg=8, top=0.5)
    rod(p, "ink", (-0.2, 0, 0.42), (0.0, 0, 0.62), 0.04)
    rod(p, "ink", (0.0, 0, 0.62), (0.2, 0, 0.42), 0.04)
    return p.build(col)


def water_bottle(col):
    p = Part("WaterBottle")
    p.add("cone", "sky", (0, 0, 0.14), (0.16, 0.16, 0.28), seg=8, top=0.5)
    p.add("cone", "berry", (0, 0, 0.31), (0.12, 0.12, 0.06), seg=8, top=0.5)
    p.add("cube", "paper", (0, -0.081, 0.14), (0.1, 0.01, 0.1))
    return p.build(col)


def mirror(col):
    p = Part("Mirror")
    # A round mirror on a wall facing -Y, over a shelf.
    p.add("cone", "bark", (0, 0, 0.6), (1.0, 1.0, 0.05), rot=(90, 0, 0), seg=14, top=0.5)
    p.add("cone", "tile", (0, -0.03, 0.6), (0.86, 0.86, 0.03), rot=(90, 0, 0), seg=14, top=0.5)
    p.add("cube", "paper", (-0.18, -0.05, 0.76), (0.2, 0.01, 0.04), rot=(0, 40, 0))
    p.add("cube", "cream", (0, -0.12, 0.0), (1.0, 0.24, 0.05))
    return p.build(col)


def wall_clock(col):
    p = Part("WallClock")
    p.add("cone", "sea", (0, 0, 0.0), (0.6, 0.6, 0.06), rot=(90, 0, 0), seg=12, top=0.5)
    p.add("cone", "paper", (0, -0.03, 0.0), (0.5, 0.5, 0.02), rot=(90, 0, 0), seg=12, top=0.5)
    p.add("cube", "ink", (0, -0.05, 0.08), (0.03, 0.01, 0.18))
    p.add("cube", "ink", (0.06, -0.05, 0), (0.14, 0.01, 0.03))
    return p.build(col)


def shoe_rack(col):
    p = Part("ShoeRack")
    for z in (0.05, 0.4, 0.75):
        p.add("cube", "bark", (0, 0, z), (1.4, 0.4, 0.05))
    for x in (-0.68, 0.68):
        p.add("cube", "bark", (x, 0, 0.4), (0.05, 0.4, 0.8))
    return p.build(col)


def laundry_basket(col):
    p = Part("LaundryBasket")
    p.add("cone", "lemon", (0, 0, 0.28), (0.6, 0.6, 0.56), seg=10, top=0.6)
    p.add("cone", "hint", (0, 0, 0.55), (0.74, 0.74, 0.05), seg=10, top=0.5)
    p.add("ico", "sky", (0.05, 0, 0.58), (0.5, 0.5, 0.22), jitter=0.03, seed=91)
    p.add("ico", "rose", (-0.12, 0.08, 0.64), (0.3, 0.3, 0.16), jitter=0.03, seed=92)
    return p.build(col)


def towel_hook(col):
    p = Part("TowelHook")
    # A towel hanging from a peg on a wall facing -Y.
    p.add("cube", "stone", (0, -0.06, 0.0), (0.05, 0.12, 0.05))
    p.add("cube", "lagoon", (0, -0.1, -0.28), (0.44, 0.04, 0.56))
    for z in (-0.12, -0.46):
        p.add("cube", "paper", (0, -0.105, z), (0.45, 0.04, 0.05))
    return p.build(col)


def training_poster(col):
    p = Part("TrainingPoster")
    # A poster of a rocket's flight up from the ground, on a wall facing -Y.
    p.add("cube", "paper", (0, 0, 0.5), (0.8, 0.04, 1.0))
    p.add("cube", "sky", (0, -0.025, 0.56), (0.7, 0.02, 0.82))
    p.add("cube", "fern", (0, -0.03, 0.18), (0.7, 0.02, 0.12))
    for k in range(4):
        p.add("sphere", "paper", (-0.2 + 0.1 * k, -0.035, 0.3 + 0.12 * k), (0.1, 0.02, 0.1), u=6, v=3)
    p.add("cone", "berry", (0.16, -0.04, 0.84), (0.08, 0.02, 0.16), seg=4)
    return p.build(col)


def gantry(col):
    p = Part("Gantry")
    # The service tower beside the rocket: a red lattice with arms reaching out to it.
    for x in (-0.6, 0.6):
        for y in (-0.6, 0.6):
            p.add("cube", "berry", (x, y, 3.6), (0.16, 0.16, 7.2))
    for k in range(8):
        z = 0.5 + 0.9 * k
        for (a, b) in (((-0.6, -0.6), (0.6, -0.6)), ((-0.6, 0.6), (0.6, 0.6)), ((-0.6, -0.6), (-0.6, 0.6)), ((0.6, -0.6), (0.6, 0.6))):
            rod(p, "rose", (a[0], a[1], z), (b[0], b[1], z + 0.9), 0.06, seg=4)
    for z in (2.4, 5.0):
        p.add("cube", "stone", (1.4, 0, z), (1.6, 0.4, 0.16))
    p.add("cube", "slate", (0, 0, 7.3), (1.6, 1.6, 0.2))
    p.add("cone", "lemon", (0, 0, 7.6), (0.2, 0.2, 0.4), seg=6, top=0.3)
    return p.build(col)


def hangar(col):
    p = Part("Hangar")
    # A round-roofed hangar with a big door facing -Y.
    p.add("cone", "tile", (0, 0, 1.6), (6.0, 8.0, 6.0), rot=(90, 0, 0), seg=12, top=0.5)
    p.add("cube", "tile", (0, 0, 0.8), (6.0, 8.0, 1.6))
    p.add("cube", "slate", (0, 0, -1.0), (6.2, 8.2, 2.0))
    for x in (-2.0, -1.0, 0.0, 1.0, 2.0):
        p.add("cube", "stone", (x, -4.02, 1.7), (0.9, 0.04, 3.4))
    p.add("cube", "sea", (0, -4.03, 3.9), (2.6, 0.04, 0.6))
    p.add("cube", "paper", (0, -4.05, 3.9), (2.0, 0.02, 0.18))
    return p.build(col)


def control_tower(col):
    p = Part("ControlTower")
    p.add("cube", "cream", (0, 0, 2.0), (2.6, 2.6, 4.0))
    for z in (1.2, 2.6):
        for x in (-0.7, 0.7):
            p.add("cube", "sky", (x, -1.31, z), (0.6, 0.03, 0.6))
    p.add("cone", "stone", (0, 0, 4.2), (2.6, 2.6, 0.4), seg=8, top=0.6)
    p.add("cone", "sky", (0, 0, 4.9), (2.4, 2.4, 1.0), seg=8, top=0.45)
    p.add("cone", "clay", (0, 0, 5.55), (2.8, 2.8, 0.3), seg=8, top=0.3)
    p.add("cube", "bark", (0, -1.31, 0.6), (0.8, 0.04, 1.2))
    return p.build(col)


def fuel_tank(col):
    p = Part("FuelTank")
    p.add("cone", "paper", (0, 0, 1.4), (2.0, 2.0, 2.8), seg=12, top=0.5)
    p.add("sphere", "paper", (0, 0, 2.8), (2.0, 2.0, 1.0), u=12, v=6)
    p.add("cone", "hint", (0, 0, 1.6), (2.03, 2.03, 0.3), seg=12, top=0.5)
    p.add("cone", "stone", (0, 0, 0.1), (2.2, 2.2, 0.2), seg=12, top=0.5)
    rod(p, "slate", (1.0, 0, 0.4), (1.0, 0, 2.8), 0.05)
    return p.build(col)


def fence(col):
    p = Part("Fence")
    for x in (-1.0, 0.0, 1.0):
        p.add("cube", "stone", (x, 0, 0.6), (0.08, 0.08, 1.2))
    for z in (0.4, 1.0):
        p.add("cube", "paper", (0, 0, z), (2.1, 0.04, 0.08))
    p.add("cube", "hint", (0, -0.03, 0.7), (2.0, 0.02, 0.12))
    return p.build(col)


def tree(col):
    p = Part("Tree")
    p.add("cone", "bark", (0, 0, 0.8), (0.4, 0.4, 1.6), seg=6, top=0.6)
    p.add("ico", "fern", (0, 0, 2.1), (1.8, 1.8, 1.6), jitter=0.1, seed=7)
    return p.build(col)


def truck(col):
    p = Part("Truck")
    # A fuel truck: a cab and a long tank along X.
    p.add("cube", "lagoon", (1.1, 0, 0.75), (0.9, 1.2, 1.0))
    p.add("cube", "sky", (1.45, 0, 0.95), (0.22, 1.1, 0.45))
    p.add("cone", "paper", (-0.5, 0, 0.85), (1.1, 1.1, 2.2), rot=(0, 90, 0), seg=10, top=0.5)
    p.add("cube", "slate", (0.0, 0, 0.3), (3.0, 1.0, 0.2))
    for x in (-1.0, -0.3, 1.1):
        for s_ in (-1, 1):
            p.add("cone", "ink", (x, s_ * 0.52, 0.25), (0.5, 0.5, 0.18), rot=(90, 0, 0), seg=8, top=0.5)
    p.add("cube", "hint", (-0.5, -0.56, 0.85), (1.6, 0.02, 0.14))
    return p.build(col)


def cone(col):
    p = Part("TrafficCone")
    p.add("cube", "hint", (0, 0, 0.02), (0.4, 0.4, 0.04))
    p.add("cone", "hint", (0, 0, 0.32), (0.3, 0.3, 0.6), seg=8, top=0.1)
    p.add("cone", "paper", (0, 0, 0.34), (0.2, 0.2, 0.1), seg=8, top=0.4)
    return p.build(col)


def windsock(col):
    p = Part("Windsock")
    p.add("cone", "stone", (0, 0, 1.3), (0.08, 0.08, 2.6), seg=6, top=0.5)
    for k, c in enumerate(("hint", "paper", "hint")):
        p.add("cone", c, (0.25 + 0.3 * k, 0, 2.45 - 0.04 * k), (0.4 - 0.07 * k, 0.4 - 0.07 * k, 0.3), rot=(0, 96, 0), seg=8, top=0.4)
    return p.build(col)


def work_table(col):
    p = Part("WorkTable")
    p.add("cube", "clay", (0, 0, 0.78), (1.6, 0.8, 0.08))
    for x in (-0.7, 0.7):
        for y in (-0.32, 0.32):
            p.add("cube", "slate", (x, y, 0.37), (0.06, 0.06, 0.74))
    return p.build(col)


def cart(col):
    p = Part("Cart")
    p.add("cube", "lemon", (0, 0, 0.5), (1.2, 0.8, 0.08))
    p.add("cube", "stone", (-0.6, 0, 0.85), (0.06, 0.7, 0.06))
    rod(p, "stone", (-0.6, 0.3, 0.5), (-0.6, 0.3, 0.85), 0.05)
    rod(p, "stone", (-0.6, -0.3, 0.5), (-0.6, -0.3, 0.85), 0.05)
    for x in (-0.45, 0.45):
        for y in (-0.33, 0.33):
            p.add("cone", "ink", (x, y, 0.14), (0.28, 0.28, 0.08), rot=(90, 0, 0), seg=8, top=0.5)
            p.add("cube", "slate", (x, y, 0.32), (0.05, 0.05, 0.36))
    return p.build(col)


CLUTTER = {
    "Console": console, "Screen": screen, "Cable": cable, "Handle": handle, "Locker": locker, "Seat": seat,
    "CargoBag": cargo_bag, "Toolbox": toolbox, "Pouch": pouch, "PlantPod": plant_pod, "Laptop": laptop,
    "CeilingLight": ceiling_light, "Asteroid": asteroid, "Clipboard": clipboard,
    "TheatreSeat": theatre_seat, "Projector": projector, "Pedestal": pedestal, "Wire": wire, "Poster": poster,
    "RopePost": rope_post, "TicketDesk": ticket_desk, "StepLight": step_light,
    "SpotRed": lambda c: spotlight(c, "SpotRed", "berry"), "SpotGreen": lambda c: spotlight(c, "SpotGreen", "fern"),
    "SpotBlue": lambda c: spotlight(c, "SpotBlue", "sea"),
    "RockBig": lambda c: rock(c, "RockBig", (1.4, 1.1, 0.9), 81), "RockMid": lambda c: rock(c, "RockMid", (0.8, 0.7, 0.55), 82),
    "RockSmall": lambda c: rock(c, "RockSmall", (0.45, 0.4, 0.3), 83), "Antenna": antenna, "Lander": lander,
    "BaseDome": base_dome, "Tank": tank, "SupplyCrate": supply_crate, "Footprints": footprints, "LampPost": lamp_post,
    "GymLocker": gym_locker, "GymLockerOrange": lambda c: gym_locker(c, "GymLockerOrange", "clay", "hint"),
    "OpenLocker": open_locker, "Bench": bench, "SportsBag": sports_bag, "WaterBottle": water_bottle, "Mirror": mirror,
    "WallClock": wall_clock, "ShoeRack": shoe_rack, "LaundryBasket": laundry_basket, "TowelHook": towel_hook,
    "TrainingPoster": training_poster,
    "Gantry": gantry, "Hangar": hangar, "ControlTower": control_tower, "FuelTank": fuel_tank, "Fence": fence, "Tree": tree,
    "Truck": truck, "TrafficCone": cone, "Windsock": windsock, "WorkTable": work_table, "Cart": cart,
}


# --- places ---------------------------------------------------------------------------------------

def _panels(p, x0, x1, y, z0, z1, colour="tile", seam="stone"):
    """A wall facing -Y (at y) between x0..x1 and z0..z1, with the seams of its panels."""
    p.add("cube", colour, ((x0 + x1) / 2, y + 0.1, (z0 + z1) / 2), (x1 - x0, 0.2, z1 - z0))
    n = max(1, round((x1 - x0) / 1.6))
    for k in range(1, n):
        p.add("cube", seam, (x0 + (x1 - x0) * k / n, y - 0.01, (z0 + z1) / 2), (0.05, 0.03, z1 - z0))


def station(col):
    """A space station's module of 16 x 14 with a ceiling: a great window on space in the back
    wall, consoles under it, lockers on the left, a round hatch on the right and bunks behind
    the camera's start, so a turn all the way round stays inside the station."""
    p = Part("Station")
    W, D, H = 8.0, 7.0, 5.6
    # Floor of grey plates, ceiling of pale ones.
    p.add("cube", "slate", (0, 0, -0.05), (2 * W, 2 * D, 0.1))
    for i in range(-7, 8):
        p.add("cube", "stone", (i, 0, 0.003), (0.05, 2 * D, 0.01))
    for j in range(-6, 7):
        p.add("cube", "stone", (0, j, 0.003), (2 * W, 0.05, 0.01))
    p.add("cube", "tile", (0, 0, H + 0.1), (2 * W, 2 * D, 0.2))
    # The back wall round the window (x -4.2..4.2, z 1.3..4.5).
    wx, z0, z1 = 4.2, 1.3, 4.5
    # Sky-blue panels beside the window: the white suit stands out against them by lightness.
    _panels(p, -W, -wx, D, 0, H, "sky", "lagoon")
    _panels(p, wx, W, D, 0, H, "sky", "lagoon")
    _panels(p, -wx, wx, D, 0, z0)
    _panels(p, -wx, wx, D, z1, H)
    # A thick frame with bolts, and one strut down the middle.
    for (x, z, sx, sz) in ((0, z0, 2 * wx + 0.5, 0.25), (0, z1, 2 * wx + 0.5, 0.25), (-wx, (z0 + z1) / 2, 0.25, z1 - z0 + 0.5),
                           (wx, (z0 + z1) / 2, 0.25, z1 - z0 + 0.5)):
        p.add("cube", "slate", (x, D - 0.05, z), (sx, 0.5, sz))
    p.add("cube", "slate", (0, D + 0.05, (z0 + z1) / 2), (0.16, 0.2, z1 - z0))
    for k in range(9):
        x = -wx + 2 * wx * k / 8
        for z in (z0, z1):
            p.add("cube", "hint", (x, D - 0.32, z), (0.1, 0.04, 0.1))
    # An orange stripe round the room at waist height.
    for (x, y, sx, sy) in ((0, D - 0.02, 2 * W, 0.04), (0, -D + 0.02, 2 * W, 0.04), (-W + 0.02, 0, 0.04, 2 * D), (W - 0.02, 0, 0.04, 2 * D)):
        p.add("cube", "hint", (x, y, 0.9), (sx, sy, 0.14))
    # Side and rear walls.
    p.add("cube", "tile", (-W - 0.1, 0, H / 2), (0.2, 2 * D, H))
    p.add("cube", "tile", (W + 0.1, 0, H / 2), (0.2, 2 * D, H))
    p.add("cube", "tile", (0, -D - 0.1, H / 2), (2 * W, 0.2, H))
    for k in range(-3, 4):
        p.add("cube", "stone", (-W + 0.01, 2 * k, H / 2), (0.03, 0.05, H))
        p.add("cube", "stone", (W - 0.01, 2 * k, H / 2), (0.03, 0.05, H))
        p.add("cube", "stone", (2.2 * k, -D + 0.01, H / 2), (0.05, 0.03, H))
    # The hatch on the right wall: a round door with a wheel.
    p.add("cone", "slate", (W - 0.05, -1.0, 2.0), (2.4, 2.4, 0.16), rot=(0, 90, 0), seg=14, top=0.5)
    p.add("cone", "lagoon", (W - 0.12, -1.0, 2.0), (2.0, 2.0, 0.06), rot=(0, 90, 0), seg=14, top=0.5)
    p.add("cone", "hint", (W - 0.18, -1.0, 2.0), (0.8, 0.8, 0.06), rot=(0, 90, 0), seg=10, top=0.5)
    p.add("cone", "lagoon", (W - 0.2, -1.0, 2.0), (0.6, 0.6, 0.06), rot=(0, 90, 0), seg=10, top=0.5)
    # Bunks behind the start: two sleeping bags strapped to the rear wall, a porthole between.
    for x in (-4.5, 4.5):
        p.add("cube", "sky", (x, -D + 0.2, 2.4), (1.1, 0.3, 2.4))
        p.add("sphere", "paper", (x, -D + 0.3, 3.4), (0.8, 0.3, 0.5), u=8, v=4)
        for z in (1.8, 2.8):
            p.add("cube", "hint", (x, -D + 0.36, z), (1.14, 0.04, 0.1))
    p.add("cone", "slate", (0, -D + 0.05, 3.0), (1.6, 1.6, 0.2), rot=(90, 0, 0), seg=12, top=0.5)
    p.add("cone", "ink", (0, -D + 0.12, 3.0), (1.3, 1.3, 0.06), rot=(90, 0, 0), seg=12, top=0.5)
    for (x, z) in ((-0.25, 3.2), (0.3, 2.8), (0.1, 3.35)):
        p.add("cube", "paper", (x, -D + 0.16, z), (0.05, 0.02, 0.05), rot=(0, 45, 0))
    # Space outside the window: stars far out.
    rnd = random.Random(15)
    for k in range(70):
        x, z = rnd.uniform(-16, 16), rnd.uniform(-3, 11)
        s = rnd.uniform(0.06, 0.14)
        p.add("cube", "paper" if k % 3 else "lemon", (x, 30 + rnd.uniform(0, 4), z), (s, s, s), rot=(45, 0, 45))
    return p.build(col)


def planetarium(col):
    """A round hall of 16 sides under a dome of night sky with stars: violet walls with a lilac
    band, an exit door, a dark floor with a pale path round the seats; a turn all the way
    round shows the hall."""
    p = Part("Planetarium")
    R, N = 9.0, 16
    p.add("cone", "slate", (0, 0, -0.05), (2 * R + 1, 2 * R + 1, 0.1), seg=N, top=0.5)
    p.add("cone", "lilac", (0, 1.0, 0.003), (13.0, 13.0, 0.01), seg=N, top=0.5)
    p.add("cone", "slate", (0, 1.0, 0.008), (11.6, 11.6, 0.01), seg=N, top=0.5)
    half = math.pi / N
    for k in range(N):
        a = (k + 0.5) * 2 * half
        rot = -math.degrees(a)
        c = (math.sin(a), math.cos(a))
        p.add("cube", "violet", (R * c[0], R * c[1], 1.6), (2 * R * math.tan(half) + 0.1, 0.2, 3.2), rot=(0, 0, rot))
        p.add("cube", "lilac", ((R - 0.12) * c[0], (R - 0.12) * c[1], 1.0), (2 * R * math.tan(half) + 0.1, 0.05, 0.25), rot=(0, 0, rot))
        # The dome: two rings of panels leaning in, and a cap.
        r1, z1 = 7.75, 4.35
        p.add("cube", "sea", (r1 * c[0], r1 * c[1], z1), (3.62, 0.2, 3.6), rot=(45, 0, rot))
        r2, z2 = 4.75, 6.55
        p.add("cube", "sea", (r2 * c[0], r2 * c[1], z2), (2.62, 0.2, 3.9), rot=(66, 0, rot))
    p.add("cone", "sea", (0, 0, 7.3), (6.6, 6.6, 0.2), seg=N, top=0.5)
    # Stars on the dome's inside.
    rnd = random.Random(21)
    for k in range(110):
        a = rnd.uniform(0, math.tau)
        t = rnd.uniform(0, 1)
        if rnd.random() < 0.6:
            r, z = 9.0 - 2.6 * t, 3.2 + 2.6 * t
            r -= 0.28
        else:
            r, z = 6.4 - 3.4 * t, 5.9 + 1.3 * t
            z -= 0.3
        sz = rnd.uniform(0.07, 0.16)
        p.add("cube", "lemon" if k % 4 == 0 else "paper", (r * math.sin(a), r * math.cos(a), z), (sz, sz, sz), rot=(45, 45, 0))
    # The exit door on the wall behind the start, with a green sign.
    p.add("cube", "bark", (0, -R + 0.15, 1.1), (1.6, 0.12, 2.2))
    p.add("cube", "clay", (0, -R + 0.2, 1.1), (1.4, 0.1, 2.05))
    p.add("cube", "leaf", (0, -R + 0.22, 2.55), (0.9, 0.06, 0.35))
    p.add("cube", "paper", (0, -R + 0.26, 2.55), (0.6, 0.02, 0.1))
    return p.build(col)


def moon_basin(col):
    """The floor of a wide crater on the Moon: grey ground inside a ring of hills that makes the
    horizon all round (nothing stands beyond it but the sky), with pits and pebbles."""
    p = Part("MoonBasin")
    p.add("cone", "stone", (0, 0, -0.05), (26, 26, 0.1), seg=20, top=0.5)
    rnd = random.Random(31)
    for k in range(30):
        a = k / 30 * math.tau
        r = RIM + rnd.uniform(-0.3, 0.3)
        sx = rnd.uniform(2.8, 3.4)
        p.add("ico", "stone" if k % 3 else "slate", (r * math.sin(a), r * math.cos(a), 0), (sx, 2.8, 2 * RIM_TOP), rot=(0, 0, -math.degrees(a)),
              jitter=0.12, seed=100 + k)
        p.add("ico", "slate", ((r + 1.4) * math.sin(a), (r + 1.4) * math.cos(a), 0), (sx, 2.2, 1.8), rot=(0, 0, -math.degrees(a)),
              jitter=0.1, seed=200 + k)
    # Shallow marks on the ground, far from the crater that is found.
    for k in range(26):
        a, r = rnd.uniform(0, math.tau), rnd.uniform(2.5, 8.5)
        sz = rnd.uniform(0.2, 0.5)
        p.add("ico", "slate", (r * math.sin(a), r * math.cos(a), 0), (sz, sz * 0.8, sz * 0.5), jitter=0.03, seed=300 + k)
    return p.build(col)


# The ring of hills round the basin: its radius and the height of its hilltops.
RIM, RIM_TOP = 10.5, 1.2


def locker_room(col):
    """The astronauts' locker room, 14 x 12 with a ceiling: a wooden floor, sky-blue walls with
    a band of tiles, lockers along the back wall, a round window on the stars to the right and
    a door and showers' tiles behind the start."""
    p = Part("LockerRoom")
    W, D, H = 7.0, 6.0, 4.4
    p.add("cube", "sand", (0, 0, -0.05), (2 * W, 2 * D, 0.1))
    for k in range(-13, 14):
        p.add("cube", "clay", (k * 0.5, 0, 0.003), (0.03, 2 * D, 0.01))
    p.add("cube", "paper", (0, 0, H + 0.1), (2 * W, 2 * D, 0.2))
    for (x, y, sx, sy) in ((0, D + 0.1, 2 * W, 0.2), (0, -D - 0.1, 2 * W, 0.2), (-W - 0.1, 0, 0.2, 2 * D), (W + 0.1, 0, 0.2, 2 * D)):
        p.add("cube", "sky", (x, y, H / 2), (sx, sy, H))
    # A band of white tiles at the foot of the walls, with a grey skirting.
    for (x, y, sx, sy) in ((0, D - 0.02, 2 * W, 0.04), (0, -D + 0.02, 2 * W, 0.04), (-W + 0.02, 0, 0.04, 2 * D), (W - 0.02, 0, 0.04, 2 * D)):
        p.add("cube", "tile", (x, y, 0.6), (sx, sy, 1.2))
        p.add("cube", "slate", (x, y, 0.08), (sx + 0.02, sy + 0.02, 0.16))
    for k in range(-13, 14):
        p.add("cube", "stone", (k * 0.5, D - 0.05, 0.6), (0.02, 0.02, 1.2))
        p.add("cube", "stone", (k * 0.5, -D + 0.05, 0.6), (0.02, 0.02, 1.2))
    # A round window on the right wall: a night sky with stars.
    p.add("cone", "slate", (W - 0.05, 2.0, 2.4), (1.8, 1.8, 0.14), rot=(0, 90, 0), seg=14, top=0.5)
    p.add("cone", "sea", (W - 0.1, 2.0, 2.4), (1.5, 1.5, 0.06), rot=(0, 90, 0), seg=14, top=0.5)
    for (y, z) in ((1.7, 2.7), (2.3, 2.5), (2.1, 2.05), (1.6, 2.2), (2.45, 2.9)):
        p.add("cube", "lemon", (W - 0.14, y, z), (0.03, 0.07, 0.07), rot=(45, 0, 0))
    # The door behind the start and a lamp strip over the lockers.
    p.add("cube", "bark", (-3.0, -D + 0.08, 1.1), (1.3, 0.1, 2.2))
    p.add("cube", "clay", (-3.0, -D + 0.12, 1.1), (1.1, 0.06, 2.05))
    p.add("sphere", "hint", (-2.6, -D + 0.17, 1.05), (0.1, 0.08, 0.1), u=6, v=4)
    p.add("cube", "cream", (0, D - 0.3, H - 0.05), (10, 0.4, 0.08))
    return p.build(col)


def launch_site(col):
    """A launch site: a concrete pad with a flame pit in the middle of a grass field, roads to
    it, a low hill line far off and sea on one side; the buildings round it are the layout's."""
    p = Part("LaunchSite")
    p.add("cone", "moss", (0, 0, -0.05), (90, 90, 0.1), seg=20, top=0.5)
    p.add("cube", "stone", (0, 8.0, 0.05), (9.0, 9.0, 0.1))
    p.add("cube", "tile", (0, 8.0, 0.11), (6.0, 6.0, 0.02))
    p.add("cube", "ink", (0, 8.0, 0.12), (2.2, 2.2, 0.02))
    # An orange cross marks the pad's middle.
    p.add("cube", "hint", (0, 8.0, 0.125), (6.0, 0.16, 0.01))
    p.add("cube", "hint", (0, 8.0, 0.125), (0.16, 6.0, 0.01))
    # Roads: one towards the start, one across.
    p.add("cube", "slate", (0, -6.0, 0.02), (3.0, 19.0, 0.04))
    p.add("cube", "slate", (0, 2.0, 0.021), (34.0, 2.6, 0.04))
    for k in range(-6, 7):
        p.add("cube", "paper", (k * 2.5, 2.0, 0.045), (1.0, 0.14, 0.01))
    # A sea to the right and hills round the rest, far off.
    p.add("cone", "lagoon", (30, 18, 0.0), (40, 50, 0.06), seg=14, top=0.5)
    rnd = random.Random(41)
    for k in range(11):
        a = -2.3 + k / 10 * 4.0
        r = 36 + rnd.uniform(-2, 2)
        p.add("ico", "jungle" if k % 2 else "leaf", (r * math.sin(a), r * math.cos(a), 0), (14, 8, 7 + rnd.uniform(0, 4)), jitter=0.6, seed=400 + k)
    return p.build(col)


PLACES = {"Station": station, "Planetarium": planetarium, "MoonBasin": moon_basin, "LockerRoom": locker_room, "LaunchSite": launch_site}
