"""Builds the Blender scene of each level (tools/levels/scenes/GameLevelSS-LL.blend) from the
layouts of every stage (tools/levels/stageN_scenes.py; level_kit says what they hold).

    blender -b --factory-startup --python tools/levels/make_scenes.py -- [GameLevel01-01 ...]

The scene is the level's source from then on: a designer opens it in Blender, moves,
copies or deletes objects, edits their custom properties (Object Properties > Custom
Properties) and re-exports with tools/levels/export_level.py (tools/levels/make_levels.sh
runs both). Running this script again rebuilds a scene from its layout and overwrites it.
"""
import glob
import importlib
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import level_kit  # noqa: E402


def stages():
    for path in sorted(glob.glob(os.path.join(level_kit.HERE, "stage*_scenes.py"))):
        yield importlib.import_module(os.path.splitext(os.path.basename(path))[0])


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    for stage in stages():
        for name, plan in stage.LEVELS.items():
            if not argv or name in argv:
                level_kit.build(name, plan, stage)


if __name__ == "__main__":
    main()
