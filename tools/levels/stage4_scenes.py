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
