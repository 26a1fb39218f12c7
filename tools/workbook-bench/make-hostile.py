#!/usr/bin/python3
"""Writes the hostile workbooks that compare.sh reads (sheet "Item"): 16 million tiny cells,
15 million tiny shared strings, one million shared strings, and one cell at XFD1048576.
Usage: make-hostile.py FOLDER"""
import os
import sys
import zipfile

rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
pkg = "http://schemas.openxmlformats.org/package/2006/relationships"
main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
def book(path, sheet_chunks, strings_chunks=None):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr("_rels/.rels", f'<Relationships xmlns="{pkg}"><Relationship Id="rId1" Type="{rel}/officeDocument" Target="xl/workbook.xml"/></Relationships>')
        z.writestr("xl/workbook.xml", f'<workbook xmlns="{main}" xmlns:r="{rel}"><sheets><sheet name="Item" sheetId="1" r:id="rId1"/></sheets></workbook>')
        rels = f'<Relationships xmlns="{pkg}"><Relationship Id="rId1" Type="{rel}/worksheet" Target="worksheets/sheet1.xml"/>'
        if strings_chunks: rels += f'<Relationship Id="rId2" Type="{rel}/sharedStrings" Target="sharedStrings.xml"/>'
        z.writestr("xl/_rels/workbook.xml.rels", rels + "</Relationships>")
        with z.open("xl/worksheets/sheet1.xml", "w", force_zip64=True) as f:
            f.write(f'<worksheet xmlns="{main}"><sheetData>'.encode())
            for c in sheet_chunks: f.write(c)
            f.write(b"</sheetData></worksheet>")
        if strings_chunks:
            with z.open("xl/sharedStrings.xml", "w", force_zip64=True) as f:
                f.write(f'<sst xmlns="{main}">'.encode())
                for c in strings_chunks: f.write(c)
                f.write(b"</sst>")
folder = sys.argv[1]
row = b"<row>" + b"<c><v>1</v></c>" * 16384 + b"</row>"
book(os.path.join(folder, "hostile-cells.xlsx"), (row for _ in range(1000)))
book(os.path.join(folder, "hostile-strings.xlsx"), [b'<row r="1"><c r="A1" t="s"><v>0</v></c></row>'], (b"<si><t>a</t></si>" * 100000 for _ in range(150)))
book(os.path.join(folder, "million-strings.xlsx"), [b'<row r="1"><c r="A1" t="s"><v>999999</v></c></row>'], (b"".join(b"<si><t>%d</t></si>" % (i * 1000 + j) for j in range(1000)) for i in range(1000)))
book(os.path.join(folder, "far-cell.xlsx"), [b'<row r="1048576"><c r="XFD1048576"><v>1</v></c></row>'])
