#!/usr/bin/env bash
# Rewrites the game's item workbook, content/Data/00. DataInfo/DataTable.xlsx, from items.tsv.
# Needs gcc and libxlsxwriter (libxlsxwriter-dev). Run by hand after editing items.tsv.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../../content/Data/00. DataInfo"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

gcc -std=c11 -Wall -Wextra -O1 -o "$work/make-workbook" "$here/make-workbook.c" \
  $(pkg-config --cflags --libs xlsxwriter)
"$work/make-workbook" "$here/items.tsv" "$out/DataTable.xlsx"
