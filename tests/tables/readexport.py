#!/usr/bin/env python3
"""Reads an exported table the way other tools do and prints it as JSON.

    readexport.py csv FILE    {"rows": [[field, ...], ...], "crlf": bool}
    readexport.py xlsx FILE   {"sheets": [...], "data": [[cell, ...], ...],
                               "freeze": "A3", "widths": {...}, "charts": [...]}

    readexport.py cells FILE  {"max_row": n, "max_column": n,
                               "cells": [[row, column, cell], ...]}
                              (the data sheet's cells that hold a value, by
                              row and column from 1, for a sheet too large
                              to list whole)

A workbook cell is null when empty, else {"t": "n"|"d"|"s", "v": value}:
a number, a date-time in ISO form, or a text.
"""
import csv
import json
import sys


def read_csv(path):
    with open(path, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-8")  # strict: a Latin-1 byte fails here
    lines = raw.split(b"\n")
    crlf = all(line.endswith(b"\r") for line in lines[:-1]) and lines[-1] == b""
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    return {"rows": rows, "crlf": crlf, "chars": len(text)}


def cell_json(cell):
    v = cell.value
    if v is None:
        return None
    if cell.is_date:
        return {"t": "d", "v": v.isoformat()}
    if isinstance(v, (int, float)) and not isinstance(v, bool):
        return {"t": "n", "v": float(v)}
    return {"t": "s", "v": str(v)}


def axis_title(axis):
    title = axis.title
    if title is None or title.tx is None or title.tx.rich is None:
        return None
    return "".join(r.t for p in title.tx.rich.p for r in (p.r or []))


def chart_json(chart):
    series = []
    for s in chart.series:
        series.append({
            "name": s.tx.strRef.f if s.tx is not None and s.tx.strRef is not None else None,
            "x": s.xVal.numRef.f if s.xVal is not None and s.xVal.numRef is not None else None,
            "y": s.yVal.numRef.f if s.yVal is not None and s.yVal.numRef is not None else None,
        })
    return {"type": chart.tagname, "series": series,
            "xTitle": axis_title(chart.x_axis), "yTitle": axis_title(chart.y_axis)}


def read_xlsx(path):
    import openpyxl
    from openpyxl.utils import get_column_letter
    wb = openpyxl.load_workbook(path)
    out = {"sheets": wb.sheetnames, "charts": {}}
    data = wb.worksheets[0]
    out["data"] = [[cell_json(c) for c in row] for row in data.iter_rows()]
    out["freeze"] = data.freeze_panes
    out["widths"] = {get_column_letter(i): data.column_dimensions[get_column_letter(i)].width
                     for i in range(1, data.max_column + 1)}
    for sheet in wb.chartsheets + wb.worksheets:
        out["charts"][sheet.title] = [chart_json(c) for c in sheet._charts]
    return out


def read_cells(path):
    import openpyxl
    data = openpyxl.load_workbook(path).worksheets[0]
    cells = [[r, c, cell_json(cell)] for (r, c), cell in sorted(data._cells.items()) if cell.value is not None]
    return {"max_row": data.max_row, "max_column": data.max_column, "cells": cells}


def main():
    kind, path = sys.argv[1], sys.argv[2]
    readers = {"csv": read_csv, "xlsx": read_xlsx, "cells": read_cells}
    result = readers[kind](path)
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    main()
