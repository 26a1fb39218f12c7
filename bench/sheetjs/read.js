// Times SheetJS reading the bench workbook that bench_workbook writes (same file, same work:
// open, parse, every row as an array of cell texts). Usage: node read.js [WORKBOOK] [RUNS]
const fs = require("fs");
const os = require("os");
const path = require("path");
const XLSX = require("xlsx");

const file = process.argv[2] || path.join(os.tmpdir(), "tamarisk-workbook-bench.xlsx");
const runs = Number(process.argv[3] || 5);
const bytes = fs.readFileSync(file);

let best = Infinity;
let rows = 0;
for (let run = 0; run < runs; ++run) {
  const start = process.hrtime.bigint();
  const book = XLSX.read(bytes, { type: "buffer", dense: true });
  const table = XLSX.utils.sheet_to_json(book.Sheets["Item"], { header: 1, raw: false, defval: "" });
  rows = table.length;
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  best = Math.min(best, seconds);
}
console.log(`sheetjs ${XLSX.version}: ${rows} rows, best of ${runs}: ${(best * 1000).toFixed(0)} ms, ` +
            `${Math.round(rows / best)} rows/s`);
