#!/usr/bin/env bash
# Converts the sample extracts to dBase tables with the real program, then
# reads the tables back with dbfread and with GDAL's ogrinfo.
set -euo pipefail
: "${TALMO_BINARY:?}" "${TALMO_SOURCE_DIR:?}"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/talmo-interop-dbf-XXXXXX)
trap 'rm -rf "$work"' EXIT

cp "$TALMO_SOURCE_DIR"/samples/*.GED "$work/"
/usr/bin/python3 "$TALMO_SOURCE_DIR/tools/make_config.py" "$work/TALMO.CFG" 1 1
(cd "$work" && HOME="$work" TALMO_DRIVE_A="$work" timeout 120 "$TALMO_BINARY" /GO "C=$work/TALMO.CFG")
year=$(date +%Y)

# dbfread walks the records up to 0x1A, so a stray byte after the last
# record would show up as an extra record.
/usr/bin/python3 - "$work" "$year" <<'PY'
import os, sys
import dbfread

work, year = sys.argv[1], int(sys.argv[2])
failures = []

def check(what, got, want):
    if got != want:
        failures.append(f"{what}: got {got!r}, want {want!r}")

def table(name, columns, records):
    path = os.path.join(work, name)
    t = dbfread.DBF(path, char_decode_errors="strict")
    rows = list(t)
    check(f"{name} record count in header", t.header.numrecords, records)
    check(f"{name} records read", len(rows), records)
    check(f"{name} deleted records", len(list(t.deleted)), 0)
    check(f"{name} columns", [(f.name, f.type, f.length) for f in t.fields],
          [(n, "C", w) for n, w in columns])
    check(f"{name} last-update year", t.date.year, year)
    data = open(path, "rb").read()
    check(f"{name} file size", len(data), t.header.headerlen + records * t.header.recordlen + 1)
    check(f"{name} last byte", data[-1:], b"\x1a")
    return rows

igi = table("SMITH.DBF",
            [("SURNAME", 15), ("GIVEN_NAME", 20), ("SEX", 1), ("EVENT_TYPE", 1), ("DAY_MONTH", 6),
             ("YEAR", 4), ("PLACE", 50), ("F_GIVEN", 15), ("F_SURNAME", 20), ("M_GIVEN", 15),
             ("M_SURNAME", 20), ("S_GIVEN", 15), ("S_SURNAME", 20), ("BAPT_DATE", 11), ("BAPT_TEMP", 2),
             ("ENDW_DATE", 11), ("ENDW_TEMP", 2), ("SEAL_DATE", 11), ("SEAL_TEMP", 2), ("NOTES", 40)], 5)
if len(igi) == 5:
    first, spouse, last = igi[0], igi[3], igi[4]
    for field, want in [("SURNAME", "Smith"), ("SEX", "M"), ("EVENT_TYPE", "C"), ("DAY_MONTH", "12 MAR"),
                        ("YEAR", "1850"), ("PLACE", "Saint Mary Redcliffe, Bristol, Gloucester, England"),
                        ("F_GIVEN", "William"), ("M_GIVEN", "Mary Ann"), ("BAPT_DATE", "5 JUN 1975"),
                        ("BAPT_TEMP", "SL"), ("NOTES", "Batch C012345 Sheet 12 Source Call No. 0")]:
        check(f"SMITH.DBF record 1 {field}", first[field], want)
    for field, want in [("SURNAME", "Green"), ("GIVEN_NAME", "Elizabeth"), ("SEX", "F"), ("EVENT_TYPE", "M"),
                        ("S_GIVEN", "Thomas"), ("S_SURNAME", "Brown"), ("SEAL_TEMP", "LA")]:
        check(f"SMITH.DBF record 4 {field}", spouse[field], want)
    check("SMITH.DBF record 5 SURNAME", last["SURNAME"], "Whitfield")
    check("SMITH.DBF record 5 NOTES", last["NOTES"], "")

ssdi = table("KOWALSKI.DBF",
             [("SURNAME", 15), ("GIVEN_NAME", 20), ("BIRTH_DM", 6), ("BIRTHYEAR", 4), ("BIRTHPLACE", 50),
              ("DEATH_DM", 6), ("DEATHYEAR", 4), ("DEATHPLACE", 50), ("SS_NUMBER", 11), ("RES_ZIP", 5),
              ("RES_PLACE", 20), ("BEN_ZIP", 5), ("BEN_PLACE", 20)], 4)
if len(ssdi) == 4:
    for field, want in [("GIVEN_NAME", "Walter"), ("BIRTH_DM", "14 FEB"), ("BIRTHYEAR", "1902"),
                        ("DEATH_DM", "   NOV"), ("SS_NUMBER", "186-01-2345"), ("RES_ZIP", "15212"),
                        ("RES_PLACE", "Pittsburgh, Alleghen")]:
        check(f"KOWALSKI.DBF record 1 {field}", ssdi[0][field], want)
    check("KOWALSKI.DBF record 4 SURNAME", ssdi[3]["SURNAME"], "Delgado Ruiz")
    check("KOWALSKI.DBF record 4 BEN_ZIP", ssdi[3]["BEN_ZIP"], "78201")

for f in failures:
    print("dbfread:", f)
sys.exit(1 if failures else 0)
PY
echo "dbfread: both tables read as written"

fail=0
expect() {  # expect WHAT OUTPUT PATTERN: a fixed line the output must hold
  if ! grep -qxF -- "$3" <<<"$2"; then
    echo "ogrinfo: $1: no line '$3'"
    fail=1
  fi
}

summary=$(cd "$work" && timeout 120 ogrinfo -ro -al -so SMITH.DBF 2>&1)
expect "SMITH.DBF summary" "$summary" "Feature Count: 5"
expect "SMITH.DBF summary" "$summary" "SURNAME: String (15.0)"
expect "SMITH.DBF summary" "$summary" "PLACE: String (50.0)"
expect "SMITH.DBF summary" "$summary" "NOTES: String (40.0)"
fields=$(sed -n 's/^\([A-Z_]*\): String (\([0-9]*\)\.0)$/\1 \2/p' <<<"$summary" | tr '\n' ' ')
want="SURNAME 15 GIVEN_NAME 20 SEX 1 EVENT_TYPE 1 DAY_MONTH 6 YEAR 4 PLACE 50 F_GIVEN 15 F_SURNAME 20 M_GIVEN 15 M_SURNAME 20 S_GIVEN 15 S_SURNAME 20 BAPT_DATE 11 BAPT_TEMP 2 ENDW_DATE 11 ENDW_TEMP 2 SEAL_DATE 11 SEAL_TEMP 2 NOTES 40 "
if [ "$fields" != "$want" ]; then
  echo "ogrinfo: SMITH.DBF fields: '$fields'"
  fail=1
fi
if ! grep -q "^  DBF_DATE_LAST_UPDATE=$year-" <<<"$summary"; then
  echo "ogrinfo: SMITH.DBF last update is not in $year:"
  grep DBF_DATE <<<"$summary" || true
  fail=1
fi

features=$(cd "$work" && timeout 120 ogrinfo -ro -al KOWALSKI.DBF 2>&1)
expect "KOWALSKI.DBF" "$features" "Feature Count: 4"
expect "KOWALSKI.DBF" "$features" "  SS_NUMBER (String) = 186-01-2345"
expect "KOWALSKI.DBF" "$features" "  DEATHPLACE (String) = Pittsburgh, Allegheny, Pennsylvania"
expect "KOWALSKI.DBF" "$features" "  SURNAME (String) = Delgado Ruiz"
count=$(grep -c '^OGRFeature(KOWALSKI):' <<<"$features" || true)
if [ "$count" != 4 ]; then
  echo "ogrinfo: KOWALSKI.DBF lists $count features, not 4"
  fail=1
fi
if grep -qiE 'warning|error' <<<"$summary$features"; then
  echo "ogrinfo complained:"
  grep -iE 'warning|error' <<<"$summary$features"
  fail=1
fi
[ "$fail" = 0 ] && echo "ogrinfo: both tables read as written"
exit "$fail"
