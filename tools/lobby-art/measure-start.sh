#!/usr/bin/env bash
# Wall time from process start to the lobby's first frame, headless: the game opened at its
# scene document, one frame (the root opens the lobby in it), then exit; the median of RUNS.
# Usage: tools/lobby-art/measure-start.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-11}
times=()
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    ALSOFT_DRIVERS=null "$build/tamarisk" --scene Tamarisk --frames 1 --headless >/dev/null 2>&1
    times+=($(( ($(date +%s%N) - start) / 1000000 )))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "process start to the lobby's first frame (and exit), median of $runs: ${sorted[$((runs / 2))]} ms (min ${sorted[0]}, max ${sorted[$((runs - 1))]})"
