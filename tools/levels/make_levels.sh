#!/usr/bin/env bash
# Rebuilds every level: the Blender scenes from their layouts (only with --scenes, which
# overwrites a designer's edits), the props that open (model and controller), then each
# scene's export (meshes and level prefab), then
# the icons and studio pictures of every target, rendered by tamarisk-tables.
#   tools/levels/make_levels.sh [--scenes] [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
scenes=0
if [[ "${1:-}" == "--scenes" ]]; then scenes=1; shift; fi
build=${1:-$repo/build}
content="$repo/content/Resources"
if (( scenes )); then
  blender -b --factory-startup --python "$here/make_scenes.py" 2>&1 | grep -E "^wrote|Error" || true
fi
blender -b --factory-startup --python "$here/export_props.py" -- "$content" 2>&1 | grep -E "^wrote|Error|Traceback" || true
# Stage 4's patrolling sauropod, rigged with its walk (the other patrols use the mascot).
blender -b --factory-startup --python "$here/stage4_models.py" -- "$content" 2>&1 | grep -E "^wrote|Error|Traceback" || true
for blend in "$here"/scenes/GameLevel*.blend; do
  blender -b "$blend" --python "$here/export_level.py" -- "$content" 2>&1 | grep -E "^export_level|Error|Traceback" || true
done
python3 "$here/render_pictures.py" "$build/tamarisk-tables" "$content"
