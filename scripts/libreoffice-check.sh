#!/usr/bin/env bash
# Opens a 140000-row workbook the program exported with LibreOffice
# (headless), has LibreOffice write it as CSV, and compares that with the
# program's own CSV export of the same table: headers, date-times and every
# value. Needs the benchmarks built and LibreOffice Calc installed:
#   RQ7_EXTRA_PACKAGES=libreoffice-calc-nogui bash scripts/setup.sh build
#   bash scripts/libreoffice-check.sh build
set -euo pipefail
BUILD_DIR="$(cd "${1:-build}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$BUILD_DIR/bench/bench_export" xlsx "$work"
"$BUILD_DIR/bench/bench_export" csv "$work"
# 44,34,76: comma, double quote, UTF-8.
soffice --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir "$work/lo" "$work/big.xlsx" >/dev/null 2>&1
python3 - "$work/lo/big.csv" "$work/big.csv" <<'PY'
import csv, sys
lo = list(csv.reader(open(sys.argv[1], encoding="utf-8", newline="")))
ours = list(csv.reader(open(sys.argv[2], encoding="utf-8", newline="")))
lo = lo[1:]  # the workbook's title row
assert lo[0] == ours[0], (lo[0], ours[0])
assert len(lo) == len(ours), (len(lo), len(ours))
for n, (a, b) in enumerate(zip(lo[1:], ours[1:]), 2):
    assert a[0] == b[0].replace("T", " "), (n, a, b)
    for x, y in zip(a[1:], b[1:]):
        assert float(x) == float(y), (n, a, b)
print(f"LibreOffice's CSV of the workbook equals ours: {len(ours) - 1} rows, {len(ours[0])} columns")
PY
