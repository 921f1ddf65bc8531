#!/usr/bin/env bash
# SQLite databases made by the real program, opened with the sqlite3 shell
# and Python's sqlite3: the schema, the rows and their values (NULL for an
# empty one, UTF-8 as written), the ISO date columns and the view of each
# table under its titles; existing files in their place, one of them
# no database and one an earlier output, leave only the new table, while a
# database that holds a table of the user's own is passed over, kept
# byte for byte, with status 99 and a line naming what it holds; a
# SIGTERM in the middle of a large extract leaves
# the earlier database of that name as it was, and nothing beside it.
set -euo pipefail
: "${TALMO_BINARY:?}" "${TALMO_SOURCE_DIR:?}"
gen="$(dirname "$TALMO_BINARY")/talmo_gen"
work=$(mktemp -d /tmp/talmo-interop-sqlite-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cp "$TALMO_SOURCE_DIR"/samples/*.GED "$work/"
# An extract in UTF-8, its place with blanks around it.
sed -e 's/^1 CHAR ANSEL/1 CHAR UTF-8/' -e 's|^1 NAME John /Smith/|1 NAME Dolorès /Müller-Åström/|' \
  -e 's/^2 PLAC Saint Mary Redcliffe.*/2 PLAC   Łódź, Polska  /' "$work/SMITH.GED" > "$work/UTF.GED"
# One in ANSEL, where a combining mark comes before its letter (E1 grave).
LC_ALL=C sed -e 's|^1 NAME John /Smith/|1 NAME Dolor\xE1es /Smith/|' "$work/SMITH.GED" > "$work/ANSEL.GED"
printf 'not a database, and longer than one page of it%.0s' {1..2000} > "$work/SMITH.DB"
sqlite3 "$work/KOWALSKI.DB" "CREATE TABLE ssdi (name TEXT); INSERT INTO ssdi VALUES ('left over');"
cp "$work/KOWALSKI.GED" "$work/NOVAK.GED"
sqlite3 "$work/NOVAK.DB" "CREATE TABLE ssdi (name TEXT); CREATE TABLE research (note TEXT);
  INSERT INTO research VALUES ('my own work');"
novak=$(sha256sum <"$work/NOVAK.DB")
/usr/bin/python3 "$TALMO_SOURCE_DIR/tools/make_config.py" "$work/TALMO.CFG" 8
status=0
(cd "$work" && TALMO_DRIVE_A="$work" timeout 120 "$TALMO_BINARY" /GO "C=$work/TALMO.CFG" 2>"$work/err.txt") ||
  status=$?
[ "$status" -eq 99 ] || fail "the run ended $status: $(cat "$work/err.txt")"
grep -qx 'NOVAK.GED skipped: its output A:NOVAK.DB holds what TALMO did not make (table research)' "$work/err.txt" ||
  fail "no line for NOVAK.DB: $(cat "$work/err.txt")"
[ "$(sha256sum <"$work/NOVAK.DB")" = "$novak" ] || fail "NOVAK.DB was changed"
rm "$work/NOVAK.GED" "$work/NOVAK.DB"

for db in SMITH KOWALSKI UTF ANSEL; do
  [ "$(sqlite3 "$work/$db.DB" 'PRAGMA integrity_check')" = ok ] || fail "$db.DB: integrity check"
done
schema() { sqlite3 "$1" "SELECT group_concat(type || ' ' || name, ', ') FROM sqlite_schema"; }
[ "$(schema "$work/SMITH.DB")" = "table igi, view igi_titled" ] || fail "SMITH.DB schema: $(schema "$work/SMITH.DB")"
[ "$(schema "$work/KOWALSKI.DB")" = "table ssdi, view ssdi_titled" ] ||
  fail "KOWALSKI.DB schema: $(schema "$work/KOWALSKI.DB")"
want='CREATE TABLE IF NOT EXISTS "ssdi" ("SURNAME" TEXT, "GIVEN_NAME" TEXT, "BIRTH_DM" TEXT, "BIRTHYEAR" TEXT, "BIRTH_ISO" TEXT, "BIRTHPLACE" TEXT, "DEATH_DM" TEXT, "DEATHYEAR" TEXT, "DEATH_ISO" TEXT, "DEATHPLACE" TEXT, "SS_NUMBER" TEXT, "RES_ZIP" TEXT, "RES_PLACE" TEXT, "BEN_ZIP" TEXT, "BEN_PLACE" TEXT);'
got=$(sqlite3 "$work/KOWALSKI.DB" '.schema ssdi')
[ "$got" = "$want" ] || fail "KOWALSKI.DB schema: $got"
# The view as a browser shows it: the titles over the same rows.
got=$(sqlite3 -header -separator '|' "$work/KOWALSKI.DB" \
  'SELECT "Surname", "Birth ISO date", "Death ISO date", "Social Security number" FROM ssdi_titled LIMIT 1')
want=$'Surname|Birth ISO date|Death ISO date|Social Security number\nKowalski|1902-02-14|1978-11|186-01-2345'
[ "$got" = "$want" ] || fail "KOWALSKI.DB titled view: $got"
got=$(sqlite3 -separator '|' -nullvalue NULL "$work/SMITH.DB" 'SELECT GIVEN_NAME, S_GIVEN, BAPT_TEMP FROM igi ORDER BY rowid')
want=$'John|NULL|SLAKE\nSarah|NULL|NULL\nThomas|Elizabeth|NULL\nElizabeth|Thomas|NULL\nHannah|NULL|LANDO'
[ "$got" = "$want" ] || fail "SMITH.DB rows: $got"
ls -A "$work" | grep -q '^\.' && fail "left beside the outputs: $(ls -A "$work" | grep '^\.')"

/usr/bin/python3 - "$work" <<'PY'
import os, sqlite3, sys

work = sys.argv[1]
failures = []

def check(what, got, want):
    if got != want:
        failures.append(f"{what}: got {got!r}, want {want!r}")

def rows(name, sql):
    with sqlite3.connect(f"file:{os.path.join(work, name)}?mode=ro", uri=True) as db:
        return db.execute(sql).fetchall()

check("SMITH.DB columns", [r[1] for r in rows("SMITH.DB", "PRAGMA table_info(igi)")],
      ["SURNAME", "GIVEN_NAME", "SEX", "EVENT_TYPE", "DAY_MONTH", "YEAR", "EVENT_ISO", "PLACE", "F_GIVEN",
       "F_SURNAME", "M_GIVEN", "M_SURNAME", "S_GIVEN", "S_SURNAME", "BAPT_DATE", "BAPT_TEMP", "ENDW_DATE",
       "ENDW_TEMP", "SEAL_DATE", "SEAL_TEMP", "NOTES"])
with sqlite3.connect(f"file:{os.path.join(work, 'SMITH.DB')}?mode=ro", uri=True) as db:
    view = db.execute("SELECT * FROM igi_titled")
    check("SMITH.DB titled view columns", [c[0] for c in view.description][:8],
          ["Surname", "Given name", "Sex", "Event type", "Event day/month", "Event year", "Event ISO date",
           "Event place"])
    check("SMITH.DB titled view rows", view.fetchall(), db.execute("SELECT * FROM igi").fetchall())
    check("SMITH.DB dates sorted", db.execute(
        'SELECT "Event ISO date" FROM igi_titled WHERE "Event ISO date" IS NOT NULL ORDER BY 1').fetchall(),
        sorted(db.execute("SELECT EVENT_ISO FROM igi WHERE EVENT_ISO IS NOT NULL").fetchall()))
check("SMITH.DB marriage rows", rows("SMITH.DB", "SELECT SURNAME, S_SURNAME, PLACE FROM igi WHERE EVENT_TYPE = 'M'"),
      [("Brown", "Green", "Leeds, Yorkshire, England"), ("Green", "Brown", "Leeds, Yorkshire, England")])
check("KOWALSKI.DB rows", rows("KOWALSKI.DB", "SELECT SURNAME, GIVEN_NAME, BIRTHPLACE, SS_NUMBER, BEN_ZIP FROM ssdi"),
      [("Kowalski", "Walter", "Pennsylvania", "186-01-2345", "15212"),
       ("Kowalski", "Helen M", None, "198-14-7730", None),
       ("Novak", "Frank", None, "275-22-0914", "44109"),
       ("Delgado Ruiz", "Rosa", "Texas", "453-30-6187", "78201")])
check("UTF.DB first row", rows("UTF.DB", "SELECT SURNAME, GIVEN_NAME, PLACE FROM igi WHERE rowid = 1"),
      [("Müller-Åström", "Dolorès", "Łódź, Polska")])
check("ANSEL.DB first row", rows("ANSEL.DB", "SELECT GIVEN_NAME FROM igi WHERE rowid = 1"), [("Dolorès",)])
for f in failures:
    print("python sqlite3:", f)
sys.exit(1 if failures else 0)
PY
echo "sqlite3 and Python read the databases as written"

# SIGTERM in the middle of a large extract, while the database is built.
mkdir "$work/big"
"$gen" igi 100000000 3 > "$work/big/BIG.GED"
cp "$work/TALMO.CFG" "$work/big/"
# An earlier database of that name, which must come through whole.
cp "$work/SMITH.DB" "$work/big/BIG.DB"
(cd "$work/big" && exec env TALMO_DRIVE_A="$work/big" "$TALMO_BINARY" /GO C=TALMO.CFG </dev/null \
   >"$work/big/out.txt" 2>"$work/big/err.txt") &
pid=$!
waited=0
# Until the database beside the output holds a few megabytes.
until [ "$(find "$work/big" -maxdepth 1 -name '.BIG.DB.*' -size +4M | wc -l)" -gt 0 ]; do
  kill -0 "$pid" 2>/dev/null || fail "the run ended before the database grew"
  waited=$((waited + 1))
  [ "$waited" -lt 20000 ] || fail "the database never grew"
  sleep 0.005
done
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 143 ] || fail "SIGTERM: status $status: $(cat "$work/big/err.txt")"
grep -qx "Stopped by signal 15: A:BIG.DB is not written" "$work/big/err.txt" ||
  fail "SIGTERM: standard error: $(cat "$work/big/err.txt")"
cmp -s "$work/SMITH.DB" "$work/big/BIG.DB" || fail "BIG.DB after SIGTERM is not the earlier database"
/usr/bin/python3 -c 'import sqlite3, sys; db = sqlite3.connect(sys.argv[1]); assert db.execute("PRAGMA integrity_check").fetchone() == ("ok",)' \
  "$work/big/BIG.DB" || fail "BIG.DB after SIGTERM: Python"
left=$(ls -A "$work/big" | grep -v -x -e BIG.GED -e BIG.DB -e TALMO.CFG -e out.txt -e err.txt || true)
[ -z "$left" ] || fail "left after SIGTERM: $left"
echo "SIGTERM left the earlier database as it was, and nothing beside it"
