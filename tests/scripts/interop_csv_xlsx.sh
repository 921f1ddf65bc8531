#!/usr/bin/env bash
# Converts extracts to CSV and Excel workbooks with the real program and
# reads them back with Python's csv module and openpyxl: UTF-8 values,
# quoting, text cells, bold titles, frozen panes, the autofilter, column
# widths, empty values as no cell, the ISO date columns, the sheets named
# after the kind and the properties naming the source; control characters, markup and text that
# looks like Excel's escape of a character, formulas and a NUL come back as
# written, in the database too, and a CSV of one field has a field in every
# record.
set -euo pipefail
: "${TALMO_BINARY:?}" "${TALMO_SOURCE_DIR:?}"
work=$(mktemp -d /tmp/talmo-interop-csv-xlsx-XXXXXX)
trap 'rm -rf "$work"' EXIT

for headers in 1 0; do
  dir="$work/headers$headers"
  mkdir "$dir"
  cp "$TALMO_SOURCE_DIR"/samples/*.GED "$dir/"
  # UTF-8 values with commas and quotes, a leading-zero ZIP code, a value
  # with blanks around it and one of blanks only.
  printf '%s\r\n' "0 HEAD" "1 SOUR SSDF" "1 CHAR UTF-8" "0 @I1@ INDI" "1 NAME  Zoë Renée /Dvořák, \"Jr\"/" \
    "1 BIRT" "2 DATE 1 JAN 1901" "2 PLAC Besançon, Doubs" "1 DEAT" "2 DATE 2 FEB 1990" "2 PLAC    " \
    "1 NOTE Social Security Number: 012-34-5678" "1 NOTE Death Residence Localities" "2 CONT Zip Code: 01234" \
    "2 CONT Århus" "0 TRLR" >"$dir/ACCENT.GED"
  printf '%s\r\n' "0 HEAD" "1 SOUR SSDF" "1 CHAR UTF-8" "0 @I1@ INDI" $'1 NAME a\x01z<&> "q" /_x0041_ a_x00e9_b/' \
    "0 @I2@ INDI" "1 NAME _x0041_x0042_ /_x005F_ _x12345.txt/" "0 @I3@ INDI" "1 NAME _X0041_ _x004g_ /_x041_/" \
    "0 TRLR" >"$dir/MARKUP.GED"
  /usr/bin/python3 "$TALMO_SOURCE_DIR/tools/make_config.py" "$dir/TALMO.CFG" 1 "$headers"
  for type in CSV XLSX; do
    (cd "$dir" && TALMO_DRIVE_A="$dir" timeout 120 "$TALMO_BINARY" /GO "C=$dir/TALMO.CFG" "T=$type" </dev/null \
      >/dev/null 2>"$dir/$type.log") || { echo "talmo T=$type failed:"; cat "$dir/$type.log"; exit 1; }
  done
done

# Formulas in every position a value can open one, a dual year, a Social
# Security note without its blank, a NUL, a control character after a
# literal _x0041; into CSV, the workbook and the database.
values="$work/values"
mkdir "$values"
/usr/bin/python3 - "$values/VALUES.GED" <<'PY'
import sys
lines = [b"0 HEAD", b"1 SOUR SSDF", b"1 CHAR UTF-8", b"0 @I1@ INDI", b"1 NAME =SUM(A1:A2) /=1+2/", b"1 BIRT",
         b"2 DATE 11 FEB 1731/32", b"2 PLAC +1+1", b"1 DEAT", b"2 DATE 1731/2", b"2 PLAC -1",
         b"1 NOTE Social Security Number:186-01-2345", b"1 NOTE Death Residence Localities",
         b"2 CONT Zip Code: @SUM(A1)", b"2 CONT \tTab", b"1 NOTE Death Benefit Localities", b"2 CONT Zip Code: N\0L",
         b"2 CONT _x0041\x01 1=1", b"0 TRLR"]
open(sys.argv[1], "wb").write(b"".join(line + b"\r\n" for line in lines))
PY
/usr/bin/python3 "$TALMO_SOURCE_DIR/tools/make_config.py" "$values/TALMO.CFG" 1
# A CSV of one field, empty in most records.
onefield="$work/onefield"
mkdir "$onefield"
cp "$TALMO_SOURCE_DIR"/samples/KOWALSKI.GED "$onefield/"
/usr/bin/python3 - "$TALMO_SOURCE_DIR/tools/make_config.py" "$onefield/TALMO.CFG" <<'PY'
import subprocess, sys
subprocess.run([sys.executable, sys.argv[1], sys.argv[2], "6"], check=True)
data = bytearray(open(sys.argv[2], "rb").read())
data[31:46] = b"0" * 14 + b"1"  # only the benefit place of the SSDI fields
open(sys.argv[2], "wb").write(data)
PY
for run in "$values CSV" "$values XLSX" "$values DB" "$onefield CSV"; do
  set -- $run
  (cd "$1" && TALMO_DRIVE_A="$1" timeout 120 "$TALMO_BINARY" /GO "C=$1/TALMO.CFG" "T=$2" </dev/null \
    >/dev/null 2>"$1/$2.log") || { echo "talmo T=$2 in $1 failed:"; cat "$1/$2.log"; exit 1; }
done

/usr/bin/python3 - "$work" <<'PY'
import csv, sqlite3, sys, openpyxl
from openpyxl.utils.escape import unescape

work = sys.argv[1]
failures = []

def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}: got {got!r}, expected {expected!r}")

ssdi_titles = ["Surname", "Given name", "Birth day/month", "Birth year", "Birth ISO date", "Birth place",
               "Death day/month", "Death year", "Death ISO date", "Death place", "Social Security number", "Residence zipcode", "Residence place",
               "Benefit zipcode", "Benefit place"]
accent = ["Dvořák, \"Jr\"", "Zoë Renée", "1 JAN", "1901", "1901-01-01", "Besançon, Doubs", "2 FEB", "1990",
          "1990-02-02", "",
          "012-34-5678", "01234", "Århus", "", ""]
novak = ["Novak", "Frank", "28 MAY", "1899", "1899-05-28", "", "DEC", "1969", "1969-12", "", "275-22-0914", "", "",
         "44109", ""]
# Surname and given name of MARKUP.GED's records.
markup = [["_x0041_ a_x00e9_b", "a\x01z<&> \"q\""], ["_x005F_ _x12345.txt", "_x0041_x0042_"],
          ["_x041_", "_X0041_ _x004g_"]]
# The default widths of the wanted SSDI fields (tools/make_config.py).
ssdi_widths = [15, 20, 6, 4, 10, 50, 6, 4, 10, 50, 11, 5, 20, 5, 20]

for headers in (1, 0):
    d = f"{work}/headers{headers}"
    titles = [ssdi_titles] if headers else []

    # CSV: a byte order mark, CR LF, and what the csv module reads back.
    raw = open(f"{d}/ACCENT.CSV", "rb").read()
    check(f"ACCENT.CSV (headers {headers}) start", raw[:3], b"\xef\xbb\xbf")
    check(f"ACCENT.CSV (headers {headers}) line ends", raw.count(b"\r\n"), len(titles) + 1)
    check(f"ACCENT.CSV (headers {headers}) bare LF", raw.replace(b"\r\n", b"").count(b"\n"), 0)
    with open(f"{d}/ACCENT.CSV", newline="", encoding="utf-8-sig") as f:
        check(f"ACCENT.CSV (headers {headers}) rows", list(csv.reader(f)), titles + [accent])
    with open(f"{d}/KOWALSKI.CSV", newline="", encoding="utf-8-sig") as f:
        rows = list(csv.reader(f))
    check(f"KOWALSKI.CSV (headers {headers}) rows", len(rows), len(titles) + 4)
    check(f"KOWALSKI.CSV (headers {headers}) Novak", rows[len(titles) + 2], novak)

    # The workbook.
    for name, expected_rows in (("ACCENT", [accent]), ("KOWALSKI", None)):
        book = openpyxl.load_workbook(f"{d}/{name}.XLSX")
        check(f"{name}.XLSX sheets", book.sheetnames, ["SSDI"])
        check(f"{name}.XLSX title", book.properties.title, f"{name}.GED")
        check(f"{name}.XLSX creator", book.properties.creator, "TALMO")
        sheet = book.active
        values = [[c.value for c in row] for row in sheet.iter_rows()]
        for row in sheet.iter_rows():
            for c in row:
                if c.value is not None and c.data_type != "s":
                    failures.append(f"{name}.XLSX {c.coordinate} is {c.data_type}, not text: {c.value!r}")
        if headers:
            check(f"{name}.XLSX titles", values[0], ssdi_titles)
            check(f"{name}.XLSX bold titles", [c.font.b for c in sheet[1]], [True] * len(ssdi_titles))
            check(f"{name}.XLSX frozen panes", sheet.freeze_panes, "A2")
            check(f"{name}.XLSX autofilter", sheet.auto_filter.ref, f"A1:O{len(values)}")
        else:
            check(f"{name}.XLSX frozen panes", sheet.freeze_panes, None)
            check(f"{name}.XLSX autofilter", sheet.auto_filter.ref, None)
        # Rows are as wide as their last cell: padded to every column.
        body = [[v if v is not None else "" for v in row] + [""] * (len(ssdi_titles) - len(row))
                for row in values[headers:]]
        if expected_rows is not None:
            check(f"{name}.XLSX rows (headers {headers})", body, expected_rows)
            # An empty value is no cell at all.
            present = {c.column for row in sheet.iter_rows(min_row=headers + 1) for c in row if c.value is not None}
            check(f"{name}.XLSX cells of the record", sorted(present),
                  [i + 1 for i, v in enumerate(accent) if v != ""])
        else:
            check(f"{name}.XLSX Novak (headers {headers})", body[2], novak)
        widths = [round(sheet.column_dimensions[openpyxl.utils.get_column_letter(i + 1)].width)
                  for i in range(len(ssdi_widths))]
        check(f"{name}.XLSX column widths", widths, [w + 1 for w in ssdi_widths])

    # Read as Excel reads a cell (openpyxl's un-escape, which its cell
    # reader leaves out), every value is the text as written.
    book = openpyxl.load_workbook(f"{d}/MARKUP.XLSX")
    check(f"MARKUP.XLSX (headers {headers})",
          [[unescape(c.value) for c in row[:2]] for row in book.active.iter_rows(min_row=headers + 1)], markup)

    # IGI: the marriage's two sides, as in every format.
    book = openpyxl.load_workbook(f"{d}/SMITH.XLSX")
    check(f"SMITH.XLSX rows (headers {headers})", book.active.max_row, headers + 5)
    check(f"SMITH.XLSX sheets", book.sheetnames, ["IGI"])

# Exact values, and what CSV makes of those that open a formula: an
# apostrophe before them. Excel reads _xHHHH_ as a character, which
# openpyxl's cell reader leaves to its unescape.
exact = ["=1+2", "=SUM(A1:A2)", "11 FEB", "1731/32", "1732-02-11", "+1+1", "", "1731/2", "1732", "-1", "186-01-2345", "@SUM(A1)",
         "\tTab", "N\ufffdL", "_x0041\x01 1=1"]
protected = ["'" + v if v[:1] in ("=", "+", "-", "@", "\t", "\r") else v for v in exact]
d = f"{work}/values"
with open(f"{d}/VALUES.CSV", newline="", encoding="utf-8-sig") as f:
    check("VALUES.CSV rows", list(csv.reader(f)), [ssdi_titles, protected])
sheet = openpyxl.load_workbook(f"{d}/VALUES.XLSX").active
row = [unescape(c.value) if c.value is not None else "" for c in sheet[2]]
check("VALUES.XLSX row", row + [""] * (len(exact) - len(row)), exact)
types = {c.data_type for c in sheet[2] if c.value is not None}
check("VALUES.XLSX cell types", types, {"s"})
db = sqlite3.connect(f"{d}/VALUES.DB")
check("VALUES.DB row", [v if v is not None else "" for v in db.execute("SELECT * FROM ssdi").fetchone()], exact)

# One field: every record is a record of one field, the empty ones too.
with open(f"{work}/onefield/KOWALSKI.CSV", newline="", encoding="utf-8-sig") as f:
    rows = list(csv.reader(f))
check("one-field KOWALSKI.CSV rows", rows,
      [["Benefit place"], ["Pittsburgh, Allegheny, PA"], [""], [""], ["San Antonio, Bexar, TX"]])

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("CSV and workbooks read back as written")
PY
