"""Stage 1's level layouts: the kitchen (1-1), the market stall (1-2), the pantry (1-3), the
greengrocer's (1-4) and the picnic (1-5). Built into Blender
scenes by make_scenes.py with level_kit.build; see level_kit for what a layout entry and a
level's plan may hold."""
import stage1_models as MODELS  # noqa: F401  (the stage's builders: TARGETS, CLUTTER, PLACES)

# Foods are drawn larger than life: a child finds them by shape from across the room.
FOOD_SCALE = 1.3

ITEM_KEYS = {"Apple": 101, "Banana": 102, "Carrot": 103, "Broccoli": 104, "Rice": 105, "Corn": 106,
             "Chicken": 107, "Mackerel": 108, "Milk": 109, "Cheese": 110, "Grapes": 111, "Pineapple": 112,
             "Pear": 113, "BreadLoaf": 115, "Egg": 114, "Tomato": 116, "Strawberry": 117, "Cucumber": 118,
             "Blueberry": 119, "Watermelon": 120, "BlueGrapes": 111}

# Heights of the kitchen's surfaces (see stage1_models.kitchen and table).
TABLE, COUNTER, SHELF1, SHELF2, DRESSER, DRESSER1, DRESSER2 = 0.82, 1.0, 1.94, 2.84, 1.05, 1.835, 2.635

# (model, (x, y, z), heading in degrees, scale[, properties]); targets are the models named in ITEM_KEYS.
KITCHEN = [
    # Targets, in the order of the slot list.
    ("Apple", (0.55, 1.75, TABLE), 20, 1.1),
    ("Banana", (-2.2, 6.85, COUNTER), -10, 1.1),
    ("Carrot", (1.45, 6.8, COUNTER + 0.05), 15, FOOD_SCALE),
    ("Broccoli", (-3.4, 7.2, SHELF2), 0, FOOD_SCALE),
    ("Rice", (-0.75, 2.35, TABLE), 0, 1.1),
    ("Milk", (-1.45, 7.2, SHELF1), 10, FOOD_SCALE),
    ("Cheese", (1.0, 2.4, TABLE), -25, 1.1),
    ("Corn", (2.7, 4.4, 0.42), 30, FOOD_SCALE),
    ("Apple", (-7.1, 1.7, DRESSER1), 0, FOOD_SCALE, {"TapPixels": 210.0}),
    # The table and what stands on it.
    ("Table", (0, 2.0, 0), 0, 1.0),
    ("Plate", (-0.3, 1.55, TABLE), 0, 1.0),
    ("Plate", (0.5, 1.75, TABLE), 0, 1.0),
    ("Plate", (-1.3, 2.3, TABLE), 0, 1.0),
    ("Cup", (-0.05, 1.45, TABLE), 40, 1.2),
    ("Cup", (1.6, 2.0, TABLE), -60, 1.2),
    ("Bowl", (-1.35, 1.6, TABLE), 0, 1.2),
    ("Bowl", (0.15, 2.35, TABLE), 0, 1.2),
    ("Kettle", (1.55, 2.5, TABLE), 200, 1.0),
    ("Chair", (-1.9, 2.0, 0), 90, 1.2),
    ("Chair", (1.9, 2.0, 0), -90, 1.2),
    ("Chair", (0.0, 3.3, 0), 180, 1.2),
    ("Lamp", (0, 2.0, 4.3), 0, 1.0),
    # The counter, the shelves above it and the wall.
    ("PlateStack", (-4.6, 6.9, COUNTER), 0, 1.0),
    ("Bread", (-3.2, 6.9, COUNTER), 80, 1.3),
    ("Baguette", (-1.1, 6.95, COUNTER), 10, 1.2),
    ("Tin", (-0.2, 6.8, COUNTER), 0, 1.2),
    ("Tin", (0.15, 6.95, COUNTER), 0, 1.2),
    ("CuttingBoard", (1.4, 6.8, COUNTER), 15, 1.3),
    ("HerbPot", (2.4, 7.2, COUNTER), 0, 1.2),
    ("HerbPot", (3.6, 7.2, COUNTER), 40, 1.2),
    ("Pot", (4.4, 6.9, COUNTER), 0, 1.0),
    ("Kettle", (5.2, 6.9, COUNTER), 160, 1.0),
    ("Jar", (-4.2, 7.2, SHELF1), 0, 1.3),
    ("Bottle", (-3.5, 7.2, SHELF1), 0, 1.3),
    ("Bottle", (-1.05, 7.1, SHELF1), 0, 1.3),
    ("JamJar", (-2.3, 7.2, SHELF1), 0, 1.3),
    ("Tin", (-0.8, 7.3, SHELF1), 0, 1.2),
    ("JamJar", (-4.2, 7.2, SHELF2), 0, 1.3),
    ("Jar", (-2.4, 7.2, SHELF2), 0, 1.3),
    ("Cup", (-1.5, 7.2, SHELF2), 0, 1.2),
    ("Bowl", (-0.95, 7.2, SHELF2), 0, 1.2),
    ("Clock", (5.8, 7.46, 3.9), 0, 1.3),
    ("Ladle", (-5.6, 7.46, 2.2), 0, 1.3),
    ("Ladle", (-5.95, 7.46, 2.25), 0, 1.3),
    ("Towel", (-3.6, 6.52, 0.92), 0, 1.2),
    # The floor: crates of vegetables, sacks, a basket holding the corn, a stool.
    ("Basket", (2.7, 4.4, 0), 30, 1.2),
    ("Crate", (-5.4, 5.0, 0), 10, 1.3),
    ("Onion", (-5.7, 4.9, 0.52), 0, 1.3),
    ("Onion", (-5.2, 5.15, 0.52), 50, 1.3),
    ("Potato", (-5.0, 4.8, 0.52), 20, 1.3),
    ("Cabbage", (-4.2, 4.3, 0), 0, 1.2),
    ("Sack", (5.9, 5.6, 0), 20, 1.2),
    ("Sack", (6.6, 4.5, 0), -30, 1.1),
    ("Stool", (3.0, 0.2, 0), 0, 1.2),
    # The dresser on the left wall (seen by turning left).
    ("PlateStack", (-7.0, 0.0, DRESSER), 0, 1.0),
    ("Bread", (-7.0, 2.3, DRESSER), 0, 1.2),
    ("Jar", (-7.2, 0.5, DRESSER1), 0, 1.3),
    ("Bottle", (-7.2, 2.4, DRESSER1), 0, 1.3),
    ("Cup", (-7.2, 1.0, DRESSER2), 0, 1.2),
    ("JamJar", (-7.2, 2.0, DRESSER2), 0, 1.3),
    ("Bowl", (-7.2, 0.2, DRESSER2), 0, 1.2),
]

# The market stall's surfaces (see stage1_models.market).
LOW, HIGH = 1.08, 1.71

MARKET = [
    ("Pineapple", (-2.05, 1.0, LOW), 0, FOOD_SCALE),
    ("Banana", (-1.25, 0.95, LOW), 20, 1.0),
    ("Mackerel", (-0.3, 0.9, LOW + 0.05), -10, FOOD_SCALE),
    ("Chicken", (0.65, 0.95, LOW + 0.05), 15, FOOD_SCALE),
    ("Carrot", (1.5, 0.9, LOW), -20, FOOD_SCALE),
    ("Grapes", (-1.75, 2.2, HIGH), 0, FOOD_SCALE),
    ("Broccoli", (-0.45, 2.2, HIGH), 0, FOOD_SCALE),
    ("Pear", (0.75, 2.2, HIGH), 0, FOOD_SCALE),
    ("Carrot", (1.85, 2.15, HIGH), 30, FOOD_SCALE),
    ("Corn", (1.3, -0.5, 0.42), -30, FOOD_SCALE),
    # On the counters, between the targets.
    ("Plate", (-0.3, 0.9, LOW), 0, 1.3),
    ("Plate", (0.65, 0.95, LOW), 0, 1.3),
    ("Onion", (-2.25, 0.55, LOW), 0, 1.4),
    ("Onion", (-1.6, 1.5, LOW), 40, 1.4),
    ("Potato", (-0.8, 1.45, LOW), 10, 1.4),
    ("Potato", (0.15, 1.5, LOW), 70, 1.4),
    ("Eggplant", (1.1, 1.5, LOW), 30, 1.4),
    ("Cabbage", (2.15, 1.3, LOW), 0, 1.2),
    ("Scales", (-0.8, 0.65, LOW), 0, 1.3),
    ("PriceSign", (-2.05, 0.55, LOW), 0, 1.2),
    ("PriceSign", (0.15, 0.5, LOW), 0, 1.2),
    ("PriceSign", (1.5, 0.5, LOW), 0, 1.2),
    ("Eggplant", (-1.15, 2.25, HIGH), -20, 1.4),
    ("Onion", (0.15, 2.25, HIGH), 0, 1.4),
    ("Potato", (1.35, 2.25, HIGH), 0, 1.4),
    ("JamJar", (2.3, 2.25, HIGH), 0, 1.3),
    # On the ground round the stall.
    ("Basket", (1.9, -0.6, 0), -30, 1.2),
    ("Crate", (-3.5, 0.2, 0), 10, 1.3),
    ("Onion", (-3.75, 0.1, 0.52), 0, 1.3),
    ("Potato", (-3.3, 0.3, 0.52), 30, 1.3),
    ("Crate", (-3.4, 1.4, 0), -5, 1.3),
    ("Cabbage", (-3.4, 1.4, 0.52), 0, 1.1),
    ("Crate", (3.3, 1.6, 0), 20, 1.3),
    ("Eggplant", (3.2, 1.6, 0.52), 60, 1.3),
    ("Sack", (3.2, -0.9, 0), 10, 1.2),
    ("Sack", (-2.8, -0.9, 0), -20, 1.2),
    ("Basket", (-1.6, -1.2, 0), 0, 1.2),
    ("Potato", (-1.6, -1.2, 0.3), 0, 1.3),
    ("Stool", (0.4, -1.2, 0), 0, 1.2),
    ("Bread", (5.2, -3.6, 1.0), 40, 1.3),
    ("Baguette", (4.6, -3.0, 1.0), 60, 1.3),
    ("Cabbage", (-5.5, -2.5, 1.0), 0, 1.2),
]

# The greengrocer's stand: three steps of crates (see stage1_models.stand); a crate's heap
# of fruit tops out this far above its step.
STEP1, STEP2, STEP3 = 0.45, 0.9, 1.35
ROW1, ROW2, ROW3 = 1.0, 1.8, 2.6
HEAP = 0.5
CRATE = 1.15
COLUMNS = (-2.5, -1.25, 0.0, 1.25, 2.5)
STAND_CRATES = (
    (ROW1, STEP1, ("BlueCrateLemons", "GreenCrateOnions", "IceTray", "RedCrateLemons", "RedCrateOnions")),
    (ROW2, STEP2, ("GreenCrateOnions", "GreenCratePotatoes", "BlueCrateLemons", "GreenCrateOranges", "BlueCrateOranges")),
    (ROW3, STEP3, ("RedCrateKiwis", "BlueCrateKiwis", "GreenCrateOnions", "RedCrateLemons", "RedCrateOnions")),
)

GREENGROCER = [
    # Targets, a colour at a time: each stands on a heap lighter or darker than itself by
    # more than 15 L*, and none stands right behind another (one per column of two rows).
    ("Apple", (-2.5, ROW1, STEP1 + HEAP), 20, FOOD_SCALE, {"ColorType": "Red"}),
    ("Tomato", (-1.25, ROW2, STEP2 + HEAP), 0, FOOD_SCALE, {"ColorType": "Red"}),
    ("Strawberry", (0.0, ROW3, STEP3 + HEAP), -10, FOOD_SCALE, {"ColorType": "Red"}),
    ("Broccoli", (2.5, ROW3, STEP3 + HEAP), 0, FOOD_SCALE, {"ColorType": "Green"}),
    ("Pear", (-2.5, ROW3, STEP3 + HEAP), 0, FOOD_SCALE, {"ColorType": "Green"}),
    ("Cucumber", (1.25, ROW1, STEP1 + HEAP), 15, FOOD_SCALE, {"ColorType": "Green"}),
    ("Blueberry", (1.25, ROW2, STEP2 + HEAP), 0, FOOD_SCALE, {"ColorType": "Blue"}),
    ("Mackerel", (0.0, ROW1 - 0.05, STEP1 + 0.3), -8, FOOD_SCALE, {"ColorType": "Blue"}),
    ("BlueGrapes", (2.5, ROW1, STEP1 + HEAP - 0.05), 10, FOOD_SCALE, {"ColorType": "Blue", "Name": "Grapes"}),
    ("Stand", (0, 0, 0), 0, 1.0),
] + [(crate, (x, row, step), 0, CRATE) for row, step, crates in STAND_CRATES for x, crate in zip(COLUMNS, crates)] + [
    # Price tags on the crates' fronts, clear of the fruit on top.
    ("PriceSign", (x + 0.33, row - 0.43, step - 0.06), 0, 1.0) for row, step in ((ROW1, STEP1), (ROW2, STEP2))
    for x in (-2.5, 0.0, 2.5)
] + [
    # The pavement: crates waiting to go up, sacks, baskets, pumpkins, the board, benches,
    # and flowers by the shop's door.
    ("GreenCratePotatoes", (-4.1, 0.6, 0), 8, CRATE),
    ("RedCrateOnions", (-4.2, 1.7, 0), -4, CRATE),
    ("BlueCrateOranges", (4.2, 0.8, 0), -10, CRATE),
    ("Sack", (-4.3, 2.8, 0), 10, 1.2),
    ("Sack", (4.3, 2.4, 0), -20, 1.2),
    ("Sack", (4.9, 1.6, 0), 30, 1.1),
    ("Basket", (2.9, -0.9, 0), 20, 1.2),
    ("Potato", (2.9, -0.9, 0.3), 0, 1.3),
    ("Basket", (-3.3, -0.9, 0), -10, 1.2),
    ("Onion", (-3.35, -0.9, 0.3), 30, 1.3),
    ("Pumpkin", (-1.9, -0.2, 0), 0, 1.3),
    ("Pumpkin", (-1.3, -0.5, 0), 40, 1.0),
    ("Pumpkin", (2.1, -0.3, 0), 15, 1.2),
    ("Pumpkin", (4.6, -0.2, 0), 70, 1.1),
    ("Chalkboard", (-3.7, -1.6, 0), 35, 1.3),
    ("Stool", (3.9, -0.4, 0), 0, 1.1),
    ("Scales", (3.9, -0.4, 0.64), -15, 1.2),
    ("FlowerTub", (-1.4, 10.5, 0), 0, 1.2),
    ("FlowerTub", (1.4, 10.5, 0), 0, 1.2),
    ("LampPost", (-6.0, -1.0, 0), 0, 1.0),
    ("LampPost", (6.0, -1.0, 0), 0, 1.0),
    ("Bench", (6.3, 1.0, 0), -90, 1.0),
    ("Basket", (6.2, 1.0, 0.48), -90, 1.0),
    ("Bench", (-6.3, 1.0, 0), 90, 1.0),
    ("Bread", (-6.3, 0.6, 0.48), 80, 1.1),
    ("Baguette", (-6.3, 1.4, 0.48), 70, 1.0),
    ("Crate", (-5.0, -2.6, 0), 25, 1.2),
    ("Crate", (-5.0, -2.6, 0.48), 15, 1.2),
    ("Sack", (5.2, -2.6, 0), 0, 1.2),
]

# The picnic: two blankets on the lawn (see stage1_models.blanket), a low table.
RUG = 0.02
PLATE_TOP = 0.06
TABLE_TOP = 0.55

PICNIC = [
    # Seven pairs (ObjectId): one of each pair on the red blanket or near it, its twin on the
    # blue one or across the lawn. Light foods lie on the dark blankets; the apples and the
    # watermelon on white plates or the grass.
    ("Apple", (1.15, 1.55, RUG + PLATE_TOP), 20, FOOD_SCALE, {"ObjectId": 1}),
    ("Apple", (-3.5, 3.15, TABLE_TOP + PLATE_TOP), -10, FOOD_SCALE, {"ObjectId": 1}),
    ("Banana", (-2.4, 0.75, RUG), 10, 1.1, {"ObjectId": 2}),
    ("Banana", (2.7, 2.55, RUG), -30, 1.1, {"ObjectId": 2}),
    ("Corn", (-1.0, 1.85, RUG), 25, FOOD_SCALE, {"ObjectId": 3}),
    ("Corn", (2.45, 1.3, RUG), -15, FOOD_SCALE, {"ObjectId": 3}),
    ("Cheese", (-1.55, 0.55, RUG), 15, 1.1, {"ObjectId": 4}),
    ("Cheese", (1.3, 2.65, RUG), -40, 1.1, {"ObjectId": 4}),
    ("Pineapple", (-2.1, 1.95, RUG), 0, FOOD_SCALE, {"ObjectId": 5}),
    ("Pineapple", (-3.1, 3.3, TABLE_TOP), 0, FOOD_SCALE, {"ObjectId": 5}),
    ("Egg", (-0.75, 0.75, RUG), 0, 1.1, {"ObjectId": 6}),
    ("Egg", (0.15, -0.3, 0), 0, 1.1, {"ObjectId": 6}),
    ("Watermelon", (1.95, 1.95, RUG + PLATE_TOP), -15, 1.1, {"ObjectId": 7}),
    ("Watermelon", (-1.5, 3.45, 0), 20, 1.1, {"ObjectId": 7}),
    # The blankets and what is spread on them.
    ("BlanketRed", (-1.7, 1.2, 0), 0, 1.0),
    ("BlanketBlue", (1.85, 2.0, 0), 6, 1.0),
    ("Plate", (1.15, 1.55, RUG), 0, 1.3),
    ("Plate", (1.95, 1.95, RUG), 0, 1.5),
    ("Plate", (-1.6, 1.5, RUG), 0, 1.2),
    ("Plate", (2.75, 1.9, RUG), 0, 1.2),
    ("Cup", (-2.0, 1.45, RUG), 30, 1.2),
    ("Cup", (-0.6, 1.35, RUG), -20, 1.2),
    ("Cup", (2.2, 2.7, RUG), 60, 1.2),
    ("PicnicBasket", (-0.25, 2.6, 0), -15, 1.2),
    ("Thermos", (-2.85, 0.45, RUG), 0, 1.2),
    ("JuiceBox", (0.8, 2.3, RUG), 20, 1.3),
    ("JuiceBox", (-1.25, 0.3, RUG), -30, 1.3),
    ("Kimbap", (-1.6, 1.5, RUG + PLATE_TOP - 0.04), 0, 1.1),
    ("Kimbap", (2.75, 1.9, RUG + PLATE_TOP - 0.04), 30, 1.0),
    ("Bowl", (1.0, 1.0, RUG), 0, 1.3),
    ("Book", (3.0, 1.2, RUG), 25, 1.2),
    ("Bread", (0.55, 2.9, RUG), 60, 1.1),
    # The lawn round the blankets.
    ("PicnicTable", (-3.3, 3.2, 0), 10, 1.0),
    ("Plate", (-3.5, 3.15, TABLE_TOP), 0, 1.2),
    ("Bottle", (-3.8, 3.4, TABLE_TOP), 0, 1.3),
    ("Parasol", (-2.6, 4.2, 0), 0, 1.0),
    ("BeachBall", (3.6, 0.0, 0), 0, 1.2),
    ("BeachBall", (-4.3, 0.9, 0), 40, 0.9),
    ("Shoes", (0.3, 0.55, 0), -20, 1.2),
    ("Shoes", (3.65, 3.2, 0), 30, 1.2),
    ("Kite", (1.6, 4.3, 0), 30, 1.3),
    ("Frisbee", (-3.6, -0.2, 0), 0, 1.0),
    ("SunHat", (3.3, 2.0, 0), 0, 1.0),
    ("Flowers", (-2.6, -1.2, 0), 0, 1.2),
    ("Flowers", (2.3, -1.0, 0), 40, 1.2),
    ("Flowers", (4.4, 1.2, 0), 10, 1.1),
    ("Flowers", (-4.8, 2.0, 0), 70, 1.1),
    ("Flowers", (0.9, 4.9, 0), 0, 1.2),
    # Beyond the camera's orbit: bushes, benches and lamps along the path.
    ("Bush", (-7.5, 6.5, 0), 0, 1.2),
    ("Bush", (4.5, -6.5, 0), 40, 1.1),
    ("Bush", (-8.0, -2.5, 0), 10, 1.0),
    ("Bush", (6.5, -5.0, 0), 70, 1.0),
    ("Bench", (0.0, 10.9, 0), 180, 1.2),
    ("Bench", (-6.3, 9.0, 0), 145, 1.2),
    ("LampPost", (-3.4, 10.4, 0), 0, 1.0),
    ("LampPost", (3.4, 10.3, 0), 0, 1.0),
]

# The pantry (see stage1_models.pantry): the counter's top, its two shelves, the side walls'
# shelves, and where the props that open stand along the back wall.
WORKTOP, BACK1, BACK2 = 1.0, 1.935, 2.735
SIDE1, SIDE2, SIDE3 = 1.335, 2.035, 2.735
FRIDGE, BREAD_BIN, CUPBOARD = (2.85, 6.0, 0), (0.9, 5.92, WORKTOP), (-3.1, 5.95, 0)

PANTRY = [
    # Targets: five inside the props (the fridge, the cupboard and the bread bin) and four in
    # the open, on the table (the carrot on the pale cutting board) and the counter.
    # Each sits at the back of its prop: its tap box, wider than itself, must stay behind the
    # closed door, or a tap on the door would land on the box and never open the prop.
    ("Milk", (FRIDGE[0] + 0.15, 6.15, 0.12), -10, 1.0, {"InsideOf": "Fridge"}),
    ("Cheese", (FRIDGE[0] - 0.1, 6.08, 0.915), 20, 0.9, {"InsideOf": "Fridge"}),
    ("Rice", (CUPBOARD[0] + 0.1, 6.08, 0.1), 0, 1.0, {"InsideOf": "PantryCupboard"}),
    ("Egg", (CUPBOARD[0] - 0.2, 6.14, 0.8), 0, 0.8, {"InsideOf": "PantryCupboard"}),
    ("BreadLoaf", (BREAD_BIN[0], 6.05, BREAD_BIN[2] + 0.04), 0, 0.8, {"InsideOf": "BreadBin", "Name": "Bread"}),
    ("Mackerel", (0.55, 2.3, TABLE + 0.06), -15, 1.1),
    ("Chicken", (-0.65, 2.55, TABLE + 0.06), 20, 1.1),
    ("Carrot", (-0.1, 1.95, TABLE + 0.05), 10, FOOD_SCALE),
    ("Apple", (-1.2, 6.0, WORKTOP + 0.06), 0, 1.1),
    # The props that open.
    ("Fridge", FRIDGE, 0, 1.0, {"Interactive": True}),
    ("BreadBin", BREAD_BIN, 0, 1.0, {"Interactive": True}),
    ("PantryCupboard", CUPBOARD, 0, 1.0, {"Interactive": True}),
    # The table in the middle and what is on it.
    ("Table", (0, 2.4, 0), 0, 1.0),
    # Stools, not chairs: their low seats leave the props' bottom shelves in sight.
    ("Stool", (-1.75, 2.3, 0), 0, 1.1),
    ("Stool", (1.75, 2.5, 0), 30, 1.1),
    ("Plate", (0.55, 2.3, TABLE), 0, 1.4),
    ("Plate", (-0.65, 2.55, TABLE), 0, 1.2),
    ("CuttingBoard", (-0.1, 1.95, TABLE), 10, 1.2),
    ("Kettle", (1.45, 2.75, TABLE), 200, 1.0),
    ("Bowl", (-1.4, 2.1, TABLE), 0, 1.2),
    ("Lamp", (0, 2.4, 3.2), 0, 1.0),
    # The counter and its shelves.
    ("Plate", (-1.2, 6.0, WORKTOP), 0, 1.1),
    ("Jar", (-0.4, 6.15, WORKTOP), 0, 1.3),
    ("JamJar", (0.1, 6.1, WORKTOP), 0, 1.3),
    ("Tin", (1.7, 6.0, WORKTOP), 0, 1.2),
    ("CerealBox", (-1.3, 6.3, BACK1), 0, 1.0),
    ("Jar", (-0.5, 6.3, BACK1), 0, 1.3),
    ("Bottle", (0.3, 6.3, BACK1), 0, 1.3),
    ("OatBox", (1.2, 6.3, BACK1), 0, 1.0),
    ("Tin", (-1.0, 6.3, BACK2), 0, 1.2),
    ("JamJar", (0.0, 6.3, BACK2), 0, 1.3),
    ("Tin", (0.9, 6.3, BACK2), 0, 1.2),
    # The side walls' shelves of stores (seen by turning).
    ("Jar", (-4.75, 0.6, SIDE1), 90, 1.3),
    ("OatBox", (-4.75, 1.6, SIDE1), 90, 1.0),
    ("Tin", (-4.75, 3.0, SIDE2), 0, 1.2),
    ("CerealBox", (-4.75, 2.0, SIDE2), 90, 1.0),
    ("Bottle", (-4.75, 1.0, SIDE3), 0, 1.3),
    ("JamJar", (4.75, 0.8, SIDE1), 0, 1.3),
    ("CerealBox", (4.75, 2.6, SIDE1), -90, 1.0),
    ("Jar", (4.75, 1.6, SIDE2), 0, 1.3),
    ("OatBox", (4.75, 3.2, SIDE3), -90, 1.0),
    ("Bottle", (4.75, 0.5, SIDE3), 0, 1.3),
    # The wall behind the start view: its shelf, a clock, ladles on hooks.
    ("Jar", (-3.3, -3.25, 1.535), 180, 1.3),
    ("CerealBox", (-2.5, -3.25, 1.535), 180, 1.0),
    ("Tin", (-1.6, -3.25, 1.535), 0, 1.2),
    ("JamJar", (-2.9, -3.25, 2.285), 0, 1.3),
    ("Bottle", (-1.9, -3.25, 2.285), 0, 1.3),
    ("Clock", (-0.2, -3.42, 3.1), 180, 1.3),
    ("Ladle", (2.7, -3.42, 1.6), 180, 1.3),
    ("Ladle", (3.0, -3.42, 1.65), 180, 1.3),
    # The floor: crates of onions and potatoes, sacks, a basket, a stool.
    ("Crate", (-1.3, 4.4, 0), 8, 1.3),
    ("Onion", (-1.65, 4.5, 0.52), 0, 1.3),
    ("Onion", (-0.95, 4.55, 0.52), 40, 1.3),
    ("Crate", (1.45, 4.5, 0), -10, 1.3),
    ("Potato", (1.25, 4.45, 0.52), 20, 1.3),
    ("Potato", (1.7, 4.6, 0.52), 70, 1.3),
    ("Sack", (-4.2, 4.8, 0), 20, 1.2),
    ("Sack", (4.2, 4.9, 0), -20, 1.2),
    ("Sack", (-4.1, -1.8, 0), 0, 1.1),
    ("Basket", (3.9, -1.5, 0), 0, 1.2),
    ("Potato", (3.9, -1.5, 0.3), 0, 1.3),
    ("Stool", (-3.0, 0.5, 0), 0, 1.1),
]

# The in-level window covers a column on each side (and a palette column left of the right
# one in a colour level), so a start view's targets keep to the band between them: the
# cameras of 1-4 and 1-5 look a little right of the middle of what they show.
LEVELS = {
    "GameLevel01-01": dict(
        place="Kitchen", layout=KITCHEN, mode="Normal", time=90,
        camera=dict(target=(0, 2.2, 1.6), pitch=10, heading=0, distance=5.4, fov=40, zoom=(2.0, 5.6), pitch_limits=(2, 45),
                    background="#F5EBD7"),
        sun=dict(pitch=50, heading=35, intensity=0.8)),
    "GameLevel01-02": dict(
        place="Market", layout=MARKET, mode="Silhouette", time=90,
        camera=dict(target=(0, 1.2, 1.3), pitch=14, heading=0, distance=6.4, fov=40, zoom=(2.0, 7.5), pitch_limits=(2, 60),
                    background="#8FD0F0"),
        sun=dict(pitch=50, heading=35, intensity=0.8)),
    "GameLevel01-03": dict(
        place="Pantry", layout=PANTRY, mode="Interactive", time=100,
        camera=dict(target=(0, 1.6, 1.3), pitch=14, heading=0, distance=4.4, fov=40, zoom=(2.0, 4.4), pitch_limits=(2, 45),
                    background="#F5EBD7"),
        sun=dict(pitch=50, heading=35, intensity=0.8)),
    "GameLevel01-04": dict(
        place="Greengrocer", layout=GREENGROCER, mode="ColorPalette", time=100,
        camera=dict(target=(1.0, 1.7, 1.6), pitch=15, heading=0, distance=8.8, fov=40, zoom=(2.5, 8.8), pitch_limits=(2, 50),
                    background="#8FD0F0"),
        sun=dict(pitch=50, heading=35, intensity=0.8)),
    "GameLevel01-05": dict(
        place="Park", layout=PICNIC, mode="Match", time=120,
        camera=dict(target=(0.1, 1.8, 0.4), pitch=27, heading=0, distance=7.6, fov=40, zoom=(2.5, 8.0), pitch_limits=(10, 65),
                    background="#8FD0F0"),
        sun=dict(pitch=50, heading=35, intensity=0.8)),
}
