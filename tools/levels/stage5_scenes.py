"""Stage 5's level layouts (space): the station's window (5-1), the planetarium (5-2), the
locker room (5-3), the Moon (5-4) and the launch site (5-5). Built into Blender scenes by
make_scenes.py with level_kit.build; see level_kit for what a layout entry and a level's plan
may hold.

Every target of a start view stands between 10 % and 78 % across a 16:10 screen and below
the timer, where the window's buttons and slot list leave it free (70 % in the palette
level, whose colour buttons stand left of the slot list)."""
import math

import stage5_models as MODELS  # noqa: F401  (the stage's builders: TARGETS, CLUTTER, PLACES)

ITEM_KEYS = {"Sun": 501, "Earth": 502, "Moon": 503, "Mars": 504, "Jupiter": 505, "Saturn": 506, "Rocket": 507,
             "Astronaut": 508, "Comet": 509, "Alien": 510, "Satellite": 511, "Neptune": 512, "Uranus": 513,
             "Helmet": 514, "Glove": 515, "Boot": 516, "Telescope": 517, "Rover": 518, "Flag": 519, "Crater": 520,
             "SunRed": 501, "MoonBlue": 503, "EarthGreen": 502}

# The Sun's object is named "Sun.001" (exported as the node "Sun"): the scene's light is the
# object named "Sun", and a target holding that name first would be taken for it.
SUN_NODE = "Sun.001"

# (model, (x, y, z), heading in degrees, scale[, properties]); targets are the models named in ITEM_KEYS.
STATION = [
    # Targets, in the order of the slot list: the sky's bodies float beyond the window.
    ("Sun", (-4.0, 12.5, 2.7), 0, 1.5, {"Name": SUN_NODE}),
    ("Earth", (2.3, 11.0, 1.2), 0, 1.5),
    ("Moon", (4.3, 11.5, 3.4), 15, 1.1),
    ("Mars", (-3.1, 11.0, 1.0), 0, 1.0),
    ("Jupiter", (0.9, 13.5, 3.4), 0, 1.4),
    ("Saturn", (-1.3, 11.5, 2.0), -10, 1.3),
    ("Rocket", (4.0, 11.0, 1.0), 0, 0.9),
    ("Astronaut", (-3.0, 4.4, 1.0), 20, 1.2),
    # Out in space: rocks that are not round.
    ("Asteroid", (-0.5, 14.0, 4.6), 30, 0.9),
    ("Asteroid", (-5.5, 13.0, 1.0), 70, 0.7),
    ("Asteroid", (3.0, 14.0, 4.9), 10, 0.6),
    # Under the window: three consoles, a laptop, a toolbox and the seats in front of them.
    ("Console", (-3.0, 6.4, 0), 0, 1.0),
    ("Console", (-0.6, 6.4, 0), 0, 1.0),
    ("Console", (2.4, 6.4, 0), 0, 1.0),
    ("Laptop", (-0.9, 6.15, 0.9), 10, 1.2),
    ("Toolbox", (2.0, 6.2, 0.9), -15, 1.0),
    ("Seat", (-3.0, 5.2, 0), 190, 1.0),
    ("Seat", (2.4, 5.1, 0), 165, 1.0),
    # The wall beside the window: screens, handrails, a clipboard.
    ("Screen", (-6.1, 6.95, 2.4), 0, 1.2),
    ("Screen", (6.1, 6.95, 3.3), 0, 1.1),
    ("Handle", (-6.1, 6.95, 1.7), 0, 1.2),
    ("Handle", (6.1, 6.95, 2.4), 0, 1.2),
    ("Handle", (-2.0, 6.95, 4.9), 0, 1.2),
    ("Handle", (2.0, 6.95, 4.9), 0, 1.2),
    ("Clipboard", (5.0, 6.95, 1.3), 0, 1.2),
    ("Cable", (-6.4, 6.9, 4.3), 0, 1.0),
    ("Cable", (4.8, 6.9, 5.2), 0, 1.3),
    ("Cable", (-1.5, 2.0, 5.6), 60, 1.2),
    # The floor and what floats in the room.
    ("CargoBag", (-6.6, 5.2, 0), 10, 1.2),
    ("CargoBag", (-6.4, 5.3, 0.72), -5, 1.0),
    ("PlantPod", (6.4, 5.6, 0), -10, 1.2),
    ("Pouch", (5.4, 4.6, 3.9), 25, 1.3),
    ("Pouch", (3.6, 5.2, 1.5), -30, 1.3),
    ("Toolbox", (5.8, 3.2, 0), 40, 1.1),
    ("CeilingLight", (-3.0, 2.0, 5.6), 0, 1.0),
    ("CeilingLight", (3.0, 2.0, 5.6), 0, 1.0),
    ("CeilingLight", (0.0, -3.0, 5.6), 0, 1.0),
    # The left wall's lockers and the rear wall's handrails (seen by turning).
    ("Locker", (-7.5, 2.5, 0), 90, 1.1),
    ("Locker", (-7.5, 1.4, 0), 90, 1.1),
    ("Locker", (-7.5, 0.3, 0), 90, 1.1),
    ("CargoBag", (-7.2, -2.0, 0), 90, 1.1),
    ("Screen", (-7.95, -2.5, 2.6), 90, 1.1),
    ("Handle", (-7.95, -1.0, 1.6), 90, 1.2),
    ("Handle", (7.95, 2.0, 1.6), -90, 1.2),
    ("Screen", (7.95, 3.0, 2.6), -90, 1.1),
    ("Seat", (6.0, -3.5, 0), 120, 1.0),
    ("Handle", (-2.0, -6.95, 1.8), 180, 1.2),
    ("Handle", (2.0, -6.95, 1.8), 180, 1.2),
    # Behind the start: lockers under the porthole, a work table, bags by the hatch.
    ("Locker", (-1.2, -6.55, 0), 180, 1.0),
    ("Locker", (-0.2, -6.55, 0), 180, 1.0),
    ("WorkTable", (2.6, -5.6, 0), 0, 1.0),
    ("Laptop", (2.4, -5.6, 0.82), 200, 1.2),
    ("Pouch", (3.0, -5.5, 0.82), 10, 1.3),
    ("Toolbox", (-3.0, -6.3, 0), 10, 1.0),
    ("PlantPod", (-6.8, -5.6, 0), 90, 1.1),
    ("CargoBag", (6.8, -5.4, 0), -90, 1.1),
    ("CargoBag", (6.9, -5.3, 0.72), -80, 1.0),
    ("Screen", (7.95, -4.6, 2.6), -90, 1.1),
    ("Clipboard", (-7.95, -4.0, 1.6), 90, 1.2),
]

def _ring(model, centre, radius, step, skip, scale, z=0.0):
    """Seats round the projector, each facing it; none in the arc `skip` (degrees) before the camera."""
    out = []
    a = step / 2
    while a < 360:
        if not (skip[0] < a < skip[1]):
            r = math.radians(a)
            out.append((model, (centre[0] + radius * math.sin(r), centre[1] + radius * math.cos(r), z), -a, scale))
        a += step
    return out


# A pedestal's top at scale 1.2, and where a wire's model hangs from.
PEDESTAL = 1.08 * 1.2
HALL = (0.0, 2.0)

PLANETARIUM = [
    # Targets, in the order of the slot list: red, green, blue.
    ("Mars", (-3.5, 5.4, PEDESTAL), 0, 1.2, {"ColorType": "Red"}),
    ("Comet", (-0.7, 6.6, 4.4), -15, 1.2, {"ColorType": "Red"}),
    ("SunRed", (-3.3, 6.2, 3.4), 0, 1.2, {"ColorType": "Red", "Name": SUN_NODE}),
    ("Alien", (-0.4, 8.0, PEDESTAL), -5, 1.0, {"ColorType": "Green"}),
    ("Satellite", (-1.4, 4.6, 2.85), 20, 1.0, {"ColorType": "Green"}),
    ("EarthGreen", (-2.8, 7.8, PEDESTAL), 0, 1.3, {"ColorType": "Green", "Name": "Earth"}),
    ("Neptune", (1.65, 7.6, PEDESTAL), 0, 1.2, {"ColorType": "Blue"}),
    ("Uranus", (0.25, 5.4, 3.05), 35, 0.9, {"ColorType": "Blue"}),
    ("MoonBlue", (1.35, 5.6, 3.8), -10, 1.0, {"ColorType": "Blue", "Name": "Moon"}),
    # The wires the hanging models hang from.
    ("Wire", (-0.7, 6.6, 4.65), 0, 1.0),
    ("Wire", (-3.3, 6.2, 5.2), 0, 1.0),
    ("Wire", (-1.4, 4.6, 3.85), 0, 1.0),
    ("Wire", (0.25, 5.4, 3.95), 0, 1.0),
    ("Wire", (1.35, 5.6, 4.8), 0, 1.0),
    # The star machine in the middle, the coloured lights, the pedestals and their ropes.
    ("Projector", (0.0, 1.6, 0), 0, 0.75),
    ("SpotRed", (-5.4, 7.0, 0), 30, 1.1),
    ("SpotGreen", (4.2, 7.4, 0), -30, 1.1),
    ("SpotBlue", (5.4, 3.4, 0), -30, 1.1),
    ("Pedestal", (-3.5, 5.4, 0), 40, 1.2),
    ("Pedestal", (-2.8, 7.8, 0), 10, 1.2),
    ("Pedestal", (1.65, 7.6, 0), -20, 1.2),
    ("RopePost", (-4.5, 4.7, 0), 40, 1.0),
    ("RopePost", (-3.8, 7.0, 0), 0, 1.0),
    ("RopePost", (0.6, 7.3, 0), -20, 1.0),
    ("Pedestal", (-0.4, 8.0, 0), 0, 1.2),
    ("TicketDesk", (6.3, 5.2, 0), -55, 1.0),
    ("Poster", (-6.2, 6.45, 1.3), -35, 1.2),
    ("Poster", (6.9, 5.7, 1.4), 50, 1.2),
    ("Poster", (-8.4, -1.5, 1.4), 100, 1.2),
    ("Poster", (8.4, -1.5, 1.4), -100, 1.2),
    ("StepLight", (-1.2, 7.9, 0), 0, 1.0),
    ("StepLight", (1.5, 7.9, 0), 0, 1.0),
    ("StepLight", (-5.6, 5.9, 0), 40, 1.0),
    ("StepLight", (5.6, 5.9, 0), -40, 1.0),
] + _ring("TheatreSeat", HALL, 3.4, 30, (110, 250), 1.2) + _ring("TheatreSeat", HALL, 5.0, 22.5, (140, 220), 1.2)



def on_rim(degrees, inset=0.0):
    """A point on top of the basin's hills (stage5_models.moon_basin), at that angle from +Y."""
    a = math.radians(degrees)
    r = MODELS.RIM - inset
    return (round(r * math.sin(a), 3), round(r * math.cos(a), 3), MODELS.RIM_TOP - 0.1 - 0.15 * inset)


# Every target that stands stands on the hills, against the sky; the Earth, the comet and the
# satellite are in the sky; the crater is the one pit ringed by boulders, in front.
MOON = [
    ("Rocket", on_rim(-28), 0, 1.3),
    ("Astronaut", on_rim(18), -10, 1.3),
    ("Satellite", (-6.0, 20.0, 3.75), 20, 1.7),
    ("Rover", on_rim(-8), 20, 1.3),
    ("Flag", on_rim(4), -15, 1.3),
    ("Crater", (1.6, 3.0, 0), 0, 1.9),
    ("Earth", (-1.8, 28.0, 3.5), 0, 2.8),
    ("Comet", (4.9, 24.0, 5.0), -20, 2.2),
    # On the hills, between the targets: antennas, a lamp, rocks of their own shapes.
    ("Antenna", on_rim(-42), 30, 1.0),
    ("Antenna", on_rim(32), -20, 0.9),
    ("LampPost", on_rim(-15), 0, 1.0),
    ("RockBig", on_rim(11), 0, 1.0),
    ("RockMid", on_rim(-31), 40, 1.0),
    ("RockSmall", on_rim(25), 0, 1.2),
    ("RockMid", on_rim(45), 10, 1.2),
    # The moon base on the left and the lander on the right, seen from the start.
    ("BaseDome", (-6.0, 6.6, 0), 30, 1.0),
    ("Tank", (-5.0, 4.2, 0), 60, 1.0),
    ("Tank", (-4.9, 5.5, 0), 80, 1.0),
    ("SupplyCrate", (-4.2, 3.0, 0), 10, 1.0),
    ("SupplyCrate", (-4.0, 3.6, 0), -20, 0.9),
    ("SupplyCrate", (-4.1, 3.3, 0.5), 30, 0.8),
    ("Lander", (5.0, 6.6, 0), -20, 1.1),
    ("LampPost", (-2.5, 4.0, 0), 20, 1.0),
    ("LampPost", (4.0, 3.0, 0), -20, 1.0),
    ("Footprints", (-1.0, 2.0, 0), 30, 1.0),
    ("Footprints", (0.4, 5.5, 0), 80, 1.0),
    ("Footprints", (3.8, 5.0, 0), -50, 1.0),
    ("Footprints", (-3.0, 6.5, 0), 60, 1.0),
    # Rocks over the ground.
    ("RockBig", (-2.8, 7.5, 0), 20, 1.0),
    ("RockMid", (3.0, 7.6, 0), 60, 1.0),
    ("RockSmall", (-0.9, 4.6, 0), 0, 1.0),
    ("RockSmall", (0.3, 1.6, 0), 50, 1.0),
    ("RockMid", (-5.8, 1.5, 0), 10, 1.0),
    ("RockSmall", (5.0, 1.8, 0), 80, 1.0),
    ("RockBig", (7.5, 2.5, 0), 40, 1.0),
    ("RockSmall", (2.3, 8.3, 0), 10, 1.0),
    ("RockMid", (-1.2, 8.6, 0), 70, 0.8),
    ("RockSmall", (5.0, 8.0, 0), 20, 1.2),
    # Behind the start (seen by turning).
    ("Antenna", on_rim(180), 180, 1.0),
    ("RockBig", on_rim(150), 0, 1.1),
    ("RockMid", on_rim(-150), 0, 1.2),
    ("LampPost", on_rim(120), 0, 1.0),
    ("Tank", (4.0, -5.0, 0), 10, 1.0),
    ("SupplyCrate", (-3.5, -5.5, 0), 30, 1.0),
    ("RockBig", (-6.0, -3.0, 0), 30, 1.0),
    ("RockMid", (6.5, -2.5, 0), 0, 1.0),
    ("RockSmall", (1.0, -4.5, 0), 0, 1.0),
    ("RockSmall", (-1.5, -2.0, 0), 0, 1.0),
    ("Footprints", (0.0, -1.0, 0), 90, 1.0),
    ("Antenna", on_rim(-110), 90, 1.0),
    ("RockMid", on_rim(80), 0, 1.1),
    ("RockSmall", on_rim(-70), 0, 1.3),
    ("Antenna", on_rim(62), 10, 0.9),
    ("RockBig", on_rim(-56), 20, 1.0),
    ("SupplyCrate", (5.4, 4.8, 0), 20, 1.0),
    ("SupplyCrate", (-4.6, 5.6, 0), -30, 1.0),
    ("RockSmall", (2.6, 5.2, 0), 30, 1.1),
    ("RockMid", (-2.0, 2.2, 0), 50, 0.9),
]


# The locker room's surfaces (see stage5_models): the bench top, the open lockers' shelves, the
# lockers' tops, the shoe rack's middle board; the lockers stand along the back wall.
BENCH, SHELF_LOW, SHELF_HIGH, LOCKER_TOP, RACK = 0.49, 0.77, 1.47, 2.2, 0.43
ROW = 5.65


def _lockers():
    out = []
    for k in range(11):
        x = -4.1 + 0.82 * k
        if k in (2, 7):
            out.append(("OpenLocker", (x, ROW, 0), 0, 1.0))
        else:
            out.append(("GymLocker" if k % 2 else "GymLockerOrange", (x, ROW, 0), 0, 1.0))
    return out


# Each thing twice (pair numbers 1-5), the two of a pair far apart.
LOCKERS = [
    ("Astronaut", (-3.2, 3.9, 0), 25, 1.1, {"ObjectId": 1}),
    ("Astronaut", (2.3, 3.6, 0), -30, 1.1, {"ObjectId": 1}),
    ("Helmet", (-1.9, 1.6, BENCH), 15, 0.9, {"ObjectId": 2}),
    ("Helmet", (-4.1 + 0.82 * 2, ROW - 0.02, SHELF_HIGH), 0, 0.85, {"ObjectId": 2}),
    ("Glove", (-4.1 + 0.82 * 7, ROW - 0.05, SHELF_LOW), -10, 1.0, {"ObjectId": 3}),
    ("Glove", (1.3, 1.7, BENCH), 30, 1.0, {"ObjectId": 3}),
    ("Boot", (-0.3, 0.7, 0), -30, 1.1, {"ObjectId": 4}),
    ("Boot", (-4.1 + 0.82 * 2, ROW - 0.05, SHELF_LOW), 0, 0.85, {"ObjectId": 4}),
    ("Telescope", (5.9, 0.6, 0), -110, 1.1, {"ObjectId": 5}),
    ("Telescope", (1.2, ROW, LOCKER_TOP), 200, 0.85, {"ObjectId": 5}),
    # The benches and what lies about.
    ("Bench", (-1.6, 1.6, 0), 0, 1.0),
    ("Bench", (1.8, 1.6, 0), 0, 1.0),
    ("SportsBag", (-0.9, 1.6, BENCH), 10, 1.0),
    ("SportsBag", (3.2, 2.2, 0), -30, 1.1),
    ("SportsBag", (-2.6, 4.8, 0), 60, 1.0),
    ("WaterBottle", (2.5, 1.5, BENCH), 0, 1.2),
    ("WaterBottle", (-2.7, 1.5, BENCH), 0, 1.2),
    ("WaterBottle", (-4.1 + 0.82 * 7, ROW - 0.05, SHELF_HIGH), 0, 1.2),
    ("WaterBottle", (-5.3, 5.6, RACK), 0, 1.2),
    ("LaundryBasket", (5.3, 4.9, 0), 0, 1.0),
    ("ShoeRack", (-5.5, 5.6, 0), 0, 1.0),
    # The back wall: a mirror, a clock, towels on pegs, posters and the lamps.
    ("Mirror", (-5.9, 5.96, 1.2), 0, 1.0),
    ("WallClock", (0.0, 5.96, 3.3), 0, 1.2),
    ("TowelHook", (5.2, 5.96, 1.9), 0, 1.2),
    ("TowelHook", (5.9, 5.96, 1.9), 0, 1.2),
    ("TowelHook", (6.6, 5.96, 1.9), 0, 1.2),
    ("TrainingPoster", (-2.4, 5.96, 2.5), 0, 1.0),
    ("TrainingPoster", (2.6, 5.96, 2.5), 0, 1.0),
    ("CeilingLight", (-2.5, 2.0, 4.4), 0, 1.0),
    ("CeilingLight", (2.5, 2.0, 4.4), 0, 1.0),
    # The other walls (seen by turning): a bench and bags on the left, lockers behind.
    ("Bench", (-6.4, -1.0, 0), 90, 1.0),
    ("SportsBag", (-6.4, -0.6, BENCH), 80, 1.0),
    ("SportsBag", (-5.8, -2.6, 0), 20, 1.0),
    ("WaterBottle", (-6.4, -1.6, BENCH), 0, 1.2),
    ("GymLocker", (0.8, -5.65, 0), 180, 1.0),
    ("GymLockerOrange", (1.62, -5.65, 0), 180, 1.0),
    ("GymLocker", (2.44, -5.65, 0), 180, 1.0),
    ("GymLockerOrange", (3.26, -5.65, 0), 180, 1.0),
    ("TowelHook", (5.0, -5.96, 1.9), 180, 1.2),
    ("TowelHook", (5.7, -5.96, 1.9), 180, 1.2),
    ("TowelHook", (6.4, -5.96, 1.9), 180, 1.2),
    ("TrainingPoster", (-6.96, 1.5, 1.9), 90, 1.0),
    ("LaundryBasket", (6.2, -4.6, 0), 0, 1.0),
    ("SportsBag", (0.6, 4.9, 0), -20, 1.0),
    ("WaterBottle", (-1.3, 0.5, 0), 0, 1.2),
] + _lockers()


# The launch pad's top (stage5_models.launch_site), a crate's and the work table's.
PAD, CRATE, TABLE_TOP, CART_TOP = 0.12, 0.5, 0.82, 0.54

LAUNCH = [
    # Targets, in the order of the slot list.
    ("Rocket", (0.0, 8.0, PAD), 0, 2.3),
    ("Astronaut", (1.5, 5.4, PAD), -20, 1.3),
    ("Helmet", (-3.6, 4.6, CRATE), 20, 1.1),
    ("Glove", (2.3, 3.4, TABLE_TOP), -15, 1.1),
    ("Boot", (-1.1, 4.3, PAD), 30, 1.3),
    ("Telescope", (-2.0, 2.9, 0), 30, 1.2),
    ("Rover", (-6.4, 8.6, 0), 40, 1.3),
    ("Flag", (-4.0, 3.2, 0), 10, 1.3),
    ("Satellite", (3.6, 7.6, CART_TOP), -20, 1.15),
    # The dinosaur who asks for them walks a loop in front of the pad.
    ("@Models/Mascot", (-4.5, 1.0, 0), 90, 0.6, {"PatrolActor": True}),
    # The pad: its tower, the crates, the work table and the cart.
    ("Gantry", (-2.1, 8.0, PAD), 0, 0.82),
    ("SupplyCrate", (-3.6, 4.6, 0), 20, 1.0),
    ("SupplyCrate", (-4.4, 4.9, 0), -10, 1.0),
    ("SupplyCrate", (-4.0, 4.8, CRATE), 5, 0.9),
    ("SupplyCrate", (2.6, 10.6, PAD), 30, 1.0),
    ("SupplyCrate", (3.2, 10.3, PAD), 10, 1.0),
    ("WorkTable", (2.3, 3.4, 0), -15, 1.0),
    ("Toolbox", (1.8, 3.5, TABLE_TOP), 10, 1.0),
    ("Toolbox", (4.6, 2.9, 0), 60, 1.0),
    ("Cart", (3.6, 7.6, 0), -20, 1.0),
    ("Tank", (-2.6, 11.0, PAD), 0, 1.0),
    ("Tank", (2.4, 11.6, PAD), 90, 1.0),
    ("TrafficCone", (-0.6, 3.0, 0), 0, 1.0),
    ("TrafficCone", (1.6, 3.1, 0), 0, 1.0),
    ("TrafficCone", (-4.4, 3.0, 0), 0, 1.0),
    ("TrafficCone", (4.4, 4.6, 0), 0, 1.0),
    ("TrafficCone", (-4.6, 6.6, 0), 0, 1.0),
    ("TrafficCone", (4.7, 9.4, 0), 0, 1.0),
    ("TrafficCone", (-7.8, 4.4, 0), 0, 1.0),
    ("TrafficCone", (7.6, 4.0, 0), 0, 1.0),
    ("Bench", (-8.4, 5.6, 0), 80, 1.0),
    # Buildings and machines round the field.
    ("Hangar", (-10.0, 13.0, 0), 20, 1.0),
    ("Hangar", (11.0, 14.0, 0), -25, 1.0),
    ("ControlTower", (8.2, 6.2, 0), -40, 1.0),
    ("FuelTank", (-5.5, 16.0, 0), 0, 1.0),
    ("FuelTank", (-3.0, 17.0, 0), 0, 1.0),
    ("FuelTank", (4.5, 17.0, 0), 0, 1.0),
    ("Truck", (6.4, 11.2, 0), 100, 1.0),
    ("Truck", (-8.8, 2.8, 0), 10, 1.0),
    ("Antenna", (-12.0, 6.0, 0), 40, 1.6),
    ("Antenna", (12.5, 2.0, 0), -50, 1.6),
    ("Windsock", (9.8, 0.0, 0), 0, 1.0),
    ("LampPost", (-3.1, 3.4, 0), 0, 1.2),
    ("LampPost", (3.3, 3.3, 0), 180, 1.2),
    ("LampPost", (-6.0, 10.0, 0), 0, 1.2),
    ("LampPost", (6.0, 12.0, 0), 180, 1.2),
    ("Fence", (-8.0, -1.0, 0), 90, 1.0),
    ("Fence", (-8.0, -3.1, 0), 90, 1.0),
    ("Fence", (8.0, -1.0, 0), 90, 1.0),
    ("Fence", (8.0, -3.1, 0), 90, 1.0),
    ("Fence", (-3.0, -8.0, 0), 0, 1.0),
    ("Fence", (3.0, -8.0, 0), 0, 1.0),
    ("Tree", (-14.0, -2.0, 0), 0, 1.3),
    ("Tree", (-13.0, 10.0, 0), 40, 1.2),
    ("Tree", (14.0, 8.0, 0), 10, 1.3),
    ("Tree", (-6.0, -10.0, 0), 0, 1.2),
    ("Tree", (6.0, -11.0, 0), 0, 1.4),
    ("Tree", (-12.0, -9.0, 0), 0, 1.2),
    ("Tree", (12.0, -8.0, 0), 0, 1.3),
    ("Tree", (0.0, 20.0, 0), 0, 1.4),
    ("Tree", (-16.0, 4.0, 0), 30, 1.3),
    ("Tree", (16.0, -1.0, 0), 0, 1.2),
    ("SupplyCrate", (-5.6, 9.6, 0), 30, 1.0),
    ("TrafficCone", (-6.8, 4.2, 0), 0, 1.0),
]


LEVELS = {
    "GameLevel05-01": dict(
        place="Station", layout=STATION, mode="Normal", time=90,
        camera=dict(target=(0, 2.6, 2.3), pitch=6, heading=0, distance=6.0, fov=40, zoom=(2.0, 6.4), pitch_limits=(2, 40),
                    background="#1E2142"),
        # A grey light from below: the pale ceiling stays pale, not the brown of a floor of earth.
        sun=dict(pitch=50, heading=35, intensity=0.8, ground="#A9B0BA")),
    "GameLevel05-02": dict(
        place="Planetarium", layout=PLANETARIUM, mode="ColorPalette", time=100,
        camera=dict(target=(0, 2.4, 2.7), pitch=4, heading=0, distance=6.4, fov=40, zoom=(2.0, 6.8), pitch_limits=(0, 35),
                    background="#1E2142"),
        sun=dict(pitch=55, heading=30, intensity=0.85)),
    "GameLevel05-03": dict(
        place="LockerRoom", layout=LOCKERS, mode="Match", time=110,
        camera=dict(target=(0, 1.8, 1.4), pitch=12, heading=0, distance=6.2, fov=40, zoom=(2.0, 6.4), pitch_limits=(2, 45),
                    background="#F5EBD7"),
        sun=dict(pitch=50, heading=35, intensity=0.8, ground="#B5ACA0")),
    "GameLevel05-04": dict(
        place="MoonBasin", layout=MOON, mode="Silhouette", time=110,
        camera=dict(target=(0, 4.0, 1.4), pitch=6, heading=0, distance=7.0, fov=40, zoom=(2.5, 7.5), pitch_limits=(1, 35),
                    background="#8088D0"),
        sun=dict(pitch=40, heading=35, intensity=0.9)),
    "GameLevel05-05": dict(
        place="LaunchSite", layout=LAUNCH, mode="Patrol", time=120,
        camera=dict(target=(0, 4.6, 2.3), pitch=10, heading=0, distance=11.0, fov=40, zoom=(3.0, 11.5), pitch_limits=(3, 50),
                    background="#8FD0F0"),
        sun=dict(pitch=50, heading=35, intensity=0.85),
        route=[(-4.5, 1.0, 0), (4.5, 1.0, 0), (4.5, 2.6, 0), (-4.5, 2.6, 0)]),
}
