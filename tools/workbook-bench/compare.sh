#!/usr/bin/env bash
# Reads the 100,000-row bench workbook with our reader, SheetJS and openpyxl's read-only mode,
# side by side, and prints each one's rows/s and peak memory (maximum resident set size, from
# /usr/bin/time -v). bench_workbook writes the workbook; SheetJS is installed with npm into a
# folder outside the tree. Needs a Release build (-DCMAKE_BUILD_TYPE=Release), node and npm,
# python3-openpyxl (INSTALL_EXTRAS=1 scripts/install-deps).
# Usage: compare.sh [BENCH_WORKBOOK] [NODE_FOLDER]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bench=${1:-"$here/../../build-release/bench_workbook"}
node_folder=${2:-/tmp/tamarisk-workbook-bench-node}
file="${TMPDIR:-/tmp}/tamarisk-workbook-bench.xlsx"
# Debian's interpreter, which has python3-openpyxl (a python3 earlier on PATH may not).
python=${PYTHON:-/usr/bin/python3}

if [[ ! -d "$node_folder/node_modules/xlsx" ]]; then
  mkdir -p "$node_folder"
  npm install --prefix "$node_folder" --no-audit --no-fund --silent xlsx@0.18.5
fi

peak() {  # command...: runs it, prints its output and its peak resident set in MiB
  local log
  log=$(mktemp)
  /usr/bin/time -v "$@" 2>"$log"
  awk -F: '/Maximum resident set size/ { printf "  peak memory: %.1f MiB\n", $2 / 1024 }' "$log"
  rm -f "$log"
}

echo "== tamarisk (benchmark, best steady rate)"
"$bench" --benchmark_filter='BM_ReadSheet100k' --benchmark_min_time=1 | grep -E 'BM_|bench workbook'
echo "== tamarisk (one read, as the table loader reads)"
peak "$bench" --read-once "$file"
echo "== SheetJS"
peak env NODE_PATH="$node_folder/node_modules" node "$here/sheetjs-read.js" "$file" 3
echo "== openpyxl read-only"
peak "$python" "$here/openpyxl-read.py" "$file" 1

echo "== tamarisk on hostile workbooks (each stops at a limit or costs what it keeps)"
hostile=$(mktemp -d)
/usr/bin/python3 "$here/make-hostile.py" "$hostile"
for book in hostile-cells hostile-strings million-strings far-cell; do
  echo "-- $book.xlsx ($(stat -c %s "$hostile/$book.xlsx") bytes)"
  peak "$bench" --read-once "$hostile/$book.xlsx" || true
done
rm -rf "$hostile"
