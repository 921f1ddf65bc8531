#!/usr/bin/env bash
# Converts the sample extracts to worksheets with the real program, with
# and without headers, and has Gnumeric's ssconvert turn them into CSV.
set -euo pipefail
: "${TALMO_BINARY:?}" "${TALMO_SOURCE_DIR:?}"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/talmo-interop-wks-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/home"  # ssconvert wants a writable home

for headers in 1 0; do
  dir="$work/headers$headers"
  mkdir "$dir"
  cp "$TALMO_SOURCE_DIR"/samples/*.GED "$dir/"
  /usr/bin/python3 "$TALMO_SOURCE_DIR/tools/make_config.py" "$dir/TALMO.CFG" 5 "$headers"
  (cd "$dir" && HOME="$dir" TALMO_DRIVE_A="$dir" timeout 120 "$TALMO_BINARY" /GO "C=$dir/TALMO.CFG")
  for name in SMITH KOWALSKI; do
    if ! (cd "$dir" && HOME="$work/home" timeout 120 ssconvert -T Gnumeric_stf:stf_csv "$name.WKS" "$name.csv" \
            >"$name.log" 2>&1); then
      echo "ssconvert failed on $name.WKS (headers $headers):"
      cat "$dir/$name.log"
      exit 1
    fi
  done
done

/usr/bin/python3 - "$work" <<'PY'
import csv, os, sys

work = sys.argv[1]
failures = []

def check(what, got, want):
    if got != want:
        failures.append(f"{what}:\n  got  {got!r}\n  want {want!r}")

def rows(headers, name):
    with open(os.path.join(work, f"headers{headers}", f"{name}.csv"), newline="", encoding="latin-1") as f:
        return list(csv.reader(f))

igi_titles = ["Surname", "Given name", "Sex", "Event type", "Event day/month", "Event year", "Event place",
              "Father's given name", "Father's surname", "Mother's given name", "Mother's surname",
              "Spouse's given name", "Spouse's surname", "Baptism date", "Baptism temple", "Endowment date",
              "Endowment temple", "Sealing date", "Sealing temple", "Notes"]
ssdi_titles = ["Surname", "Given name", "Birth day/month", "Birth year", "Birth place", "Death day/month",
               "Death year", "Death place", "Social Security number", "Residence zipcode", "Residence place",
               "Benefit zipcode", "Benefit place"]
# Every cell is a label, kept whole up to 240 characters and not fitted to
# the column width: the given names keep the blank that ends them in the
# extract, and a note of 47 characters stays whole.
smith_first = ["Smith", "John ", "M", "C", "12 MAR", "1850", "Saint Mary Redcliffe, Bristol, Gloucester, England",
               "William ", "Smith", "Mary Ann ", "Jones", "", "", "5 JUN 1975", "SLAKE", "10 JUL 1975", "SLAKE",
               "20 AUG 1976", "SLAKE", "Batch C012345 Sheet 12 Source Call No. 0990123"]
smith_spouse = ["Green", "Elizabeth ", "F", "M", " 3 OCT", "1872", "Leeds, Yorkshire, England", "", "", "", "",
                "Thomas ", "Brown", "", "", "", "", "14 FEB 1980", "LANDO", "Batch M045678 Sheet 03"]
kowalski_first = ["Kowalski", "Walter ", "14 FEB", "1902", "Pennsylvania", "   NOV", "1978",
                  "Pittsburgh, Allegheny, Pennsylvania", "186-01-2345", "15212", "Pittsburgh, Allegheny, PA",
                  "15212", "Pittsburgh, Allegheny, PA"]
kowalski_last = ["Delgado Ruiz", "Rosa ", " 9 SEP", "1921", "Texas", "30 APR", "1995", "San Antonio, Bexar, Texas",
                 "453-30-6187", "78207", "San Antonio, Bexar, TX", "78201", "San Antonio, Bexar, TX"]

def pad(row, width):
    # CSV drops the empty cells at the end of a row.
    return row + [""] * (width - len(row))

for headers in (1, 0):
    smith, kowalski = rows(headers, "SMITH"), rows(headers, "KOWALSKI")
    if headers:
        check("SMITH title row", smith[:1], [igi_titles])
        check("KOWALSKI title row", kowalski[:1], [ssdi_titles])
        smith, kowalski = smith[1:], kowalski[1:]
    label = f"(headers {headers})"
    check(f"SMITH rows {label}", len(smith), 5)
    check(f"KOWALSKI rows {label}", len(kowalski), 4)
    if len(smith) == 5:
        check(f"SMITH first record {label}", pad(smith[0], 20), smith_first)
        check(f"SMITH spouse's record {label}", pad(smith[3], 20), smith_spouse)
        check(f"SMITH last surname {label}", smith[4][0], "Whitfield")
    if len(kowalski) == 4:
        check(f"KOWALSKI first record {label}", pad(kowalski[0], 13), kowalski_first)
        check(f"KOWALSKI last record {label}", pad(kowalski[3], 13), kowalski_last)

for f in failures:
    print("ssconvert:", f)
sys.exit(1 if failures else 0)
PY
echo "ssconvert: both worksheets read as written, with and without headers"

# More records than rows: the title row and 65535 records fill rows 0 to
# 65535, the rest are left out and counted on standard error, and no late
# record wraps round onto the first rows.
dir="$work/full"
mkdir "$dir"
/usr/bin/python3 - "$dir/FULL.GED" <<'PY'
import sys
lines = ["0 HEAD", "1 SOUR SSDF", "2 VERS 1998.04", "1 CHAR ANSEL"]
for i in range(65540):
    lines += [f"0 @I{i + 1}@ INDI", f"1 NAME Person{i} /Row{i}/", "1 BIRT", "2 DATE 14 FEB 1902"]
lines.append("0 TRLR")
open(sys.argv[1], "wb").write(("\r\n".join(lines) + "\r\n").encode())
PY
/usr/bin/python3 "$TALMO_SOURCE_DIR/tools/make_config.py" "$dir/TALMO.CFG" 5 1
(cd "$dir" && HOME="$dir" TALMO_DRIVE_A="$dir" timeout 120 "$TALMO_BINARY" /GO "C=$dir/TALMO.CFG" 2>"$dir/notes.txt")
want_note="5 records did not fit in the worksheet (65536 rows at most)
FULL.GED (SSDI) -> FULL.WKS: 65540 records"
if [ "$(cat "$dir/notes.txt")" != "$want_note" ]; then
  echo "talmo said on standard error:"
  cat "$dir/notes.txt"
  echo "instead of: $want_note"
  exit 1
fi
if ! (cd "$dir" && HOME="$work/home" timeout 120 ssconvert -T Gnumeric_stf:stf_csv FULL.WKS FULL.csv \
        >ssconvert.log 2>&1); then
  echo "ssconvert failed on FULL.WKS:"
  cat "$dir/ssconvert.log"
  exit 1
fi
/usr/bin/python3 - "$dir/FULL.csv" <<'PY'
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline="")))
got = (len(rows), rows[0][:2], rows[1][:2], rows[-1][:2])
want = (65536, ["Surname", "Given name"], ["Row0", "Person0 "], ["Row65534", "Person65534 "])
if got != want:
    print(f"ssconvert: FULL.WKS rows, first title, first and last record:\n  got  {got!r}\n  want {want!r}")
    sys.exit(1)
PY
echo "ssconvert: a full worksheet holds rows 0 to 65535 and nothing more"
