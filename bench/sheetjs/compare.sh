#!/usr/bin/env bash
# Runs bench_workbook (our reader) and then SheetJS on the same 100,000-row workbook.
# Needs node and npm (INSTALL_EXTRAS=1 scripts/install-deps); installs SheetJS here on first use.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bench=${1:-"$here/../../build-release/bench_workbook"}
"$bench" --benchmark_filter=BM_ReadSheet100k
[[ -d "$here/node_modules/xlsx" ]] || (cd "$here" && npm install --no-audit --no-fund --silent)
node "$here/read.js"
