#!/usr/bin/env bash
# Runs our benchmarks and then SheetJS on the same 100,000-row workbooks: bench_workbook
# (the reader alone) against read.js, and bench_tables (rows into item records) against
# records.js. Needs node and npm (INSTALL_EXTRAS=1 scripts/install-deps); installs SheetJS
# here on first use. Usage: compare.sh [BENCH_WORKBOOK] [BENCH_TABLES]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bench=${1:-"$here/../../build-release/bench_workbook"}
tables=${2:-"$(dirname "$bench")/bench_tables"}
"$bench" --benchmark_filter=BM_ReadSheet100k
[[ -d "$here/node_modules/xlsx" ]] || (cd "$here" && npm install --no-audit --no-fund --silent)
node "$here/read.js"
if [[ -x "$tables" ]]; then
  "$tables" --benchmark_filter=BM_SheetToRecords100k
  node "$here/records.js"
else
  echo "compare.sh: $tables not built; skipping the record comparison" >&2
fi
