#!/usr/bin/env bash
# The 300-object render benchmark against OpenSceneGraph: both sides in one run, repetitions
# interleaved at random so that machine noise falls on both alike, two rasteriser threads;
# the benchmark ends with the medians and their ratios. Needs the optimised tree with the
# benchmarks (make bench builds build-release) and OpenSceneGraph's headers when it was
# configured (INSTALL_EXTRAS=1 scripts/install-deps).
#
#   bench/render-compare.sh [BUILD] [REPETITIONS]    # defaults: build-release 5
set -euo pipefail
build=${1:-build-release}
reps=${2:-5}
exe="$build/bench_render"
[[ -x $exe ]] || { echo "no $exe: make bench (or cmake --build $build --target bench_render)" >&2; exit 1; }
LP_NUM_THREADS=${LP_NUM_THREADS:-2} "$exe" \
  --benchmark_filter='^BM_RenderFrame(/renderer_only:0/outlines:0/static:(0|4096)/samples:0|_OpenSceneGraph)' \
  --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
