// Times SheetJS turning the tables bench workbook (written by bench_tables) into item
// records, the same work as BM_SheetToRecords100k: open, parse, skip the header row, and
// per row an object with Key as a 32-bit int, the four texts, and Params cut at '#', ','
// or ' ' into 32-bit floats (0 for a piece that is not a number).
// Usage: node records.js [WORKBOOK] [RUNS]
const fs = require("fs");
const os = require("os");
const path = require("path");
const XLSX = require("xlsx");

const file = process.argv[2] || path.join(os.tmpdir(), "tamarisk-tables-bench.xlsx");
const runs = Number(process.argv[3] || 5);
const bytes = fs.readFileSync(file);

function toFloat(piece) {
  const value = Number(piece);
  return piece.trim() !== "" && Number.isFinite(value) ? Math.fround(value) : 0;
}

let best = Infinity;
let records = [];
for (let run = 0; run < runs; ++run) {
  const start = process.hrtime.bigint();
  const book = XLSX.read(bytes, { type: "buffer", dense: true });
  const table = XLSX.utils.sheet_to_json(book.Sheets["Item"], { header: 1, raw: false, defval: "" });
  records = [];
  for (let i = 1; i < table.length; ++i) {
    const row = table[i];
    const params = row[4] === "" ? [] : String(row[4]).split(/[#, ]/).map(toFloat);
    records.push({ Key: Number.parseInt(row[0], 10) | 0, NameKR: row[1], NameEn: row[2], RealImage: row[3],
                   Params: Float32Array.from(params), Desc: row[5] });
  }
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  best = Math.min(best, seconds);
}
console.log(`sheetjs ${XLSX.version} records: ${records.length} rows, best of ${runs}: ` +
            `${(best * 1000).toFixed(0)} ms, ${Math.round(records.length / best)} rows/s`);
