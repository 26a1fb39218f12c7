"""Stage 3's level layouts, the rooms of a house: the living room (3-1), the bedroom (3-2),
the bathroom (3-3), two kitchens (3-4) and the study and hall (3-5). Built into Blender
scenes by make_scenes.py with level_kit.build; see level_kit for what a layout entry and a
level's plan may hold."""
import stage3_models as MODELS  # noqa: F401  (the stage's builders: TARGETS, CLUTTER, PLACES)

ITEM_KEYS = {"Sofa": 301, "Refrigerator": 302, "Bed": 303, "Toothbrush": 304, "ShoeCabinet": 306,
             "Desk": 307, "FlowerPot": 308, "Lamp": 309, "Television": 310, "Cushion": 311, "Clock": 312, "Remote": 313,
             "Pillow": 314, "Teddy": 315, "Slippers": 316, "Socks": 317, "Book": 318, "Towel": 319, "Soap": 320,
             "Cup": 321, "Duck": 322, "Kettle": 323, "Spoon": 324, "Pencil": 325, "Globe": 326, "DuckBlue": 322}

# Small things are drawn larger than life: a child spots them from across the room.
SMALL = 1.5

# Heights of the living room's surfaces (see stage3_models).
COFFEE, CABINET, SIDE, DESK, MANTEL, SEAT, ARMCHAIR = 0.47, 0.55, 0.63, 0.77, 1.29, 0.61, 0.52

# (model, (x, y, z), heading in degrees, scale[, properties]); targets are the models named in ITEM_KEYS.
LIVING_ROOM = [
    # Targets, in the order of the slot list.
    ("Sofa", (2.3, 5.35, 0), 0, 1.0),
    ("Television", (-2.4, 5.55, CABINET), 0, 1.1),
    ("Lamp", (4.0, 5.35, SIDE), 0, 1.2),
    ("Cushion", (3.05, 5.3, SEAT), -8, 1.0),
    ("Remote", (0.45, 1.75, COFFEE), 25, 1.1),
    ("FlowerPot", (0.75, 5.45, 0), 0, 1.3),
    ("Clock", (-5.65, 1.55, MANTEL), 90, SMALL, {"TapPixels": 210.0}),
    ("Desk", (-5.25, 3.95, 0), 90, 1.0),
    # Along the back wall.
    ("Bookshelf", (-5.0, 5.75, 0), 0, 1.0),
    ("TVCabinet", (-2.4, 5.65, 0), 0, 1.0),
    ("BookRow", (-3.55, 5.65, CABINET), 0, 1.0),
    ("ToyCar", (-1.35, 5.45, CABINET), -20, 1.2),
    ("SideTable", (4.0, 5.35, 0), 0, 1.0),
    ("FloorLamp", (5.5, 4.6, 0), 0, 1.0),
    ("FrameWide", (-2.4, 5.93, 2.05), 0, 1.0),
    ("Frame", (0.6, 5.93, 2.2), 0, 0.9),
    ("Magazines", (3.95, 5.25, SIDE + 0.01), 30, 1.0),
    # The coffee table on the rug and what lies on it.
    ("CoffeeTable", (0.7, 2.0, 0), 0, 1.0),
    ("BookStack", (1.1, 2.05, COFFEE), 15, 1.0),
    ("Magazines", (0.2, 2.2, COFFEE), -20, 1.0),
    ("ToyBlocks", (-0.9, 2.6, 0), 15, 1.3),
    ("ToyTrain", (1.9, 3.2, 0), -30, 1.3),
    ("Ball", (-1.6, 4.1, 0), 0, 1.2),
    ("DinoToy", (2.3, 1.0, 0), 40, 1.3),
    ("Pouf", (-1.1, 1.3, 0), 0, 1.0),
    ("Pouf", (2.5, 2.5, 0), 0, 0.9),
    # The left wall: the fireplace, the desk and what is on and above it.
    ("DeskChair", (-4.55, 3.95, 0), -90, 1.0),
    ("Papers", (-5.2, 4.25, DESK), 80, 1.0),
    ("PenPot", (-5.4, 3.45, DESK), 0, 1.2),
    ("BookStack", (-5.3, 4.35, DESK + 0.01), 100, 0.8),
    ("WallShelf", (-5.85, 3.95, 2.1), 90, 1.0),
    ("BookRow2", (-5.8, 3.85, 2.16), 90, 1.0),
    ("FrameTall", (-5.93, 1.55, 1.8), 90, 1.0),
    ("BookRow2", (-5.7, 2.35, MANTEL), 90, 0.8),
    ("ToyBasket", (-4.9, 0.2, 0), 30, 1.1),
    # The right wall: an armchair by the door.
    ("Armchair", (4.9, 1.8, 0), -90, 1.0),
    ("DinoToy", (4.8, 1.8, ARMCHAIR), -90, 1.0),
    ("BookStack", (4.9, 0.6, 0), 0, 1.0),
    ("FrameTall", (5.93, 3.6, 1.8), -90, 1.0),
    ("ToyCar", (3.6, -0.6, 0), 120, 1.3),
    ("Box", (5.2, -3.6, 0), 10, 1.2),
    # Behind the start view.
    ("Bookshelf", (2.6, -5.75, 0), 180, 1.0),
    ("FrameWide", (-3.6, -5.93, 2.0), 180, 1.0),
    ("Bin", (-5.3, -5.2, 0), 0, 1.0),
    ("Armchair", (-3.5, -4.8, 0), 200, 1.0),
]

# Heights in the study and the hall.
HALL, BENCH, CHAIR_SEAT, TOP_SHELF = 0.09, 0.46, 0.52, 1.98

# Everything red, green or blue is a target: the clutter keeps to wood, cream, lilac and stone.
STUDY_HALL = [
    # Targets: red, green, blue.
    ("Book", (-1.3, 1.4, 0), -12, 1.2, {"ColorType": "Red"}),
    ("Cushion", (-5.35, 1.8, CHAIR_SEAT), 90, 1.0, {"ColorType": "Red"}),
    ("Pencil", (-2.3, 4.65, DESK), 8, 1.1, {"ColorType": "Red"}),
    ("FlowerPot", (-0.7, 5.0, 0), 0, 1.3, {"ColorType": "Green"}),
    ("Globe", (-3.2, 4.85, DESK), 0, 1.0, {"ColorType": "Green"}),
    ("ShoeCabinet", (2.9, 5.25, HALL), 0, 1.0, {"ColorType": "Green"}),
    ("Desk", (-2.6, 4.95, 0), 0, 1.0, {"ColorType": "Blue"}),
    ("Slippers", (3.4, 4.2, HALL), -10, 1.6, {"ColorType": "Blue"}),
    ("DuckBlue", (6.05, 2.6, BENCH), -100, 1.2, {"ColorType": "Blue", "Name": "Duck", "TapPixels": 210.0}),
    # The study: shelves, the desk's chair and what is on the desk.
    ("Bookshelf", (-5.4, 5.25, 0), 0, 1.0),
    ("DeskChair", (-1.6, 4.2, 0), 200, 1.0),
    ("PenPot", (-1.95, 5.05, DESK), 0, 1.2),
    ("Papers", (-2.7, 4.75, DESK), 10, 1.0),
    ("BookStack", (-4.9, 5.2, TOP_SHELF), 0, 1.0),
    ("WallShelf", (-4.0, 5.35, 2.3), 0, 0.8),
    ("BookRow2", (-4.05, 5.35, 2.36), 0, 0.9),
    ("SchoolBag", (-3.9, 4.6, 0), 20, 1.1),
    ("Bin", (-0.9, 3.9, 0), 0, 1.0),
    ("FrameWide", (0.6, 5.43, 2.0), 0, 1.0),
    ("CoatRack", (1.55, 5.0, 0), 0, 1.0),
    # The left wall: an armchair to read in, a lamp, a side table.
    ("Armchair", (-5.4, 1.8, 0), 90, 1.0),
    ("SideTable", (-5.6, 3.35, 0), 0, 1.0),
    ("BookStack", (-5.6, 3.35, SIDE), 30, 0.8),
    ("FloorLamp", (-5.95, 0.3, 0), 0, 1.0),
    ("Box", (-5.4, -1.2, 0), 10, 1.2),
    ("Box", (-5.5, -1.3, 0.4 * 1.2), -15, 0.9),
    ("BookRow", (-5.9, -2.6, 0), 90, 1.0),
    ("FrameTall", (-6.43, 1.8, 1.9), 90, 1.0),
    # The rug in the middle.
    ("Pouf", (0.7, 1.0, 0), 0, 1.0),
    ("Pouf", (-2.6, 0.4, 0), 0, 0.9),
    ("Ball", (1.9, 2.6, 0), 0, 1.2),
    ("ToyTrain", (-0.2, 2.6, 0), 30, 1.3),
    ("ToyCar", (-3.4, 2.2, 0), -40, 1.3),
    ("BookStack", (0.7, 1.0, 0.47), -20, 0.9),
    ("CoffeeTable", (0.6, -3.9, 0), 0, 1.0),
    ("BookRow2", (0.9, -3.9, COFFEE), 0, 0.8),
    # The hall: the front door, a coat stand, umbrellas, shoes, a bench.
    ("UmbrellaStand", (5.85, 5.0, HALL), 0, 1.0),
    ("Shoes", (4.2, 4.3, HALL), 15, 1.3),
    ("Shoes", (5.3, 3.9, HALL), -20, 1.2),
    ("Bench", (6.05, 2.6, HALL), -90, 1.0),
    ("Box", (6.0, 0.7, 0), 0, 1.0),
    ("FrameTall", (6.43, 4.2, 1.9), -90, 1.0),
    ("Nightstand", (6.1, -1.2, 0), -90, 1.0),
    ("Shoes", (3.9, 3.4, HALL), 5, 1.2),
    ("SchoolBag", (5.2, 2.9, HALL), -60, 1.0),
    ("CoatRack", (5.9, 4.1, HALL), 0, 1.0),
    ("BookStack", (-2.6, 0.4, 0.42), 20, 0.8),
    ("Papers", (1.2, 1.9, 0), 30, 1.2),
    ("Box", (-4.6, -2.9, 0), 0, 1.0),
    ("Nightstand", (-4.1, 5.2, 0), 0, 1.0),
    ("PenPot", (-4.1, 5.2, 0.62), 0, 1.2),
    ("Bin", (5.9, -2.6, 0), 0, 0.9),
    # Behind the start view.
    ("Bookshelf", (-2.0, -5.25, 0), 180, 1.0),
    ("Bookshelf", (-3.4, -5.25, 0), 180, 1.0),
    ("Armchair", (3.2, -4.6, 0), 200, 1.0),
    ("SideTable", (4.6, -4.8, 0), 0, 1.0),
    ("FloorLamp", (5.6, -4.8, 0), 0, 1.0),
    ("SchoolBag", (1.6, -4.9, 0), 170, 1.1),
]

# Heights in the bathroom.
BASIN, TUB, FOAM, STOOL = 0.96, 0.73, 0.8, 0.305

# Each thing twice: one in plain sight, its twin half hidden or across the room.
BATHROOM = [
    ("Toothbrush", (-2.35, 4.5, BASIN), 15, 1.2, {"ObjectId": 1}),
    ("Toothbrush", (4.3, 2.2, 0.8 + 0.06), -60, 1.2, {"ObjectId": 1}),
    ("Towel", (2.75, 4.45, 0), 0, 1.2, {"ObjectId": 2}),
    ("Towel", (-4.55, 1.6, 0), 90, 1.2, {"ObjectId": 2}),
    ("Soap", (-2.9, 4.45, BASIN), 0, 1.0, {"ObjectId": 3}),
    ("Soap", (1.55, 4.15, TUB), -10, 1.0, {"ObjectId": 3}),
    ("Cup", (-2.05, 4.75, BASIN), -30, 1.0, {"ObjectId": 4}),
    ("Cup", (-0.45, 4.85, 1.96), 20, 1.0, {"ObjectId": 4}),
    ("Duck", (0.45, 4.35, FOAM), -15, 1.1, {"ObjectId": 5}),
    ("Duck", (-0.9, 2.1, STOOL), 30, 1.1, {"ObjectId": 5}),
    # The back wall: the sink and its mirror, the tub, the toilet, shelves of bottles.
    ("Sink", (-2.5, 4.7, 0), 0, 1.0),
    ("Bathtub", (0.8, 4.45, 0), 0, 1.0),
    ("Toilet", (-4.3, 4.55, 0), 0, 1.0),
    ("ToiletRoll", (-4.75, 4.85, 0.75), 0, 1.0),
    ("ToiletRoll", (-3.7, 4.8, 0), 0, 1.0),
    ("WallShelf", (0.5, 4.85, 1.9), 0, 1.4),
    ("Shampoo", (0.0, 4.85, 1.96), 0, 1.3),
    ("Lotion", (0.35, 4.85, 1.96), 10, 1.3),
    ("Shampoo", (0.9, 4.85, 1.96), -10, 1.1),
    ("SpongeBall", (1.3, 4.85, 1.96), 0, 1.2),
    ("Lotion", (-3.4, 4.8, BASIN), 0, 1.0),
    ("Shampoo", (1.85, 4.7, TUB), 0, 1.1),
    ("Lotion", (1.95, 4.35, TUB), 20, 1.0),
    ("BathMat", (0.8, 3.5, 0), 0, 1.2),
    ("BathMat", (-2.5, 3.95, 0), 0, 1.0),
    # The left wall: baskets and the second towel.
    ("LaundryBasket", (-4.4, 3.0, 0), 0, 1.1),
    ("Basket", (-4.4, 0.3, 0), 30, 1.1),
    ("SpongeBall", (-4.4, 0.3, 0.3), 0, 1.0),
    ("WallShelf", (-4.85, -1.0, 1.6), 90, 1.2),
    ("Shampoo", (-4.85, -1.4, 1.66), 90, 1.2),
    ("Lotion", (-4.85, -0.9, 1.66), 90, 1.2),
    ("ToiletRoll", (-4.85, -0.5, 1.66), 0, 1.0),
    ("Bucket", (-3.4, -0.9, 0), 0, 1.2),
    # The middle: a stool, a bucket, a scale, mats and baskets.
    ("BathStool", (-0.9, 2.1, 0), 10, 1.3),
    ("Bucket", (1.3, 2.5, 0), 0, 1.1),
    ("SpongeBall", (1.3, 2.5, 0.3), 0, 1.0),
    ("BathScale", (0.4, 1.3, 0), -10, 1.2),
    ("BathMat", (-0.4, 1.0, 0), 80, 1.1),
    ("LaundryBasket", (2.5, 1.2, 0), 0, 1.0),
    ("Basket", (-2.6, 1.5, 0), 20, 1.1),
    ("ToiletRoll", (-2.55, 1.5, 0.1), 0, 1.0),
    # The right wall: a cabinet with shelves, a basket of bottles.
    ("Nightstand", (4.6, 2.2, 0), -90, 1.4),
    ("Shampoo", (4.65, 1.75, 0.8 + 0.06), -90, 1.1),
    ("Lotion", (4.65, 2.65, 0.8 + 0.06), -90, 1.1),
    ("Basket", (4.3, 0.2, 0), -20, 1.1),
    ("Shampoo", (4.3, 0.1, 0.15), 0, 1.0),
    ("Lotion", (4.45, 0.35, 0.15), 0, 1.0),
    ("Bin", (3.4, 4.6, 0), 0, 0.9),
    # Behind the start view.
    ("Toilet", (3.6, -4.55, 0), 180, 1.0),
    ("Sink", (-1.5, -4.7, 0), 180, 1.0),
    ("LaundryBasket", (-3.9, -4.3, 0), 0, 1.0),
    ("BathMat", (0.5, -3.8, 0), 90, 1.0),
]

# The bedroom's props that open and their insides (see stage3_models.PROPS). A target
# inside sits at the back of its prop, so its tap box stays within the prop's and a tap on
# the closed prop reaches the prop; the camera starts close enough for that box to be 160
# pixels across.
WARDROBE, TOY_CHEST, DRESSER = (-3.6, 5.0), (2.45, 4.85), (-1.95, 5.0)
BED_TOP, SILL = 0.56, 1.78

BEDROOM = [
    ("Bed", (-0.35, 4.85, 0), 0, 1.0),
    ("Pillow", (-1.05, 4.85, BED_TOP), 90, 1.0),
    ("Teddy", (TOY_CHEST[0] - 0.2, TOY_CHEST[1] + 0.15, 0.08), -10, 0.8, {"InsideOf": "ToyChest"}),
    ("Slippers", (WARDROBE[0] - 0.3, WARDROBE[1] + 0.1, 0.12), 0, 1.5, {"InsideOf": "Wardrobe"}),
    ("Remote", (DRESSER[0] + 0.1, DRESSER[1] + 0.12, 0.12), 0, 0.9, {"InsideOf": "Dresser"}),
    ("Clock", (DRESSER[0] - 0.25, DRESSER[1], 0.86), 0, 1.2),
    ("Toothbrush", (1.9, 5.38, SILL), 0, 1.3),
    ("Socks", (WARDROBE[0] + 0.05, WARDROBE[1] + 0.1, 0.8), 10, 1.6, {"InsideOf": "Wardrobe"}),
    ("Book", (WARDROBE[0] - 0.1, WARDROBE[1] + 0.08, 1.5), 0, 0.8, {"InsideOf": "Wardrobe"}),
    # The props that open.
    ("Wardrobe", (WARDROBE[0], WARDROBE[1], 0), 0, 1.0, {"Interactive": True}),
    ("ToyChest", (TOY_CHEST[0], TOY_CHEST[1], 0), 0, 1.0, {"Interactive": True}),
    ("Dresser", (DRESSER[0], DRESSER[1], 0), 0, 1.0, {"Interactive": True}),
    # Round the bed and the window.
    ("BookStack", (-1.6, 5.05, 0.86), 20, 0.6),
    ("DinoToy", (0.3, 4.6, BED_TOP + 0.08), -30, 1.0),
    ("FrameWide", (-0.4, 5.43, 2.3), 0, 1.0),
    ("WallShelf", (4.2, 5.35, 1.7), 0, 1.0),
    ("BookRow", (4.1, 5.35, 1.76), 0, 0.9),
    ("ToyCar", (4.6, 5.3, 1.76), 160, 1.0),
    ("Pouf", (1.5, 3.4, 0), 0, 1.0),
    ("Ball", (0.9, 2.4, 0), 0, 1.2),
    ("ToyBlocks", (-1.0, 2.3, 0), 25, 1.3),
    ("ToyTrain", (2.2, 2.0, 0), -20, 1.3),
    ("Shoes", (0.4, 3.75, 0), -10, 1.2),
    ("SchoolBag", (-2.5, 3.9, 0), 30, 1.1),
    ("Bin", (4.8, 4.6, 0), 0, 0.9),
    ("FloorLamp", (5.0, 3.6, 0), 0, 1.0),
    ("ToyBasket", (4.0, 3.9, 0), -20, 1.1),
    ("Box", (-4.7, 3.7, 0), 15, 1.1),
    ("Box", (-4.65, 3.7, 0.44), -10, 0.8),
    ("Frame", (-5.43, 2.2, 2.0), 90, 1.0),
    ("FrameTall", (-5.43, 0.8, 2.0), 90, 1.0),
    ("Nightstand", (1.2, 5.1, 0), 0, 1.0),
    ("BookStack", (1.2, 5.1, 0.62), -10, 0.6),
    ("Frame", (-2.0, 5.43, 2.1), 0, 0.8),
    ("ToyCar", (-0.9, 3.6, 0), 40, 1.2),
    ("DinoToy", (3.9, 2.6, 0), -120, 1.2),
    ("Ball", (-3.3, 2.9, 0), 0, 1.0),
    ("Shoes", (-2.6, 4.3, 0), 20, 1.1),
    # The left wall: a reading corner.
    ("Armchair", (-4.8, 1.4, 0), 90, 1.0),
    ("BookStack", (-4.8, 1.4, 0.52), 0, 0.8),
    ("SideTable", (-4.9, 0.0, 0), 0, 1.0),
    ("BookRow2", (-4.9, 0.0, SIDE), 40, 0.7),
    ("Rug", (-3.6, 1.0, 0), 90, 0.6),
    # The right wall by the door.
    ("LaundryBasket", (4.8, 0.6, 0), 0, 1.0),
    ("Bench", (4.9, -0.9, 0), -90, 1.0),
    ("SchoolBag", (4.9, -0.6, 0.46), -90, 0.9),
    ("FrameTall", (5.43, 2.4, 2.0), -90, 1.0),
    # Behind the start view.
    ("Bookshelf", (-1.8, -5.25, 0), 180, 1.0),
    ("Nightstand", (2.0, -5.2, 0), 180, 1.2),
    ("Pouf", (-4.2, -4.2, 0), 0, 1.0),
    ("ToyBlocks", (3.6, -4.0, 0), 0, 1.2),
    ("DinoToy", (0.4, -4.4, 0), 120, 1.2),
]

# Heights in the kitchen.
WORKTOP, STOVE, KSILL, KTABLE = 1.0, 0.935, 1.9, 0.82
LEFT, RIGHT = {"Screen": 0}, {"Screen": 1}

# The same kitchen twice; each difference is a thing in one picture only, four in the left
# and five in the right, on the counter, the sill and the table in both cameras' view.
# The window's slot list covers the right third of the right picture and its buttons the
# left edge of the left one, so the right picture's differences stand left of the middle
# and the left picture's right of it.
KITCHENS = [
    ("Refrigerator", (2.15, 5.05, 0), 0, 1.1, LEFT),
    ("Cup", (0.5, 4.8, WORKTOP), -30, 1.0, LEFT),
    ("Kettle", (-1.2, 4.85, STOVE), 20, 1.1, RIGHT),
    ("Spoon", (1.15, 4.6, WORKTOP), 25, 1.2, LEFT),
    ("Clock", (0.8, 5.33, KSILL), 0, 1.2, LEFT),
    ("FlowerPot", (-0.2, 5.3, KSILL), 0, 0.9, RIGHT),
    ("Lamp", (-0.95, 5.3, KSILL), 0, 0.8, RIGHT),
    ("Book", (0.45, 2.0, KTABLE), -15, 0.8, RIGHT),
    ("Soap", (-1.95, 4.75, WORKTOP), 0, 1.0, RIGHT),
    # In both pictures: the stove, the counter's things, the table.
    ("Stove", (-1.0, 5.15, 0), 0, 1.0),
    ("Pan", (-0.8, 5.3, STOVE), -30, 1.0),
    ("Pantry", (3.6, 5.1, 0), 0, 1.0),
    ("DishRack", (-3.4, 4.9, WORKTOP), 0, 1.0),
    ("CuttingBoard", (-2.5, 4.75, WORKTOP), 10, 1.0),
    ("Bread", (-2.5, 4.75, WORKTOP + 0.05), 80, 1.0),
    ("Canisters", (-4.4, 5.15, WORKTOP), 0, 1.1),
    ("Jar", (0.0, 5.15, WORKTOP), 0, 1.2),
    ("JamJar", (1.5, 5.15, WORKTOP), 0, 1.2),
    ("Bottle", (-0.1, 4.75, WORKTOP), 0, 1.2),
    ("PlateStack", (-3.8, 4.85, WORKTOP), 0, 0.9),
    ("Tin", (1.0, 5.2, WORKTOP), 0, 1.2),
    ("Pot", (-3.4, 5.2, 3.4), 0, 0.8),
    ("Jar", (-3.9, 5.2, 3.4), 0, 1.2),
    ("Table", (0, 2.2, 0), 0, 1.0),
    ("Chair", (-1.6, 2.2, 0), 90, 1.1),
    ("Chair", (1.6, 2.2, 0), -90, 1.1),
    ("Plate", (-0.15, 1.95, KTABLE), 0, 1.0),
    ("Plate", (0.95, 2.5, KTABLE), 0, 0.9),
    ("FruitBowl", (0.05, 2.55, KTABLE), 0, 1.0),
    ("Bowl", (-0.15, 1.95, KTABLE + 0.04), 0, 0.9),
    ("Frame", (-2.2, 5.43, 2.3), 0, 0.8),
    # Round the room.
    ("Bin", (3.0, 3.9, 0), 0, 1.0),
    ("Basket", (-4.6, 3.6, 0), 20, 1.1),
    ("Box", (4.7, 2.6, 0), -10, 1.1),
    ("Box", (4.75, 2.55, 0.44), 15, 0.8),
    ("WallShelf", (5.35, 0.5, 1.8), -90, 1.0),
    ("Jar", (5.35, 0.3, 1.86), 0, 1.2),
    ("JamJar", (5.35, 0.8, 1.86), 0, 1.2),
    ("Bin", (3.8, -4.6, 0), 0, 1.0),
]

LEVELS = {
    "GameLevel03-01": dict(
        place="LivingRoom", layout=LIVING_ROOM, mode="Normal", time=90,
        camera=dict(target=(-0.2, 0.8, 1.3), pitch=12, heading=2, distance=5.0, fov=46, zoom=(2.2, 5.0), pitch_limits=(2, 32),
                    background="#F5EBD7"),
        sun=dict(pitch=50, heading=35, intensity=0.8)),
    "GameLevel03-05": dict(
        place="StudyHall", layout=STUDY_HALL, mode="ColorPalette", time=120,
        camera=dict(target=(0.3, 0.4, 1.3), pitch=12, heading=0, distance=4.8, fov=48, zoom=(2.2, 4.8), pitch_limits=(2, 32),
                    background="#F5EBD7"),
        sun=dict(pitch=50, heading=35, intensity=0.8)),
    "GameLevel03-03": dict(
        place="Bathroom", layout=BATHROOM, mode="Match", time=110,
        camera=dict(target=(-0.2, 1.0, 1.2), pitch=10, heading=0, distance=3.9, fov=52, zoom=(2.0, 3.9), pitch_limits=(2, 34),
                    background="#F5EBD7"),
        sun=dict(pitch=50, heading=35, intensity=0.8)),
    "GameLevel03-02": dict(
        place="Bedroom", layout=BEDROOM, mode="Interactive", time=100,
        camera=dict(target=(-0.3, 2.0, 1.3), pitch=12, heading=0, distance=3.3, fov=56, zoom=(2.0, 3.3), pitch_limits=(2, 34),
                    background="#F5EBD7"),
        sun=dict(pitch=50, heading=35, intensity=0.8)),
    "GameLevel03-04": dict(
        place="HouseKitchen", layout=KITCHENS, mode="DualScreen", time=110,
        camera=dict(target=(0.2, 1.5, 1.5), pitch=9, heading=0, distance=3.9, fov=50, zoom=(2.0, 4.0), pitch_limits=(2, 30),
                    background="#F5EBD7"),
        sun=dict(pitch=50, heading=35, intensity=0.8)),
}
