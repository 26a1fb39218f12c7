#!/bin/sh
# Times the binder (bench_serialization) and the platform's BinaryFormatter (binder-peer
# bench, under mono) on the same 10,000-record table, and prints the ratios.
#   tools/nrbf-peer/compare-bench.sh [BUILD_DIR]      (default: build)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v mono >/dev/null && command -v mcs >/dev/null || { echo "mono/mcs not on PATH: nothing to compare"; exit 0; }
mcs -nologo -target:library -out:"$work/Assembly-CSharp.dll" "$root/tools/nrbf-peer/BinderMirror.cs"
mcs -nologo -r:"$work/Assembly-CSharp.dll" -out:"$work/binder-peer.exe" "$root/tools/nrbf-peer/BinderPeer.cs"
(cd "$work" && mono binder-peer.exe bench 10000 5) > "$work/peer.txt"
"$build/bench_serialization" --benchmark_format=csv 2>/dev/null > "$work/ours.csv"
awk -F, -v peer="$work/peer.txt" '
    BEGIN { while ((getline line < peer) > 0) { split(line, p, " "); v[p[1]] = p[2] } }
    /BM_BinderWriteTable/ { w = $3 / 1e3 }   # real_time in ms -> s
    /BM_BinderReadTable/  { r = $3 / 1e3 }
    END {
        printf "stream bytes (platform): %d\n", v["bytes"]
        printf "write: ours %.4f s, platform %.4f s, platform/ours %.2f\n", w, v["write_seconds"], v["write_seconds"] / w
        printf "read:  ours %.4f s, platform %.4f s, platform/ours %.2f\n", r, v["read_seconds"], v["read_seconds"] / r
        printf "records/s: ours write %.0f read %.0f; platform write %.0f read %.0f\n", 10000 / w, 10000 / r, 10000 / v["write_seconds"], 10000 / v["read_seconds"]
    }' "$work/ours.csv"
