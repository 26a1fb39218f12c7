#!/usr/bin/python3
"""Times openpyxl's read-only mode on the bench workbook: every row of "Item" as a list of
cell values, the same work as bench_workbook. Usage: openpyxl-read.py WORKBOOK [RUNS]"""
import sys
import time

import openpyxl

path = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 1
best = float("inf")
rows = 0
for _ in range(runs):
    start = time.perf_counter()
    book = openpyxl.load_workbook(path, read_only=True, data_only=True)
    rows = sum(1 for _ in book["Item"].iter_rows(values_only=True))
    book.close()
    best = min(best, time.perf_counter() - start)
print(f"openpyxl {openpyxl.__version__} read-only: {rows} rows, best of {runs}: {best * 1000:.0f} ms, "
      f"{rows / best:.0f} rows/s")
