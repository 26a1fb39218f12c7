"""Exports every stage's props that open (MODELS.PROPS of tools/levels/stageN_scenes.py) as
"<ModelFolder>/<name>.glb" with their "Open" clip, and the controller beside each
("<name>.controller": Closed, Opening, Open, Closing, the machine TamStageInteractive drives).

    blender -b --factory-startup --python tools/levels/export_props.py -- content/Resources"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_scenes  # noqa: E402

CONTROLLER = {
    "default": "Closed",
    "states": [
        {"name": "Closed"},
        {"name": "Opening", "clip": None, "loop": False},
        {"name": "Open"},
        {"name": "Closing", "clip": None, "loop": False, "speed": -1.5},
    ],
    "transitions": [
        {"from": "Closed", "to": "Opening", "trigger": "Open"},
        {"from": "Opening", "to": "Open", "atEnd": True},
        {"from": "Open", "to": "Closing", "trigger": "Close"},
        {"from": "Closing", "to": "Closed", "atEnd": True},
    ],
}


def controller(asset):
    doc = json.loads(json.dumps(CONTROLLER))
    for state in doc["states"]:
        if "clip" in state:
            state["clip"] = asset + "#Open"
    return doc


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    out_root = os.path.abspath(argv[0] if argv else "content/Resources")
    for stage in make_scenes.stages():
        props = getattr(stage.MODELS, "PROPS", {})
        if not props:
            continue
        folders = {plan.get("model_folder", "Models/Stage%02d" % make_scenes.level_kit.stage_of(name))
                   for name, plan in stage.LEVELS.items()}
        for folder in sorted(folders):
            out = os.path.join(out_root, folder)
            os.makedirs(out, exist_ok=True)
            for name, build in props.items():
                stage.MODELS.mm.export(name, build, out)
                with open(os.path.join(out, name + ".controller"), "w", encoding="utf-8") as f:
                    json.dump(controller(folder + "/" + name), f, indent=2)
                    f.write("\n")


main()
