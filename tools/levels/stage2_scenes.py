"""Stage 2's level layouts: the town of workers (2-1 the square, 2-2 the fire station, 2-3
the bakery street twice, 2-4 the workshop at dusk, 2-5 the post office). Built into Blender
scenes by make_scenes.py with level_kit.build; see level_kit for what a layout entry and a
level's plan may hold."""
import math

import stage2_models as MODELS  # noqa: F401  (the stage's builders: TARGETS, CLUTTER, PLACES, PROPS)

# The tools are drawn larger than life: a child spots them by shape across the square.
TOOL = 1.5

ITEM_KEYS = {"FireHose": 201, "Stethoscope": 202, "Whistle": 203, "FryingPan": 204, "Paintbrush": 205, "Hammer": 206,
             "MailBag": 207, "Scissors": 208, "Helmet": 209, "Ladder": 210, "Axe": 211, "Radio": 212, "Torch": 213,
             "ChefHat": 214, "Letter": 215, "Broom": 216, "Saw": 217, "Wrench": 218, "Ruler": 219, "Stamp": 220,
             "Parcel": 221}

BENCH = 0.48  # a bench's seat (stage2_models.bench)

# (model, (x, y, z), heading in degrees, scale[, properties]); targets are the models named in ITEM_KEYS.
SQUARE = [
    # Targets, in the order of the slot list.
    ("FireHose", (-1.3, 10.3, 0), 0, TOOL),
    ("Stethoscope", (-5.6, 6.6, BENCH), 40, TOOL),
    ("Whistle", (5.9, 7.2, 0.9), -30, 0.9),
    ("FryingPan", (4.2, 5.6, 0.79), -10, 0.95),
    ("Paintbrush", (-4.0, 3.4, 0), 10, TOOL),
    ("Hammer", (2.4, 2.9, BENCH), -10, 1.2),
    ("MailBag", (-3.4, 8.6, 0), 15, TOOL),
    ("Scissors", (-1.9, 6.9, 0), 10, 1.5),
    # Benches, lamps, bins and flower beds round the plaza.
    ("Bench", (-5.6, 6.8, 0), 40, 1.2),
    ("Bench", (2.8, 3.1, 0), 0, 1.2),
    ("Bench", (-2.0, 2.6, 0), 10, 1.2),
    ("StreetLamp", (-5.4, 9.6, 0), 0, 1.2),
    ("StreetLamp", (6.6, 3.4, 0), 0, 1.2),
    ("StreetLamp", (6.8, 10.6, 0), 0, 1.2),
    ("StreetLamp", (-6.8, 3.0, 0), 0, 1.2),
    ("Bin", (-6.6, 5.2, 0), 0, 1.1),
    ("Bin", (1.4, 2.4, 0), 0, 1.1),
    ("PaintCan", (-4.6, 3.2, 0), 0, 1.3),
    ("PaintCan", (-3.5, 3.0, 0), 40, 1.3),
    ("FlowerBed", (4.6, 9.3, 0), 0, 1.2),
    ("FlowerBed", (-3.0, -3.5, 0), 10, 1.2),
    ("FlowerBed", (-1.5, 7.4, 0), 0, 1.0),
    ("Bicycle", (-5.0, 10.9, 0), 10, 1.2),
    ("Bicycle", (2.6, 10.2, 0), -170, 1.2),
    ("Hydrant", (-3.2, 10.4, 0), 0, 1.2),
    ("TrafficCone", (1.0, 10.2, 0), 0, 1.2),
    ("TrafficCone", (3.7, 10.6, 0), 0, 1.2),
    ("PostBox", (-2.5, 8.8, 0), 0, 1.1),
    ("CafeTable", (4.2, 5.6, 0), 0, 1.0),
    ("CafeChair", (5.1, 5.7, 0), -90, 1.0),
    ("CafeChair", (3.3, 5.8, 0), 90, 1.0),
    ("Signpost", (6.9, 7.6, 0), -40, 1.2),
    ("Bollard", (5.9, 7.2, 0), 0, 1.2),
    ("Bollard", (7.0, 5.4, 0), 0, 1.2),
    ("Bollard", (-6.4, 10.6, 0), 0, 1.2),
    ("FlowerPot", (-7.4, 9.6, 0), 0, 1.3),
    ("FlowerPot", (-6.9, 8.2, 0), 0, 1.3),
    ("TreeRound", (-6.0, -2.5, 0), 0, 1.0),
    ("TreeRound", (6.5, -2.0, 0), 40, 1.0),
    ("Box", (8.0, 10.4, 0), 10, 1.1),
    ("Bucket", (-0.2, 10.3, 0), 0, 1.2),
    ("Bench", (-1.0, -3.0, 0), 180, 1.2),
    ("Bin", (5.0, -2.5, 0), 0, 1.1),
    ("FlowerPot", (5.8, 10.8, 0), 0, 1.3),
]

# The workshop's surfaces (stage2_models.workshop).
BENCH_TOP, BOARD, SHELF1, SHELF2, SHELF3 = 1.0, 5.8, 1.24, 2.14, 3.04

WORKSHOP = [
    # Targets: four on the tool board, three on the bench, two on the floor.
    ("Wrench", (1.7, 5.0, BENCH_TOP), 0, 1.3),
    ("Hammer", (-4.2, BOARD, 2.1), 0, TOOL),
    ("Saw", (-2.5, BOARD, 2.9), 0, TOOL),
    ("Ruler", (-2.9, BOARD, 1.95), 0, TOOL),
    ("Scissors", (3.2, 5.0, BENCH_TOP), 0, 1.3),
    ("Torch", (0.3, 4.95, BENCH_TOP), 15, 1.5),
    ("Paintbrush", (-1.6, 5.1, BENCH_TOP), 0, 1.3),
    ("Axe", (3.7, 3.5, 0.56), -20, TOOL),
    ("FryingPan", (-6.6, 1.0, SHELF2), 90, 1.1, {"TapPixels": 210.0}),
    # On the tool board beside them.
    ("Clamp", (-4.7, BOARD, 3.1), 0, 1.4),
    ("Rope", (-1.3, BOARD, 2.95), 0, 1.4),
    ("Clamp", (0.1, BOARD, 3.1), 0, 1.3),
    # On the bench.
    ("Planks", (-3.6, 5.3, BENCH_TOP), 5, 1.2),
    ("NailJar", (-0.6, 5.4, BENCH_TOP), 0, 1.3),
    ("NailJar", (-0.25, 5.5, BENCH_TOP), 0, 1.3),
    ("PaintCan", (-2.1, 5.4, BENCH_TOP), 0, 1.3),
    ("PaintCan", (2.2, 5.5, BENCH_TOP), 20, 1.3),
    ("OilCan", (1.2, 5.5, BENCH_TOP), 0, 1.4),
    ("Box", (4.3, 5.4, BENCH_TOP), 10, 1.1),
    ("Rope", (-4.6, 5.3, BENCH_TOP), 0, 1.3),
    # The floor: sawhorses with planks, the chopping stump, logs, barrels, boxes and buckets.
    ("Sawhorse", (-2.4, 2.6, 0), 10, 1.3),
    ("Planks", (-2.4, 2.6, 0.97), 10, 1.3),
    ("Stump", (3.7, 3.5, 0), 0, 1.0),
    ("LogPile", (5.2, 3.6, 0), -20, 1.2),
    ("Barrel", (-5.6, 4.6, 0), 0, 1.1),
    ("Barrel", (-4.6, 5.0, 0), 0, 1.0),
    ("Box", (5.8, 5.2, 0), 0, 1.2),
    ("BoxBlue", (5.7, 5.0, 0.6), 20, 1.0),
    ("Bucket", (1.2, 3.4, 0), 0, 1.3),
    ("PaintCan", (0.5, 3.8, 0), 0, 1.3),
    ("Box", (-0.2, 6.0 - 1.0, 0), 0, 1.0),
    ("Planks", (-4.2, 1.4, 0), 60, 1.3),
    ("Sawhorse", (-5.0, -2.0, 0), 80, 1.3),
    ("Bucket", (-5.7, 2.6, 0), 0, 1.2),
    # The shelves on the left wall (seen by turning left).
    ("ShelfJars", (-6.6, 0.0, SHELF1), 90, 1.2),
    ("ShelfJars", (-6.6, 2.6, SHELF1), 90, 1.2),
    ("PaintCan", (-6.6, 2.2, SHELF2), 0, 1.2),
    ("Box", (-6.6, 0.2, SHELF3), 90, 1.0),
    ("NailJar", (-6.6, 2.4, SHELF3), 0, 1.3),
    ("OilCan", (-6.6, 3.0, SHELF2), 0, 1.3),
    ("Rope", (-6.6, 1.2, SHELF3), 90, 1.2),
    # The bench behind the camera.
    ("Box", (0.6, -5.5, 0.96), 0, 1.0),
    ("PaintCan", (2.0, -5.5, 0.96), 0, 1.3),
    ("NailJar", (3.0, -5.5, 0.96), 0, 1.3),
    ("Clamp", (3.8, -5.4, 0.96), 180, 1.3),
    ("Planks", (2.0, -4.6, 0), 0, 1.3),
    ("Barrel", (5.5, -4.8, 0), 0, 1.0),
    ("LogPile", (-5.2, -4.6, 0), 60, 1.1),
    ("Stump", (-2.0, -2.4, 0), 0, 0.9),
    ("NailJar", (3.8, 5.6, BENCH_TOP), 0, 1.2),
    ("Box", (-5.8, 3.4, 0), 20, 1.0),
    ("Planks", (-5.0, 0.5, 0), -30, 1.2),
    ("Bucket", (-3.8, 4.2, 0), 0, 1.1),
    ("PaintCan", (-6.6, 0.5, SHELF3), 0, 1.2),
    ("Clamp", (1.6, -5.4, 0.96), 180, 1.3),
    ("Rope", (5.6, -2.0, 0), 0, 1.3),
    ("Box", (-2.4, -5.2, 0), 0, 1.1),
]

STALL = 0.8  # the bakery's table out front (stage2_models.cafe_table is 0.79 high)
L, R = {"Screen": 0}, {"Screen": 1}

STREET = [
    # The differences: each is in one picture only.
    ("FryingPan", (1.9, 6.6, 0), 0, 1.1, R),
    ("ChefHat", (-0.9, 5.2, STALL), 0, 1.3, L),
    ("Scissors", (-2.7, 3.8, 0.48), 0, 1.2, R),
    ("Paintbrush", (-2.0, 6.7, 0), 0, 1.4, L),
    ("MailBag", (-0.9, 2.9, 0), -10, 1.1, R),
    ("Letter", (1.9, 4.0, 0.48), 0, 1.2, L),
    ("Hammer", (3.1, 4.1, 0.48), 15, 1.2, R),
    ("Broom", (-2.5, 2.9, 0), 10, 1.3, L),
    ("Stethoscope", (0.4, 3.0, 0.79), 20, 1.1, R),
    # The same in both pictures.
    ("CafeTable", (-0.6, 5.4, 0), 0, 1.0),
    ("CafeTable", (0.6, 5.4, 0), 0, 1.0),
    ("Loaf", (-0.3, 5.4, STALL), 10, 1.2),
    ("Cake", (0.5, 5.3, STALL), 0, 1.0),
    ("Croissant", (0.9, 5.5, STALL), 20, 1.2),
    ("Loaf", (-1.0, 5.6, STALL), -20, 1.0),
    ("CafeTable", (0.4, 3.0, 0), 0, 1.0),
    ("CafeChair", (1.2, 3.1, 0), -90, 1.0),
    ("CafeChair", (-0.4, 3.1, 0), 90, 1.0),
    ("Cake", (0.1, 3.3, 0.79), 0, 0.8),
    ("Bench", (-2.3, 3.8, 0), 0, 1.1),
    ("Bench", (2.4, 4.2, 0), 0, 1.1),
    ("StreetLamp", (-3.8, 4.0, 0), 0, 1.1),
    ("StreetLamp", (3.9, 4.4, 0), 0, 1.1),
    ("Bin", (-3.0, 4.6, 0), 0, 1.0),
    ("FlowerPot", (-1.3, 6.7, 0), 0, 1.1),
    ("FlowerPot", (3.9, 6.6, 0), 0, 1.2),
    ("FlowerPot", (-5.5, 6.6, 0), 0, 1.1),
    ("Bicycle", (-5.5, 5.4, 0), 15, 1.1),
    ("PostBox", (5.6, 6.5, 0), 0, 1.0),
    ("MailSack", (6.6, 6.4, 0), 0, 0.9),
    ("Box", (7.3, 6.1, 0), 0, 1.0),
    ("Bollard", (-1.7, 1.4, 0), 0, 1.1),
    ("FlowerPot", (2.5, 2.3, 0), 0, 1.1),
    ("Bollard", (1.5, 1.6, 0), 0, 1.1),
    ("Signpost", (-6.2, 3.5, 0), 0, 1.1),
    ("FlowerBed", (6.0, 3.4, 0), 0, 1.0),
    ("TreeRound", (-8.5, 4.5, 0), 0, 1.0),
    ("TreeRound", (8.6, 4.8, 0), 0, 1.0),
    ("Bucket", (2.4, 6.7, 0), 0, 1.0),
    ("Box", (-1.2, 6.6, 0), 0, 0.9),
    ("Hydrant", (-4.4, 5.6, 0), 0, 1.1),
    ("TrafficCone", (5.0, 3.0, 0), 0, 1.1),
    ("TrafficCone", (-6.5, -1.0, 0), 0, 1.1),
]

COUNTER = 1.18  # the post office's counter top (stage2_models.post_office)
SHELF_IN = 0.77  # the shelf inside a locker (stage2_models.post_locker)


# The lockers stand left of the camera, each turned to face it: an open door is then seen
# edge on and never hides what is inside its locker or the next one.
LOCKERS = {1: (-4.8, 4.6, 27), 2: (-3.3, 4.6, 20), 3: (-1.8, 4.6, 11)}


def locker(n):
    x, y, heading = LOCKERS[n]
    return ("PostLocker", (x, y, 0), heading, 1.0, {"Interactive": True, "Name": "PostLocker%d" % n})


def in_locker(model, n, z, scale):
    x, y, heading = LOCKERS[n]
    h = math.radians(heading)
    # A little behind the locker's middle, where the open door leaves it in full view.
    return (model, (x - 0.1 * math.sin(h), y + 0.1 * math.cos(h), z), heading, scale, {"InsideOf": "PostLocker%d" % n})


def inside(model, prop, loc, heading, scale):
    return (model, loc, heading, scale, {"InsideOf": prop})


POST_OFFICE = [
    # Targets: five in the open, five inside the props that open.
    ("MailBag", (1.4, 4.2, COUNTER), -10, 1.2),
    ("Letter", (3.3, 4.1, COUNTER), 10, 1.0),
    ("Stamp", (4.8, 5.66, 2.75), 0, 0.9),
    ("Parcel", (3.5, 1.5, 0), -20, 1.3),
    ("FireHose", (5.6, 3.0, 0), -30, 1.2),
    in_locker("Whistle", 1, SHELF_IN, 0.7),
    in_locker("Radio", 2, SHELF_IN, 0.85),
    in_locker("ChefHat", 3, SHELF_IN, 0.8),
    inside("Stethoscope", "ParcelBox1", (-0.2, 2.7, 0.1), 0, 0.9),
    inside("Scissors", "PostSack1", (2.0, 2.3, 0.84), 0, 0.6),
    # The props that open.
    locker(1), locker(2), locker(3),
    ("ParcelBox", (-0.2, 2.6, 0), 0, 1.4, {"Interactive": True, "Name": "ParcelBox1"}),
    ("ParcelBox", (5.6, -1.0, 0), -70, 1.4, {"Interactive": True, "Name": "ParcelBox2"}),
    ("PostSack", (2.0, 2.2, 0), 0, 1.4, {"Interactive": True, "Name": "PostSack1"}),
    ("PostSack", (-5.4, 0.6, 0), 30, 1.4, {"Interactive": True, "Name": "PostSack2"}),
    # On the counter.
    ("Weigher", (2.3, 4.2, COUNTER), 0, 1.2),
    ("Box", (4.3, 4.3, COUNTER), 10, 0.8),
    ("BoxBlue", (5.3, 4.3, COUNTER), -10, 0.7),
    ("FlowerPot", (0.6, 4.3, COUNTER), 0, 1.0),
    # Parcels, sacks and boxes on the floor.
    ("Box", (0.6, 5.2, 0), 0, 1.1),
    ("Box", (0.6, 5.2, 0.55), 20, 0.9),
    ("BoxBlue", (-1.0, 5.4, 0), -10, 1.0),
    ("Box", (-1.0, 5.4, 0.55), 10, 0.8),
    ("MailSack", (-5.9, 5.0, 0), 0, 1.0),
    ("MailSack", (6.2, 4.6, 0), 0, 1.0),
    ("MailSack", (-6.1, 3.2, 0), -20, 0.9),
    ("BoxBlue", (6.1, 1.6, 0), 0, 1.0),
    ("Box", (6.1, 1.6, 0.55), -10, 0.8),
    ("Box", (5.3, 1.1, 0), 30, 0.9),
    ("Bench", (-3.4, 0.8, 0), 0, 1.1),
    ("Bin", (-6.2, 2.2, 0), 0, 1.0),
    ("FlowerPot", (-6.3, 4.4, 0), 0, 1.2),
    ("FlowerPot", (6.3, 5.4, 0), 0, 1.2),
    ("PostBox", (-6.2, -0.9, 0), 90, 1.1),
    # The wall behind the camera, seen by turning round.
    ("CafeTable", (-3.4, -2.0, 0), 0, 1.0),
    ("CafeChair", (-2.6, -2.0, 0), -90, 1.0),
    ("CafeChair", (-4.2, -2.0, 0), 90, 1.0),
    ("Weigher", (-3.4, -2.0, 0.79), 30, 1.0),
    ("Box", (3.6, -4.8, 0), 0, 1.1),
    ("BoxBlue", (4.5, -4.9, 0), 10, 1.1),
    ("Box", (4.0, -4.8, 0.55), 40, 0.9),
    ("MailSack", (-5.8, -4.6, 0), 0, 1.0),
    ("MailSack", (-4.9, -5.0, 0), 30, 0.9),
    ("Bench", (0.0, -4.9, 0), 180, 1.1),
    ("Bin", (5.8, -3.0, 0), 0, 1.0),
    ("PostBox", (6.2, -4.6, 0), -90, 1.1),
    ("FlowerPot", (-6.3, -2.5, 0), 0, 1.2),
    ("FlowerPot", (1.0, -5.4, 0), 0, 1.2),
    ("Box", (5.4, -2.0, 0), 0, 1.0),
    ("Box", (-6.3, 5.4, 0), 0, 1.0),
    ("BoxBlue", (-6.3, 5.4, 0.5), 10, 0.8),
    ("MailSack", (3.8, -2.0, 0), 0, 0.9),
    ("Bin", (5.6, 0.4, 0), 0, 1.0),
    ("Box", (-2.6, -4.8, 0), 0, 1.0),
    ("FlowerPot", (6.3, -1.0, 0), 0, 1.2),
    ("Bin", (-6.3, -4.0, 0), 0, 1.0),
]

# The fire station (stage2_models.fire_station and fire_truck).
LOCKER_SHELF, SHELF_LOW, SHELF_HIGH = 2.0, 0.83, 1.63

FIRE_STATION = [
    # Targets: the firefighter's tools round the engine.
    ("FireHose", (-1.4, 2.2, 0), 10, 1.3),
    ("Helmet", (3.6, 2.6, 0.48), 20, 1.3),
    ("Ladder", (6.6, 4.6, 0), -20, 1.3),
    ("Axe", (-5.0, 2.9, 0), 10, 1.3),
    ("Whistle", (-4.3, 1.2, 0.48), 20, 0.75),
    ("Hammer", (4.8, 5.5, SHELF_HIGH), 0, 1.2),
    ("Radio", (5.6, 5.5, SHELF_LOW), 0, 1.1),
    ("Torch", (1.4, 2.0, 0), -15, 1.3),
    # The dinosaur firefighter who walks round the engine asking for them.
    ("@Models/Mascot", (-3.4, 3.1, 0), 90, 1.0, {"PatrolActor": True}),
    # The engine, the pole, hoses on reels, boots, cones and the crew's lockers.
    ("FireTruck", (-0.2, 4.4, 0), 0, 1.0),
    ("FirePole", (-6.6, 4.6, 0), 0, 1.0),
    ("HoseReel", (7.0, 2.4, 0), -90, 1.2),
    ("HoseReel", (7.0, 0.2, 0), -90, 1.2),
    ("HoseReel", (-7.0, -1.2, 0), 90, 1.2),
    ("Boots", (-5.8, 4.0, 0), 10, 1.2),
    ("Boots", (-5.0, 4.1, 0), -10, 1.2),
    ("Boots", (2.6, 2.6, 0), 0, 1.1),
    ("TrafficCone", (-2.9, 0.6, 0), 0, 1.2),
    ("TrafficCone", (3.0, 1.0, 0), 0, 1.2),
    ("TrafficCone", (4.6, 1.6, 0), 0, 1.2),
    ("Locker", (-7.5, 1.8, 0), 90, 1.1),
    ("Locker", (-7.5, 2.6, 0), 90, 1.1),
    ("Locker", (-7.5, 3.4, 0), 90, 1.1),
    ("LockerBench", (-4.3, 1.2, 0), 10, 1.0),
    ("LockerBench", (3.6, 2.6, 0), 20, 1.0),
    ("ShelfUnit", (5.2, 5.5, 0), 0, 1.0),
    ("Box", (4.6, 5.5, SHELF_LOW), 0, 0.7),
    ("Bucket", (4.6, 5.5, 0.06), 0, 1.0),
    ("Extinguisher", (5.8, 5.5, SHELF_HIGH), 0, 0.9),
    ("Extinguisher", (-3.0, 5.7, 0), 0, 1.2),
    ("Extinguisher", (2.6, 5.7, 0), 0, 1.2),
    ("Bucket", (-4.0, 4.4, 0), 0, 1.2),
    ("Hydrant", (-2.5, 2.2, 0), 0, 1.1),
    ("Barrel", (6.6, 1.2, 0), 0, 1.0),
    ("Bin", (-6.6, 0.0, 0), 0, 1.0),
    ("Box", (6.2, 3.4, 0), 20, 1.0),
    ("BoxBlue", (6.2, 3.4, 0.5), -10, 0.8),
    ("Bicycle", (-3.0, -4.8, 0), 0, 1.1),
    ("Boots", (4.4, -5.0, 0), 0, 1.1),
    ("LockerBench", (0.0, -5.2, 0), 0, 1.0),
    ("Locker", (6.8, -4.0, 0), -90, 1.1),
    ("Locker", (6.8, -3.2, 0), -90, 1.1),
    ("TrafficCone", (-6.0, -3.4, 0), 0, 1.1),
    ("HoseReel", (-7.0, -3.8, 0), 90, 1.2),
    ("Boots", (-6.4, 4.6, 0), 30, 1.2),
    ("Bucket", (5.6, 1.6, 0), 0, 1.1),
    ("Extinguisher", (6.8, -1.2, 0), 0, 1.2),
    ("Box", (-5.6, -5.0, 0), 0, 1.1),
]

# Each camera orbits a point near the middle of its place, and its farthest zoom keeps it
# inside the room (or the ring of buildings) whichever way it turns; the start camera stands
# where the place is seen whole, nearer its entrance.
LEVELS = {
    "GameLevel02-01": dict(
        place="TownSquare", layout=SQUARE, mode="Normal", time=90,
        camera=dict(target=(0, 0.96, 2.56), pitch=14, heading=0, distance=5.8, fov=40, zoom=(2.5, 6.0), pitch_limits=(4, 45),
                    background="#8FD0F0"),
        sun=dict(pitch=50, heading=35, intensity=0.8)),
    "GameLevel02-04": dict(
        place="Workshop", layout=WORKSHOP, mode="Silhouette", time=110,
        camera=dict(target=(0, 0.95, 2.28), pitch=12, heading=0, distance=4.5, fov=42, zoom=(2.0, 4.6), pitch_limits=(2, 35),
                    background="#F2B36B"),
        sun=dict(pitch=40, heading=30, intensity=0.95, colour="#FFD9A8", sky="#D8C8F0", ground="#B09080")),
    "GameLevel02-03": dict(
        place="BakeryStreet", layout=STREET, mode="DualScreen", time=110,
        camera=dict(target=(0, -0.67, 2.81), pitch=12, heading=0, distance=5.2, fov=45, zoom=(2.5, 5.3), pitch_limits=(4, 40),
                    background="#8FD0F0"),
        sun=dict(pitch=50, heading=35, intensity=0.8)),
    "GameLevel02-05": dict(
        place="PostOffice", layout=POST_OFFICE, mode="Interactive", time=120,
        camera=dict(target=(0, 0.37, 1.96), pitch=14, heading=0, distance=5.2, fov=45, zoom=(2.5, 5.3), pitch_limits=(2, 32),
                    background="#F5EBD7"),
        sun=dict(pitch=50, heading=35, intensity=0.8)),
    "GameLevel02-02": dict(
        place="FireStation", layout=FIRE_STATION, mode="Patrol", time=100,
        route=[(-3.4, 3.1, 0), (3.0, 3.1, 0)],
        camera=dict(target=(0, 0.18, 2.25), pitch=14, heading=0, distance=5.5, fov=48, zoom=(2.5, 5.7), pitch_limits=(2, 35),
                    background="#F5EBD7"),
        sun=dict(pitch=50, heading=35, intensity=0.8)),
}
