// Times SheetJS reading the bench workbook (open, parse, every row of "Item" as an array of
// cell texts), the same work as bench_workbook. Usage: node sheetjs-read.js WORKBOOK [RUNS]
const fs = require("fs");
const XLSX = require("xlsx");

const file = process.argv[2];
const runs = Number(process.argv[3] || 3);
let best = Infinity;
let rows = 0;
for (let run = 0; run < runs; ++run) {
  const start = process.hrtime.bigint();
  const book = XLSX.read(fs.readFileSync(file), { type: "buffer", dense: true });
  const table = XLSX.utils.sheet_to_json(book.Sheets["Item"], { header: 1, raw: false, defval: "" });
  rows = table.length;
  best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e9);
}
console.log(`sheetjs ${XLSX.version}: ${rows} rows, best of ${runs}: ${(best * 1000).toFixed(0)} ms, ` +
            `${Math.round(rows / best)} rows/s`);
