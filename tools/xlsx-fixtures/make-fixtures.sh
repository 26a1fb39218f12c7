#!/usr/bin/env bash
# Rewrites the xlsx fixtures of the workbook reader's tests (tests/fixtures/xlsx/) with two
# independent writers: libxlsxwriter (libxlsxwriter-dev) and LibreOffice (libreoffice-calc-nogui).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(cd "$here/../../tests/fixtures/xlsx" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

gcc -std=c11 -Wall -O1 -o "$work/xlsxwriter-fixtures" "$here/xlsxwriter-fixtures.c" \
  $(pkg-config --cflags --libs xlsxwriter)
"$work/xlsxwriter-fixtures" "$out/xlsxwriter.xlsx" "$out/xlsxwriter-inline.xlsx"

# A private profile, so a desktop LibreOffice of the same user is neither used nor disturbed.
HOME="$work" soffice --headless --convert-to xlsx --outdir "$work" "$here/libreoffice.fods" >/dev/null
cp "$work/libreoffice.xlsx" "$out/libreoffice.xlsx"
ls -l "$out"
