#!/usr/bin/env bash
# A level's frame time on the headless platform at 1280x800 with two rasteriser threads:
# the wall time of a 330-frame run less that of a 30-frame run (loading, the first uploads),
# over 300 frames; the median of REPS such pairs. Each pass alternates the shipped content
# with a copy whose environment and clutter nodes are marked static (mark_static.py), with
# and without multisampling, so machine noise falls on every variant alike. BEFORE=path to
# another tamarisk program adds it, on the shipped content, as a variant of its own (an older
# build to compare with; it needs the --msaa option).
#
#   bench/level-frames/measure.sh [BUILD] [LEVEL] [REPS]    # defaults: build 1-1 5
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=${1:-build}
level=${2:-1-1}
reps=${3:-5}
exe="$build/tamarisk"
[[ -x $exe ]] || { echo "no $exe: build it first (make build)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/mark_static.py" "$repo/content/Resources" "$work/static" >/dev/null

variants="shipped static"
[[ -n ${BEFORE:-} ]] && variants="before $variants"

run() {  # ROOT MSAA FRAMES [PROGRAM] -> seconds
  local start end program=${4:-$exe}
  start=$(date +%s.%N)
  LP_NUM_THREADS=2 "$program" "$1" --level "$level" --frames "$3" --size 1280x800 --msaa "$2" --headless >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

declare -A samples
for ((r = 0; r < reps; ++r)); do
  for msaa in 4 0; do
    for variant in $variants; do
      root="$repo/content/Resources"
      program=$exe
      [[ $variant == static ]] && root="$work/static"
      [[ $variant == before ]] && program=$BEFORE
      short=$(run "$root" "$msaa" 30 "$program")
      long=$(run "$root" "$msaa" 330 "$program")
      samples[$variant-$msaa]+="$(echo "($long - $short) * 1000 / 300" | bc -l) "
    done
  done
done
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ a[NR] = $1 } END { m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2; printf "%.1f", m }'; }
echo "level $level, 1280x800, LP_NUM_THREADS=2, median of $reps, ms a frame:"
for msaa in 4 0; do
  for variant in $variants; do
    printf '  msaa %d  %-8s %s  (%s)\n' "$msaa" "$variant" "$(echo "${samples[$variant-$msaa]}" | median)" "$(echo "${samples[$variant-$msaa]}" | xargs printf '%.1f ')"
  done
done
