"""Stage 5's level layouts (space): the station's window (5-1). Built into Blender scenes by
make_scenes.py with level_kit.build; see level_kit for what a layout entry and a level's plan
may hold."""
import stage5_models as MODELS  # noqa: F401  (the stage's builders: TARGETS, CLUTTER, PLACES)

ITEM_KEYS = {"Sun": 501, "Earth": 502, "Moon": 503, "Mars": 504, "Jupiter": 505, "Saturn": 506, "Rocket": 507,
             "Astronaut": 508, "Comet": 509, "Alien": 510, "Satellite": 511, "Neptune": 512, "Uranus": 513,
             "Helmet": 514, "Glove": 515, "Boot": 516, "Telescope": 517, "Rover": 518, "Flag": 519, "Crater": 520,
             "SunRed": 501, "MoonBlue": 503}

# The station's back wall and its window (see stage5_models.station).
WALL = 7.0

# (model, (x, y, z), heading in degrees, scale[, properties]); targets are the models named in ITEM_KEYS.
STATION = [
    # Targets, in the order of the slot list: the sky's bodies float beyond the window.
    ("Sun", (-4.0, 12.5, 2.7), 0, 1.5),
    ("Earth", (2.3, 11.0, 1.2), 0, 1.5),
    ("Moon", (4.3, 11.5, 3.4), 15, 1.1),
    ("Mars", (-3.1, 11.0, 1.0), 0, 1.0),
    ("Jupiter", (0.9, 13.5, 3.4), 0, 1.4),
    ("Saturn", (-1.3, 11.5, 2.0), -10, 1.3),
    ("Rocket", (5.0, 11.0, 1.0), 0, 0.9),
    ("Astronaut", (-4.1, 4.4, 1.0), 20, 1.2),
    # Out in space: rocks that are not round.
    ("Asteroid", (-0.5, 14.0, 4.6), 30, 0.9),
    ("Asteroid", (-5.5, 13.0, 1.0), 70, 0.7),
    ("Asteroid", (3.0, 14.0, 4.9), 10, 0.6),
    # Under the window: three consoles, a laptop, a clipboard and the seats in front of them.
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
]

LEVELS = {
    "GameLevel05-01": dict(
        place="Station", layout=STATION, mode="Normal", time=90,
        camera=dict(target=(0, 2.6, 2.3), pitch=6, heading=0, distance=6.0, fov=40, zoom=(2.0, 6.4), pitch_limits=(2, 40),
                    background="#1E2142"),
        sun=dict(pitch=50, heading=35, intensity=0.8)),
}
