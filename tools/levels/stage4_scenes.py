"""Stage 4's level layouts: the dinosaur valley (4-1), a riverside a sauropod patrols (4-2), a
cave of fossils at sunset (4-3), a dig site of chests and tents (4-4) and the valley at two
times of day (4-5). Built into Blender scenes by make_scenes.py with level_kit.build; see
level_kit for what a layout entry and a level's plan may hold."""
import stage4_models as MODELS  # noqa: F401  (the stage's builders: TARGETS, CLUTTER, PROPS, PLACES)

ITEM_KEYS = {"Tyrannosaurus": 401, "Triceratops": 402, "Brachiosaurus": 403, "Stegosaurus": 404, "DinosaurEgg": 405,
             "Fossil": 406, "Volcano": 407, "Fern": 408, "Pterosaur": 409, "Ankylosaurus": 410, "Footprint": 411,
             "Amber": 412, "Tooth": 413, "Skull": 414, "Shell": 415, "Brush": 416, "Pickaxe": 417}

# Finds are drawn larger than life: a child spots an egg or a tooth from across the valley.
FIND_SCALE = 1.4

# (model, (x, y, z), heading in degrees, scale[, properties]); targets are the models named in ITEM_KEYS.
VALLEY = [
    # Targets, in the order of the slot list.
    ("Tyrannosaurus", (-5.2, 4.5, 0), 20, 0.95),
    ("Triceratops", (3.2, 1.5, 0), 195, 0.9),
    ("Brachiosaurus", (6.5, 9.5, 0), 160, 1.0),
    ("Stegosaurus", (-1.2, 9.0, 0), -15, 0.85),
    ("DinosaurEgg", (5.0, 0.2, 0.1), 0, FIND_SCALE),
    ("DinosaurEgg", (-3.0, 0.6, 0.1), 30, FIND_SCALE),
    ("Volcano", (-11, 30, 0), 0, 1.45),
    ("Fern", (1.0, 5.6, 0), 0, 1.5),
    # Nests under the eggs, rocks and plants round the clearing.
    ("Nest", (5.0, 0.2, 0), 0, 1.2),
    ("Nest", (-3.0, 0.6, 0), 40, 1.2),
    ("RockLarge", (-8.8, 7.0, 0), 20, 1.2),
    ("RockLarge", (9.5, 3.0, 0), -30, 1.0),
    ("RockSmall", (-0.6, 1.6, 0), 10, 1.0),
    ("RockSmall", (7.6, -0.8, 0), 60, 1.1),
    ("RockSmall", (-6.5, -0.5, 0), 0, 0.9),
    ("RockFlat", (1.8, -1.2, 0), 15, 0.9),
    ("Boulders", (-9.5, 1.5, 0), 0, 1.2),
    ("Boulders", (11.0, 8.0, 0), 90, 1.4),
    ("Palm", (-8.6, 9.5, 0), 0, 1.3),
    ("Palm", (-3.6, 12.5, 0), 60, 1.2),
    ("Palm", (2.6, 12.0, 0), 120, 1.35),
    ("Palm", (10.5, 12.5, 0), 200, 1.2),
    ("Palm", (-12.0, 4.5, 0), 30, 1.25),
    ("Palm", (12.5, -1.5, 0), 250, 1.2),
    ("Cycad", (-3.2, 6.8, 0), 0, 1.0),
    ("Cycad", (3.8, 6.2, 0), 30, 0.9),
    ("Cycad", (8.8, 5.8, 0), 10, 1.0),
    ("Cycad", (-10.5, -3.5, 0), 50, 1.1),
    ("Conifer", (-10.5, 12.0, 0), 0, 1.4),
    ("Conifer", (14.0, 10.0, 0), 0, 1.5),
    ("Conifer", (-13.5, -6.0, 0), 0, 1.3),
    ("Bush", (-6.0, 1.8, 0), 0, 1.0),
    ("Bush", (0.8, 3.2, 0), 40, 0.8),
    ("Bush", (8.2, 1.2, 0), 80, 0.9),
    ("Bush", (-0.6, -1.8, 0), 0, 0.8),
    ("Reeds", (0.5, 10.2, 0), 0, 1.0),
    ("Reeds", (8.5, 10.0, 0), 40, 1.1),
    ("LilyPads", (3.0, 13.5, 0.05), 0, 1.2),
    ("LilyPads", (7.5, 14.5, 0.05), 50, 1.0),
    ("Flowers", (-4.6, -1.0, 0), 0, 1.0),
    ("Flowers", (3.0, -1.6, 0), 40, 1.0),
    ("Log", (-1.5, 4.0, 0), 70, 0.9),
    ("Stump", (6.0, 4.5, 0), 0, 1.0),
    # Behind the start view: a turn round shows the valley too.
    ("Palm", (-4.0, -12.0, 0), 0, 1.3),
    ("Palm", (5.0, -13.0, 0), 90, 1.2),
    ("Conifer", (0.0, -15.0, 0), 0, 1.5),
    ("Boulders", (-8.0, -9.5, 0), 0, 1.3),
    ("Bush", (9.0, -8.0, 0), 0, 1.2),
]

LEVELS = {
    "GameLevel04-01": dict(
        place="Valley", layout=VALLEY, mode="Normal", time=90,
        camera=dict(target=(0, 4.0, 2.2), pitch=12, heading=0, distance=14.5, fov=40, zoom=(6.0, 16.0), pitch_limits=(4, 40),
                    background="#8FD0F0"),
        sun=dict(pitch=50, heading=35, intensity=0.8)),
}

# The cave's ledges: flat rocks that finds lie on (see stage4_models.rock).
LEDGE = 0.42

CAVE = [
    ("Fossil", (-2.3, 6.6, LEDGE), 15, FIND_SCALE),
    ("Fossil", (2.9, 1.4, 0), -30, 1.2),
    ("DinosaurEgg", (1.6, 7.6, 0.1), 0, FIND_SCALE),
    ("Footprint", (-0.9, 1.2, 0), 80, 1.3),
    ("Amber", (3.0, 6.2, LEDGE), 20, FIND_SCALE),
    ("Tooth", (-4.4, 3.4, 0), 10, FIND_SCALE),
    ("Skull", (-0.6, 3.8, 0), -15, 1.3),
    ("Shell", (-4.0, 8.8, LEDGE), 10, FIND_SCALE),
    ("Fern", (4.6, 9.2, 0), 0, 1.3),
    # Ledges and rocks.
    ("RockFlat", (-2.3, 6.6, 0), 0, 1.1),
    ("RockFlat", (3.0, 6.2, 0), 40, 1.0),
    ("RockFlat", (-4.0, 8.8, 0), -20, 1.0),
    ("Nest", (1.6, 7.6, 0), 0, 1.2),
    ("RockLarge", (-7.5, 5.0, 0), 0, 1.5),
    ("RockLarge", (8.0, 4.5, 0), 30, 1.4),
    ("RockLarge", (-6.5, -4.0, 0), 60, 1.5),
    ("RockLarge", (6.5, -5.0, 0), 10, 1.4),
    ("RockSmall", (4.4, 2.4, 0), 0, 1.0),
    ("RockSmall", (-2.8, 2.6, 0), 40, 0.9),
    ("RockSmall", (5.8, 6.0, 0), 80, 1.1),
    ("RockSmall", (-5.8, 7.5, 0), 10, 1.0),
    ("RockSmall", (0.0, 10.2, 0), 50, 1.2),
    ("RockSmall", (-1.5, -2.5, 0), 0, 1.0),
    ("Boulders", (-9.0, 1.0, 0), 0, 1.5),
    ("Boulders", (9.5, -1.0, 0), 90, 1.5),
    # Stalagmites rising from the floor, stalactites hanging from the ceiling.
    ("Stalagmite", (-5.8, 4.8, 0), 0, 1.1),
    ("Stalagmite", (-3.4, 10.4, 0), 30, 1.3),
    ("Stalagmite", (4.0, 10.6, 0), 10, 1.2),
    ("Stalagmite", (7.2, 7.6, 0), 50, 1.4),
    ("Stalagmite", (3.4, 4.0, 0), 20, 0.7),
    ("Stalagmite", (-8.0, -1.5, 0), 0, 1.5),
    ("Stalagmite", (8.4, 1.5, 0), 70, 1.3),
    ("Stalagmite", (-3.5, -6.5, 0), 0, 1.4),
    ("Stalagmite", (3.5, -7.0, 0), 40, 1.2),
    ("Stalagmite", (0.2, -8.5, 0), 10, 1.6),
    ("Stalactite", (-2.0, 3.0, 8.6), 0, 1.3),
    ("Stalactite", (2.5, 5.0, 8.6), 30, 1.1),
    ("Stalactite", (-4.5, 6.5, 7.4), 60, 1.2),
    ("Stalactite", (4.5, 2.0, 7.4), 0, 1.2),
    ("Stalactite", (0.0, 7.0, 8.6), 20, 1.0),
    ("Stalactite", (-1.0, -3.0, 8.6), 0, 1.3),
    ("Stalactite", (3.0, -2.0, 8.6), 40, 1.1),
    ("Crystals", (-6.5, 2.5, 0), 0, 1.3),
    ("Crystals", (6.8, 3.2, 0), 40, 1.2),
    ("Crystals", (-1.2, 9.6, 0), 20, 1.0),
    ("Crystals", (-4.5, -8.0, 0), 0, 1.4),
    ("Crystals", (5.0, -8.0, 0), 30, 1.3),
    # Bones, none of them a skull, a tooth or a coiled shell.
    ("Bone", (1.6, 3.0, 0), 30, 1.2),
    ("Bone", (3.6, 4.6, 0), -60, 1.1),
    ("Bone", (-5.2, 1.2, 0), 80, 1.2),
    ("Bone", (1.0, -1.5, 0), 10, 1.0),
    ("Ribs", (-3.8, 5.6, 0), 20, 1.2),
    ("Ribs", (5.5, 8.2, 0), -30, 1.1),
    ("Ribs", (0.0, -5.5, 0), 90, 1.3),
    ("WallTorch", (-9.0, 3.5, 1.2), 0, 1.2),
    ("WallTorch", (9.2, 3.0, 1.2), 0, 1.2),
    ("WallTorch", (-6.0, -8.5, 1.2), 0, 1.2),
    ("WallTorch", (6.0, -8.8, 1.2), 0, 1.2),
]

LEVELS["GameLevel04-03"] = dict(
    place="Cave", layout=CAVE, mode="Silhouette", time=110,
    camera=dict(target=(0, 4.0, 1.4), pitch=16, heading=0, distance=9.5, fov=40, zoom=(3.5, 10.0), pitch_limits=(4, 40),
                background="#E58A8E"),
    sun=dict(pitch=30, heading=20, intensity=0.9, colour="#FFD8B0"))

# The valley at two times of day: the left picture by day, the right one at sunset. A
# difference stands in one picture only (Screen 0 left, 1 right); everything else in both.
LEFT, RIGHT = {"Screen": 0}, {"Screen": 1}

VALLEY_TWO_TIMES = [
    ("Tyrannosaurus", (-3.4, 7.5, 0), 20, 0.8, RIGHT),
    ("Triceratops", (3.0, 4.8, 0), 195, 0.75, LEFT),
    ("Brachiosaurus", (5.2, 13.5, 0), 160, 0.9, RIGHT),
    ("Stegosaurus", (-0.8, 11.5, 0), -10, 0.75, RIGHT),
    ("Pterosaur", (1.2, 10.0, 5.6), 200, 1.3, RIGHT),
    ("Ankylosaurus", (-1.0, 3.0, 0), 15, 0.7, LEFT),
    ("DinosaurEgg", (1.4, 1.2, 0.1), 0, FIND_SCALE, RIGHT),
    ("Volcano", (-7, 30, 0), 0, 1.2, RIGHT),
    ("Fern", (2.6, 8.2, 0), 0, 1.4, LEFT),
    ("SkyDay", (0, 0, 0), 0, 1.0, LEFT),
    ("SkySunset", (0, 0, 0), 0, 1.0, RIGHT),
    # In both pictures.
    ("Nest", (1.4, 1.2, 0), 0, 1.2),
    ("Nest", (-4.2, 4.6, 0), 50, 1.1),
    ("RockLarge", (-6.5, 8.5, 0), 20, 1.1),
    ("RockLarge", (6.8, 5.0, 0), -30, 1.0),
    ("RockSmall", (-3.4, 2.2, 0), 10, 0.9),
    ("RockSmall", (4.4, 1.8, 0), 60, 1.0),
    ("RockSmall", (-5.0, 0.8, 0), 0, 0.9),
    ("RockSmall", (0.2, 7.0, 0), 30, 0.8),
    ("RockFlat", (2.6, -0.6, 0), 15, 0.9),
    ("RockFlat", (-2.2, 9.8, 0), 60, 0.8),
    ("Boulders", (-7.5, 3.5, 0), 0, 1.1),
    ("Boulders", (8.5, 10.0, 0), 90, 1.2),
    ("Palm", (-6.2, 12.5, 0), 0, 1.2),
    ("Palm", (2.4, 15.0, 0), 120, 1.3),
    ("Palm", (9.5, 14.0, 0), 200, 1.1),
    ("Palm", (-9.0, 7.0, 0), 30, 1.2),
    ("Cycad", (-2.2, 6.4, 0), 0, 0.9),
    ("Cycad", (4.6, 9.6, 0), 30, 0.9),
    ("Cycad", (6.5, 2.6, 0), 10, 0.9),
    ("Cycad", (-4.8, 10.8, 0), 70, 0.8),
    ("Conifer", (-10.0, 14.0, 0), 0, 1.4),
    ("Conifer", (12.0, 12.0, 0), 0, 1.4),
    ("Conifer", (-11.0, 0.0, 0), 0, 1.2),
    ("Conifer", (11.0, 1.0, 0), 0, 1.3),
    ("Bush", (-4.8, 5.2, 0), 0, 0.9),
    ("Bush", (0.4, 4.6, 0), 40, 0.7),
    ("Bush", (5.6, 7.2, 0), 80, 0.8),
    ("Bush", (-1.2, -0.4, 0), 0, 0.7),
    ("Reeds", (0.6, 12.8, 0), 0, 1.0),
    ("Reeds", (7.2, 12.4, 0), 40, 1.0),
    ("LilyPads", (3.6, 14.2, 0.05), 0, 1.1),
    ("Flowers", (-3.0, 0.2, 0), 0, 1.0),
    ("Flowers", (4.0, 3.6, 0), 40, 1.0),
    ("Log", (-0.6, 8.8, 0), 70, 0.8),
    ("Stump", (-6.0, 6.0, 0), 0, 0.9),
    ("Stump", (7.5, 7.8, 0), 0, 0.8),
    # Behind the start view.
    ("Palm", (-3.5, -11.0, 0), 0, 1.2),
    ("Conifer", (2.0, -13.0, 0), 0, 1.4),
    ("Boulders", (7.0, -9.0, 0), 0, 1.2),
    ("Bush", (-8.0, -7.0, 0), 0, 1.1),
]

LEVELS["GameLevel04-05"] = dict(
    place="ValleyGround", layout=VALLEY_TWO_TIMES, mode="DualScreen", time=120, offset=400.0,
    camera=dict(target=(0.5, 6.0, 2.4), pitch=12, heading=0, distance=16.0, fov=42, zoom=(7.0, 17.0), pitch_limits=(4, 40),
                background="#8FD0F0"),
    sun=dict(pitch=45, heading=30, intensity=0.8))

# A chest's bed of straw (see stage4_models.chest) and the work tables' tops.
BED, TABLE_TOP = 0.3, 0.94

DIG_SITE = [
    # Targets: half of them in the chests and tents, which open when tapped. A find in a
    # tent lies just inside its door.
    ("Fossil", (0.2, 4.4, 0), -10, 1.2),
    ("DinosaurEgg", (-4.3, 6.7, 0), 0, 1.1, {"InsideOf": "Tent1"}),
    ("Amber", (-2.6, 1.2, BED), 0, 0.75, {"InsideOf": "Chest1"}),
    ("Tooth", (0.6, 0.0, BED), 0, 0.55, {"InsideOf": "Chest2"}),
    ("Skull", (4.6, 8.4, 0), 0, 0.7, {"InsideOf": "Tent2"}),
    ("Brush", (3.0, 2.6, BED), 10, 0.85, {"InsideOf": "Chest3"}),
    ("Pickaxe", (-2.3, 5.9, 0), 30, 1.1),
    ("Footprint", (-1.6, 2.9, 0), 70, 1.0),
    ("Shell", (2.2, 5.9, TABLE_TOP), 0, 1.0),
    ("Fern", (-0.6, 9.4, 0), 0, 1.3),
    # The props that open.
    ("Chest", (-2.6, 1.2, 0), 10, 1.0, {"Interactive": True, "Name": "Chest1"}),
    ("Chest", (0.6, 0.0, 0), -5, 1.0, {"Interactive": True, "Name": "Chest2"}),
    ("Chest", (3.0, 2.6, 0), -15, 1.0, {"Interactive": True, "Name": "Chest3"}),
    ("DigTent", (-4.4, 7.4, 0), 8, 1.0, {"Interactive": True, "Name": "Tent1"}),
    ("DigTent", (4.6, 9.1, 0), -8, 1.0, {"Interactive": True, "Name": "Tent2"}),
    # The dig: ropes round the pit, tools, buckets and sieves.
    ("RopePost", (-3.7, 0.0, 0), 90, 1.0),
    ("RopePost", (-3.7, 1.5, 0), 90, 1.0),
    ("RopePost", (-3.7, 3.0, 0), 90, 1.0),
    ("RopePost", (3.5, 5.0, 0), -90, 1.0),
    ("RopePost", (3.5, 3.5, 0), -90, 1.0),
    ("RopePost", (-2.0, 5.0, 0), 0, 1.0),
    ("RopePost", (-0.5, 5.0, 0), 0, 1.0),
    ("RopePost", (1.0, 5.0, 0), 0, 1.0),
    ("Bucket", (-0.9, 1.4, 0), 0, 1.0),
    ("Bucket", (2.0, 1.4, 0), 40, 0.9),
    ("Bucket", (-6.0, 3.8, 0), 10, 1.0),
    ("Sieve", (0.9, 2.6, 0), 0, 1.0),
    ("Sieve", (-4.6, 4.6, 0), 0, 0.9),
    ("Sieve", (3.0, 6.4, TABLE_TOP), 0, 0.6),
    ("WorkTable", (2.2, 6.2, 0), 0, 1.0),
    ("WorkTable", (-7.0, 9.5, 0), 80, 1.0),
    ("Canopy", (2.2, 6.2, 0), 0, 1.1),
    ("Lantern", (1.4, 6.4, TABLE_TOP), 0, 1.0),
    ("Lantern", (-7.0, 9.0, TABLE_TOP), 0, 1.0),
    ("Crate", (6.0, 1.5, 0), 20, 1.0),
    ("Crate", (6.2, 2.5, 0), -10, 0.9),
    ("Crate", (6.1, 2.0, 0.6), 40, 0.8),
    ("Crate", (-6.5, 1.0, 0), 0, 1.0),
    ("Crate", (-1.5, 9.5, 0), 30, 1.0),
    ("Wheelbarrow", (-1.0, 7.2, 0), 20, 1.0),
    ("Wheelbarrow", (7.5, 7.0, 0), -60, 1.0),
    ("Sandbags", (1.0, 10.2, 0), 0, 1.0),
    ("Sandbags", (-7.8, 5.5, 0), 70, 1.0),
    ("Sign", (-2.6, -0.8, 0), 15, 1.0),
    ("Flag", (-3.5, 4.6, 0), 0, 1.0),
    ("Flag", (3.5, 0.4, 0), 0, 1.0),
    ("Flag", (0.8, 11.0, 0), 0, 1.2),
    ("RockSmall", (5.2, 5.0, 0), 0, 0.8),
    ("RockSmall", (-4.4, -0.6, 0), 40, 0.7),
    ("RockSmall", (7.8, 3.6, 0), 10, 0.9),
    ("RockLarge", (-9.0, 2.5, 0), 0, 1.2),
    ("RockLarge", (9.5, 5.0, 0), 40, 1.3),
    ("Boulders", (-3.5, 11.5, 0), 0, 1.4),
    ("Boulders", (6.5, 11.0, 0), 60, 1.3),
    ("Bone", (-1.0, 3.9, 0), 40, 0.9),
    ("Cycad", (8.6, 9.5, 0), 0, 1.0),
    ("Cycad", (-9.0, 8.0, 0), 30, 1.0),
    # Behind the start view.
    ("Crate", (-3.0, -7.0, 0), 0, 1.0),
    ("Canopy", (3.0, -7.5, 0), 0, 1.1),
    ("Wheelbarrow", (-6.0, -5.0, 0), 40, 1.0),
    ("Palm", (0.0, -11.0, 0), 0, 1.2),
]

LEVELS["GameLevel04-04"] = dict(
    place="DigSite", layout=DIG_SITE, mode="Interactive", time=120,
    camera=dict(target=(-0.3, 4.2, 1.0), pitch=26, heading=0, distance=11.5, fov=40, zoom=(4.0, 12.5), pitch_limits=(8, 55),
                background="#8FD0F0"),
    sun=dict(pitch=50, heading=35, intensity=0.8))
