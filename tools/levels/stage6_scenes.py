"""Stage 6's level layouts (a farm): the farmyard (6-1), the barn (6-2), the market day
(6-3), the fields and gardens (6-4), the farm in summer and in autumn (6-5). Built into
Blender scenes by make_scenes.py with level_kit.build; see level_kit for what a layout entry
and a level's plan may hold."""
import stage6_models as MODELS  # noqa: F401  (the stage's builders: TARGETS, CLUTTER, PLACES)

ITEM_KEYS = {"Cow": 601, "Pig": 602, "Hen": 603, "Sheep": 604, "Horse": 605, "Duck": 606, "Tractor": 607,
             "Scarecrow": 608, "EggBasket": 609, "MilkCan": 610, "Pitchfork": 611, "Chick": 612, "Goat": 613,
             "Barn": 614, "Wheelbarrow": 615, "Cabbage": 616, "WateringCan": 617, "Pond": 618, "Boots": 619,
             "Bucket": 620}

# Small animals are drawn larger than life, so a hen reads from across the yard.
SMALL = 1.25

# (model, (x, y, z), heading in degrees, scale[, properties]); targets are the models named in ITEM_KEYS.
FARMYARD = [
    # Targets, in the order of the slot list.
    ("Cow", (-2.9, 5.0, 0), 15, 1.0),
    ("Pig", (3.1, 2.3, 0), 200, 1.0),
    ("Hen", (-0.8, 1.5, 0), 25, SMALL),
    ("Sheep", (4.4, 6.6, 0), 160, 1.0),
    ("Horse", (-5.7, 8.4, 0), 25, 1.0),
    ("Duck", (1.4, 6.0, 0), -20, SMALL),
    ("Tractor", (3.2, 10.0, 0), 195, 1.0),
    ("Scarecrow", (-3.6, 8.1, 0), 10, 1.0),
    # The yard: a trough by the duck, the well, the cart, hay for the animals.
    ("Trough", (0.2, 6.4, 0), 0, 1.0),
    ("Well", (-1.2, 10.1, 0), 0, 1.0),
    ("Cart", (-4.8, 9.8, 0), -15, 1.0),
    ("HayBale", (-7.9, 9.0, 0), 80, 1.0),
    ("HayBale", (6.8, 9.4, 0), 10, 1.0),
    ("HayBlock", (1.6, 9.2, 0), 10, 1.0),
    ("HayBlock", (1.7, 9.3, 0.5), 70, 1.0),
    ("HayBlock", (2.4, 8.7, 0), -20, 1.0),
    ("Pail", (-1.6, 3.9, 0), 0, 1.0),
    ("Pail", (1.5, 1.6, 0), 0, 1.0),
    ("Pail", (6.0, 5.2, 0), 0, 1.0),
    ("Crate", (-0.6, 2.3, 0), 15, 1.0),
    ("Crate", (-0.5, 2.4, 0.5), -10, 0.9),
    ("Sack", (0.5, 2.5, 0), 30, 1.0),
    ("Sack", (-6.8, 6.0, 0), -20, 1.0),
    ("LogPile", (-9.0, 4.0, 0), 70, 1.0),
    # The pig's pen on the right, open to the front.
    ("Pen", (3.1, 2.6, 0), 0, 1.0),
    # Fences round the yard.
    ("Fence", (-8.0, -0.5, 0), 90, 1.0),
    ("Fence", (-8.0, 1.6, 0), 90, 1.0),
    ("Fence", (-8.0, 3.7, 0), 90, 1.0),
    ("Fence", (7.8, 3.5, 0), 90, 1.0),
    ("Fence", (7.8, 5.6, 0), 90, 1.0),
    ("Fence", (7.8, 7.7, 0), 90, 1.0),
    ("Fence", (-2.6, -4.6, 0), 0, 1.0),
    ("Fence", (2.6, -4.6, 0), 0, 1.0),
    ("Fence", (-4.7, -4.6, 0), 0, 1.0),
    # Trees, bushes and flowers round the edge.
    ("AppleTree", (-12.5, 11.5, 0), 0, 1.1),
    ("AppleTree", (12.8, 1.0, 0), 40, 1.0),
    ("Pine", (-11.0, -5.5, 0), 0, 1.3),
    ("Pine", (12.5, 9.5, 0), 0, 1.4),
    ("AppleTree", (7.0, -8.5, 0), 0, 1.0),
    ("Pine", (-7.0, -8.0, 0), 0, 1.2),
    ("Bush", (-6.6, 3.6, 0), 0, 0.9),
    ("Bush", (7.2, 1.2, 0), 30, 0.9),
    ("Bush", (-3.5, -2.9, 0), 0, 0.8),
    ("Flowers", (-1.6, -2.8, 0), 0, 1.0),
    ("Flowers", (1.4, -2.8, 0), 40, 1.0),
    ("Flowers", (-6.9, 0.2, 0), 0, 1.0),
    ("Signpost", (1.6, -3.4, 0), 0, 1.0),
    ("Flowers", (-2.4, 0.4, 0), 20, 1.0),
    ("Pail", (1.2, -0.2, 0), 0, 1.0),
    ("Rock", (8.5, -1.5, 0), 0, 1.0),
]

# The barn: five targets shut in props that open (two stalls, the hen house, the feed chest,
# the cupboard), three in the open. A target inside stands on its prop's floor or shelf.
# The camera's orbit (5 m round the middle) keeps clear of everything taller than its lowest
# eye height, so a turn never puts it inside a stall or an animal.
STALL, HEN_FLOOR, CHEST_FLOOR, SHELF = 0.07, 0.59, 0.085, 0.98
IN = lambda prop: {"InsideOf": prop}  # noqa: E731
PROP = {"Interactive": True}

BARN = [
    ("Horse", (-3.45, 7.4, STALL), 0, 0.8, IN("HorseStall")),
    ("Pig", (0.2, 7.3, STALL), 180, 1.0, IN("PigStall")),
    ("Hen", (3.95, 5.45, HEN_FLOOR), -15, 0.85, IN("HenHouse")),
    ("Cow", (-4.7, 3.7, 0), 55, 1.0),
    ("EggBasket", (8.3, 3.0, SHELF), 0, 0.95, IN("BarnCupboard")),
    ("MilkCan", (2.3, 2.8, 0), 0, 1.15),
    ("Pitchfork", (-1.5, 5.9, 0), 0, 1.1),
    ("Chick", (-2.0, 2.25, CHEST_FLOOR), 20, 1.0, IN("FeedChest")),
    # The props that open.
    ("StallLeft", (-3.2, 7.5, 0), 0, 1.0, dict(PROP, Name="HorseStall")),
    ("StallRight", (0.2, 7.5, 0), 0, 1.0, dict(PROP, Name="PigStall")),
    ("HenHouse", (4.0, 5.6, 0), -15, 1.0, PROP),
    ("BarnCupboard", (8.4, 3.0, 0), -90, 1.0, PROP),
    ("FeedChest", (-2.0, 2.2, 0), 10, 1.0, PROP),
    # Hay: round bales, stacked blocks, the ladder up to the loft.
    ("HayBale", (-7.6, 6.6, 0), 90, 1.0),
    ("HayBale", (7.4, 8.0, 0), 0, 1.0),
    ("HayBale", (-6.6, -2.0, 0), 80, 1.0),
    ("HayBlock", (3.0, 7.9, 0), 0, 1.0),
    ("HayBlock", (3.0, 8.2, 0.5), 10, 1.0),
    ("HayBlock", (-6.3, 0.8, 0), 0, 1.0),
    ("HayBlock", (-6.2, 0.9, 0.5), -15, 1.0),
    ("HayBlock", (-6.8, 1.6, 0), 80, 1.0),
    ("HayBlock", (6.5, 5.6, 0), 90, 1.0),
    ("HayBlock", (6.5, 5.5, 0.5), 80, 1.0),
    ("HayBlock", (-1.0, 8.3, 0), 0, 0.9),
    ("Ladder", (-7.7, 4.05, 0), 0, 1.0),
    # Feed, water, sacks and crates.
    ("Trough", (7.6, 0.2, 0), 90, 1.0),
    ("Trough", (-8.0, -1.0, 0), 90, 1.0),
    ("Sack", (-1.2, 2.6, 0), 20, 1.0),
    ("Sack", (5.8, 2.2, 0), -20, 1.0),
    ("Sack", (6.3, 1.4, 0), 40, 0.9),
    ("Sack", (-4.2, 1.2, 0), 0, 1.0),
    ("Crate", (5.6, 4.0, 0), 10, 1.0),
    ("Crate", (5.7, 4.1, 0.5), -10, 0.9),
    ("Crate", (-5.4, -0.8, 0), 30, 1.0),
    ("Pail", (2.6, 2.4, 0), 0, 1.0),
    ("Pail", (-0.8, 5.2, 0), 0, 1.0),
    ("Pail", (2.2, 5.9, 0), 0, 1.0),
    ("Pumpkin", (5.3, 2.8, 0), 10, 1.1),
    ("Pumpkin", (-4.6, 2.0, 0), 50, 1.0),
    ("LogPile", (7.6, -2.6, 0), 90, 1.0),
    ("Cart", (-2.4, -5.6, 0), 20, 1.0),
    ("Bench", (4.0, -5.8, 0), 0, 1.0),
    ("Lantern", (5.6, 4.1, 0.95), 0, 1.2),
    ("Lantern", (-5.4, -0.8, 0.5), 0, 1.2),
    ("Lantern", (1.8, 8.6, 2.6), 0, 1.2),
    ("Fence", (4.5, -2.0, 0), 0, 1.0),
    ("Fence", (6.5, -2.0, 0), 0, 1.0),
]

# Red, green and blue things to find; the clutter round them is none of those colours (no
# apples on the trees, wooden pails instead of blue ones), so a colour picks out only them.
RED, GREEN, BLUE = {"ColorType": "Red"}, {"ColorType": "Green"}, {"ColorType": "Blue"}

FIELDS = [
    ("Tractor", (4.6, 9.0, 0.08), 205, 1.0, RED),
    ("Barn", (-6.2, 12.4, 0), 15, 1.4, RED),
    ("Wheelbarrow", (1.8, 1.6, 0), -25, 1.2, RED),
    ("Cabbage", (-2.2, 5.3, 0.12), 0, 1.3, GREEN),
    ("WateringCan", (2.3, 4.3, 0), 200, 1.3, GREEN),
    ("Scarecrow", (0.3, 7.2, 0), 0, 1.0, GREEN),
    ("Pond", (4.3, 5.3, 0), 0, 1.3, BLUE),
    ("Boots", (-3.7, 2.7, 0), 30, 1.3, BLUE),
    ("Bucket", (-0.2, 6.2, 0), 0, 1.3, BLUE),
    # The garden: beds of lettuce and carrots, sunflowers and pumpkins.
    ("CarrotRow", (-2.2, 5.3, 0), 0, 1.0),
    ("VegRow", (-2.2, 6.4, 0), 0, 1.0),
    ("CarrotRow", (-2.2, 7.5, 0), 0, 1.0),
    ("VegRow", (-5.2, 5.3, 0), 0, 1.0),
    ("CarrotRow", (-5.2, 6.4, 0), 0, 1.0),
    ("VegRow", (-5.2, 7.5, 0), 0, 1.0),
    ("VegRow", (1.8, 6.4, 0), 0, 1.0),
    ("CarrotRow", (1.8, 7.5, 0), 0, 1.0),
    ("Sunflower", (-7.2, 4.6, 0), 0, 1.2),
    ("Sunflower", (-6.6, 4.5, 0), 0, 1.1),
    ("Sunflower", (-6.0, 4.7, 0), 0, 1.3),
    ("Sunflower", (6.2, 6.8, 0), 0, 1.2),
    ("Sunflower", (6.8, 7.0, 0), 0, 1.1),
    ("Pumpkin", (0.6, 5.2, 0), 20, 1.2),
    ("Pumpkin", (1.4, 5.0, 0), 70, 1.0),
    ("Pumpkin", (-4.4, 4.5, 0), 0, 1.1),
    ("Pumpkin", (-7.4, 7.2, 0), 40, 1.2),
    # Hay and sacks of the harvest, a cart, crates.
    ("HayBale", (2.4, 10.0, 0), 80, 1.0),
    ("HayBale", (8.8, 6.2, 0), 20, 1.0),
    ("HayBlock", (-2.6, 1.2, 0), 10, 1.0),
    ("HayBlock", (-2.5, 1.3, 0.5), 60, 1.0),
    ("Cart", (-8.4, 9.0, 0), 30, 1.0),
    ("Crate", (0.4, 1.4, 0), 10, 1.0),
    ("Crate", (5.4, 2.0, 0), -15, 1.0),
    ("Sack", (0.9, 0.9, 0), 20, 1.0),
    ("Sack", (-0.6, 9.4, 0), -30, 1.0),
    ("Sack", (5.0, 1.4, 0), 50, 0.9),
    ("LogPile", (-9.2, 3.0, 0), 80, 1.0),
    ("Bench", (-4.8, 0.2, 0), 0, 1.0),
    ("Signpost", (-1.9, -1.0, 0), 0, 1.0),
    # Fences along the path, bushes, flowers, trees, rocks.
    ("Fence", (-8.0, 2.0, 0), 0, 1.0),
    ("Fence", (-6.0, 2.0, 0), 0, 1.0),
    ("Fence", (3.0, 2.0, 0), 0, 1.0),
    ("Fence", (7.2, 2.0, 0), 0, 1.0),
    ("Fence", (9.2, 2.0, 0), 0, 1.0),
    ("Fence", (10.5, 7.0, 0), 90, 1.0),
    ("Fence", (10.5, 9.0, 0), 90, 1.0),
    ("Fence", (10.5, 11.0, 0), 90, 1.0),
    ("Bush", (7.8, 3.2, 0), 0, 0.9),
    ("Bush", (-8.6, 5.8, 0), 20, 1.0),
    ("Bush", (2.6, -1.6, 0), 0, 0.8),
    ("Flowers", (-3.4, 0.6, 0), 0, 1.0),
    ("Flowers", (4.4, 1.2, 0), 30, 1.0),
    ("Flowers", (7.4, 5.6, 0), 0, 1.0),
    ("Oak", (-12.0, 15.5, 0), 0, 1.1),
    ("Oak", (12.8, 0.0, 0), 40, 1.0),
    ("Pine", (-12.0, -3.0, 0), 0, 1.3),
    ("Pine", (13.5, 13.5, 0), 0, 1.4),
    ("Oak", (6.0, -9.0, 0), 0, 1.0),
    ("Pine", (-6.0, -8.0, 0), 0, 1.2),
    ("Rock", (8.0, 0.0, 0), 0, 0.8),
    ("Rock", (-3.6, 9.4, 0), 30, 0.7),
]

# Market day: every animal twice, the two of a pair apart (one in a pen, one by a stall).
def pair(number):
    return {"ObjectId": number}


COUNTER = 0.96  # the stalls' counter top (stage6_models.stall)

MARKET_DAY = [
    ("Pig", (-4.6, 2.3, 0), 10, 1.0, pair(1)),
    ("Pig", (3.2, 8.4, 0), 200, 1.0, pair(1)),
    ("Sheep", (3.9, 2.5, 0), 170, 1.0, pair(2)),
    ("Sheep", (-6.6, 7.4, 0), 25, 1.0, pair(2)),
    ("Duck", (1.3, 0.9, 0), -30, SMALL, pair(3)),
    ("Duck", (-2.0, 7.0, 0), 20, SMALL, pair(3)),
    ("Chick", (-1.3, 0.9, 0), 30, 1.7, pair(4)),
    ("Chick", (5.3, 6.1, 0.5), 200, 1.7, pair(4)),
    ("Goat", (-2.9, 4.4, 0), 30, 1.0, pair(5)),
    ("Goat", (2.9, 3.7, 0), 190, 1.0, pair(5)),
    # The stalls and their produce.
    ("Stall", (0.0, 10.9, 0), 0, 1.0),
    ("Stall", (-5.2, 9.6, 0), 20, 1.0),
    ("Stall", (5.6, 9.4, 0), -20, 1.0),
    ("AppleCrate", (-0.6, 10.8, COUNTER), 0, 1.0),
    ("PotatoCrate", (0.5, 10.9, COUNTER), 10, 1.0),
    ("OnionCrate", (-5.6, 9.7, COUNTER), 20, 1.0),
    ("AppleCrate", (-4.6, 9.4, COUNTER), 15, 1.0),
    ("PotatoCrate", (5.1, 9.6, COUNTER), -20, 1.0),
    ("OnionCrate", (6.1, 9.2, COUNTER), -25, 1.0),
    ("Pumpkin", (1.6, 7.8, 0), 0, 1.2),
    ("Pumpkin", (-3.6, 8.8, 0), 40, 1.1),
    ("Bunting", (-2.6, 10.8, 2.9), 15, 1.0),
    ("Bunting", (2.8, 10.7, 2.9), -15, 1.0),
    # Pens, hay, sacks and crates of the sellers.
    ("Pen", (-4.6, 2.6, 0), 0, 1.0),
    ("Pen", (3.9, 2.7, 0), 0, 1.0),
    ("HayBale", (-8.2, 4.6, 0), 70, 1.0),
    ("HayBale", (8.4, 6.8, 0), 20, 1.0),
    ("HayBlock", (5.3, 6.1, 0), 10, 1.0),
    ("HayBlock", (6.0, 5.5, 0), 80, 1.0),
    ("HayBlock", (-6.0, 1.0, 0), -10, 1.0),
    ("Sack", (-0.6, 6.9, 0), 20, 1.0),
    ("Sack", (7.6, 8.6, 0), -40, 1.0),
    ("Sack", (-7.6, 9.0, 0), 10, 0.9),
    ("Crate", (-1.2, 2.4, 0), 10, 1.0),
    ("Crate", (2.0, 1.5, 0), -20, 1.0),
    ("Crate", (-7.0, 2.5, 0), 30, 1.0),
    ("Pail", (-3.0, 1.2, 0), 0, 1.0),
    ("Pail", (3.4, 6.4, 0), 0, 1.0),
    ("Trough", (-4.6, 3.4, 0), 0, 0.8),
    ("Fountain", (0.2, 4.0, 0), 0, 1.0),
    ("Bench", (-9.0, 7.5, 0), 60, 1.0),
    ("Bench", (9.0, 3.0, 0), -80, 1.0),
    ("Cart", (8.5, 10.5, 0), -40, 1.0),
    ("Signpost", (-7.4, 0.2, 0), 30, 1.0),
    ("Flowers", (7.6, 0.8, 0), 0, 1.0),
    ("Oak", (-13.2, 0.5, 0), 0, 1.0),
    ("Oak", (13.2, 9.5, 0), 30, 1.0),
    ("Pine", (-11.0, 13.8, 0), 0, 1.3),
    ("Oak", (7.0, -8.2, 0), 0, 1.0),
    ("Pine", (-8.0, -7.6, 0), 0, 1.2),
]

# The farm in summer (the left picture) and in autumn (the right): every tree turns, and nine
# animals and things stand in one picture only, the differences to spot. A picture is half
# the window wide, so the yard is narrow and deep; the slot list covers the right picture's
# right third and the buttons the left picture's left edge, so the autumn differences stand
# on the left of the yard and the summer ones towards its right.
SUMMER, AUTUMN = {"Screen": 0}, {"Screen": 1}

SEASONS = [
    ("Cow", (0.3, 4.3, 0), 10, 1.0, SUMMER),
    ("Pig", (-1.9, 1.3, 0), -20, 1.0, AUTUMN),
    ("Hen", (1.8, 1.0, 0), 20, SMALL, SUMMER),
    ("Sheep", (-2.4, 6.6, 0), 20, 1.0, AUTUMN),
    ("Horse", (-0.6, 8.4, 0), 20, 1.0, SUMMER),
    ("Duck", (-3.1, 3.6, 0), 30, SMALL, AUTUMN),
    ("Tractor", (3.0, 9.4, 0), 200, 1.0, SUMMER),
    ("Scarecrow", (-0.3, 2.4, 0), -10, 1.0, AUTUMN),
    ("Goat", (2.7, 5.8, 0), 190, 1.0, SUMMER),
    # Trees: green in summer, orange and gold in autumn.
    # Young fruit trees in the yard, low enough for the camera to pass over; tall ones beyond.
    ("Oak", (-5.6, 9.6, 0), 0, 0.6, SUMMER),
    ("Oak", (5.9, 5.0, 0), 40, 0.55, SUMMER),
    ("Oak", (-5.5, 1.8, 0), 80, 0.55, SUMMER),
    ("Oak", (-12.5, 13.5, 0), 0, 1.2, SUMMER),
    ("Oak", (-3.6, 10.9, 0), 20, 0.55, SUMMER),
    ("Oak", (5.4, 8.8, 0), 60, 0.55, SUMMER),
    ("AutumnTree", (-5.6, 9.6, 0), 0, 0.6, AUTUMN),
    ("AutumnTree", (5.9, 5.0, 0), 40, 0.55, AUTUMN),
    ("AutumnTree", (-5.5, 1.8, 0), 80, 0.55, AUTUMN),
    ("AutumnTree", (-12.5, 13.5, 0), 0, 1.2, AUTUMN),
    ("AutumnTree", (-3.6, 10.9, 0), 20, 0.55, AUTUMN),
    ("AutumnTree", (5.4, 8.8, 0), 60, 0.55, AUTUMN),
    # The same in both pictures.
    ("Pine", (9.5, 15.5, 0), 0, 1.3),
    ("Pine", (-13.9, 5.5, 0), 0, 1.2),
    ("Fence", (-4.6, -0.6, 0), 90, 1.0),
    ("Fence", (4.6, -0.6, 0), 90, 1.0),
    ("Fence", (-4.6, 1.4, 0), 90, 1.0),
    ("Fence", (4.6, 1.4, 0), 90, 1.0),
    ("Fence", (4.6, 3.4, 0), 90, 1.0),
    ("Fence", (-4.6, 5.4, 0), 90, 1.0),
    ("HayBale", (-3.2, 9.8, 0), 80, 1.0),
    ("HayBale", (5.0, 8.0, 0), 20, 1.0),
    ("HayBlock", (1.2, 9.6, 0), 10, 1.0),
    ("HayBlock", (1.3, 9.7, 0.5), 60, 1.0),
    ("HayBlock", (1.3, 3.2, 0), 20, 1.0),
    ("Trough", (-2.9, 4.5, 0), 0, 0.9),
    ("Well", (0.6, 11.0, 0), 0, 0.9),
    ("Crate", (3.9, 6.6, 0), 10, 1.0),
    ("Crate", (-3.8, 10.2, 0), -20, 1.0),
    ("Sack", (0.9, -0.2, 0), 20, 1.0),
    ("Sack", (-3.8, 7.6, 0), -30, 1.0),
    ("Pail", (3.6, 4.0, 0), 0, 1.0),
    ("Pail", (-1.0, 5.6, 0), 0, 1.0),
    ("Rock", (3.6, -0.6, 0), 0, 0.8),
    ("Rock", (-5.6, -1.6, 0), 40, 0.7),
    ("Bush", (5.4, 1.0, 0), 0, 0.9),
    ("Bush", (-6.4, 7.6, 0), 20, 1.0),
    ("Fence", (-4.6, 3.4, 0), 90, 1.0),
    ("HayBlock", (-4.2, 8.8, 0), 30, 1.0),
]

# Outdoors the camera orbits free of everything: it never looks from below 18-20 degrees, so
# it passes over the animals, carts and hay, and whatever is taller (buildings, trees,
# stalls) stands beyond its widest orbit or far enough in that it flies over.
LEVELS = {
    "GameLevel06-01": dict(
        place="Farmyard", layout=FARMYARD, mode="Normal", time=90,
        camera=dict(target=(0, 4.6, 1.2), pitch=20, heading=0, distance=11.5, fov=40, zoom=(4.0, 11.5),
                    pitch_limits=(20, 50), background="#8FD0F0"),
        sun=dict(pitch=50, heading=35, intensity=0.8)),
    "GameLevel06-04": dict(
        place="Fields", layout=FIELDS, mode="ColorPalette", time=120,
        camera=dict(target=(0, 5.6, 1.2), pitch=18, heading=0, distance=12.5, fov=40, zoom=(4.0, 12.5),
                    pitch_limits=(18, 55), background="#8FD0F0"),
        sun=dict(pitch=50, heading=35, intensity=0.8)),
    "GameLevel06-03": dict(
        place="MarketSquare", layout=MARKET_DAY, mode="Match", time=110,
        camera=dict(target=(0, 4.4, 1.1), pitch=20, heading=0, distance=12.5, fov=40, zoom=(4.0, 12.5),
                    pitch_limits=(20, 55), background="#8FD0F0"),
        sun=dict(pitch=50, heading=35, intensity=0.8)),
    "GameLevel06-02": dict(
        place="BarnInside", layout=BARN, mode="Interactive", time=100,
        camera=dict(target=(0, 1.0, 1.3), pitch=15, heading=0, distance=5.0, fov=48, zoom=(3.0, 5.0),
                    pitch_limits=(15, 35), background="#F5EBD7"),
        sun=dict(pitch=50, heading=35, intensity=0.8)),
    "GameLevel06-05": dict(
        # The pictures far apart, so neither camera sees the other picture's hills.
        place="Farm", layout=SEASONS, mode="DualScreen", time=120, offset=150.0,
        camera=dict(target=(0, 5.0, 1.0), pitch=20, heading=0, distance=13.0, fov=44, zoom=(5.0, 13.0),
                    pitch_limits=(20, 55), background="#8FD0F0"),
        sun=dict(pitch=50, heading=35, intensity=0.8)),
}
