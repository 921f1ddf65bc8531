#!/usr/bin/env bash
# Passes of IGI and SSDI extracts into one output named by O=: a database
# (tables igi, ssdi and sources), a workbook (sheets IGI and SSDI) and a
# CSV (the first input's kind; the other kind passed over, status 99), read
# back by sqlite3, openpyxl and Python's csv. Each row's Source file and
# Line are checked against the inputs: the line is an entry's first line
# and the name under it is the row's. A type of one file per input tells
# the name as not used; an input of the output's name is refused; a
# signal in the middle of a pass leaves the earlier combined file. The CSV
# of a pass that converts small files ahead is the one of a pass on one
# processor, which converts none ahead.
set -euo pipefail
set -m
: "${TALMO_BINARY:?}" "${TALMO_SOURCE_DIR:?}"
gen="$(dirname "$TALMO_BINARY")/talmo_gen"
work=$(mktemp -d /tmp/talmo-combined-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

d="$work/pass"
mkdir "$d"
cp "$TALMO_SOURCE_DIR"/samples/*.GED "$d/"
"$gen" igi 200000 7 >"$d/PARISH.GED"
"$gen" ssdi 150000 8 >"$d/STATE.GED"
/usr/bin/python3 "$TALMO_SOURCE_DIR/tools/make_config.py" "$d/TALMO.CFG" 1
pin=()    # what the run is started under
run() {  # run DIR TYPE OUTPUT: status in $status, standard error in DIR/err.txt
  status=0
  (cd "$1" && TALMO_DRIVE_A="$1" timeout 120 "${pin[@]}" "$TALMO_BINARY" /GO C=TALMO.CFG "T=$2" "O=$3" </dev/null \
    >/dev/null 2>"$1/err.txt") || status=$?
}
# The records of each input one file per input, to count against.
run "$d" CSV 'A:\'
[ "$status" -eq 0 ] || fail "one CSV per input: status $status: $(cat "$d/err.txt")"
for type in DB XLSX CSV; do
  run "$d" "$type" "A:\\ALL.$type"
  want=0
  [ "$type" != CSV ] || want=99
  [ "$status" -eq "$want" ] || fail "T=$type: status $status: $(cat "$d/err.txt")"
  cp "$d/err.txt" "$d/$type.log"
done
grep -qx "ALL.DB: [0-9]* records from 4 files" "$d/DB.log" || fail "DB: $(cat "$d/DB.log")"
if command -v taskset >/dev/null; then
  cp "$d/ALL.CSV" "$work/ahead.csv"
  pin=(taskset -c 0)
  run "$d" CSV 'A:\ALL.CSV'
  pin=()
  [ "$status" -eq 99 ] || fail "CSV on one processor: status $status"
  cmp -s "$d/ALL.CSV" "$work/ahead.csv" || fail "the CSV of files converted ahead is not the one of one processor"
  cmp -s "$d/err.txt" "$d/CSV.log" || fail "CSV on one processor: $(diff "$d/CSV.log" "$d/err.txt")"
fi
# The CSV holds the kind of whichever input came first; the other two are
# named as passed over.
[ "$(grep -cx "[A-Z]*.GED skipped: ALL.CSV holds \(IGI records, not SSDI\|SSDI records, not IGI\)" "$d/CSV.log")" -eq 2 ] ||
  fail "CSV: $(cat "$d/CSV.log")"

/usr/bin/python3 - "$d" <<'PY'
import csv, glob, os, re, sqlite3, sys
import openpyxl

d = sys.argv[1]
kinds = {"SMITH.GED": "igi", "PARISH.GED": "igi", "KOWALSKI.GED": "ssdi", "STATE.GED": "ssdi"}
lines = {name: open(os.path.join(d, name), encoding="latin-1").read().splitlines() for name in kinds}

def name_at(name, line):
    """The entry's first line must be a level-0 record; the NAME under it."""
    text = lines[name]
    assert re.match(r"0 @[^@]+@ INDI", text[line - 1]), (name, line, text[line - 1])
    for follow in text[line:]:
        if follow.startswith("0 "):
            break
        if follow.startswith("1 NAME "):
            return follow[7:]
    return None

def check(rows, kind, where):
    """rows: (source, line, surname) per row, in the pass's order."""
    seen = {}
    for source, line, surname in rows:
        assert kinds[source] == kind, (where, source)
        line = int(line)
        assert line > seen.get(source, 0) or line == seen.get(source), (where, source, line)
        seen[source] = line
        name = name_at(source, line)
        if surname and name is not None:
            # Both sides of a duplicated marriage start at the principal.
            assert surname in name or kind == "igi", (where, source, line, surname, name)
    return seen

def per_input(name):
    with open(os.path.join(d, name[:-4] + ".CSV"), encoding="utf-8-sig", newline="") as f:
        return len(list(csv.reader(f))) - 1

# The database.
db = sqlite3.connect(os.path.join(d, "ALL.DB"))
for table, kind in (("igi", "igi"), ("ssdi", "ssdi")):
    rows = db.execute(f'SELECT SOURCE_FILE, LINE, SURNAME FROM {table} ORDER BY rowid').fetchall()
    check(rows, kind, "DB " + table)
    for name, k in kinds.items():
        if k == kind:
            got = sum(1 for r in rows if r[0] == name)
            assert got == per_input(name), ("DB", name, got, per_input(name))
sources = db.execute("SELECT NAME, KIND, CHARACTERS, SIZE, MODIFIED, RECORDS FROM sources ORDER BY rowid").fetchall()
assert sorted(s[0] for s in sources) == sorted(kinds), sources
for name, kind, characters, size, modified, records in sources:
    assert kind == kinds[name].upper(), (name, kind)
    assert size == os.path.getsize(os.path.join(d, name)), (name, size)
    assert re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", modified), modified
    assert records == per_input(name), (name, records)
    assert characters, name
assert [t for (t,) in db.execute("SELECT typeof(LINE) FROM igi LIMIT 1")] == ["integer"]

# The workbook.
book = openpyxl.load_workbook(os.path.join(d, "ALL.XLSX"), read_only=True)
assert book.sheetnames == ["IGI", "SSDI"], book.sheetnames
for sheet, kind in (("IGI", "igi"), ("SSDI", "ssdi")):
    rows = list(book[sheet].iter_rows(values_only=True))
    assert rows[0][:3] == ("Source file", "Line", "Surname"), rows[0]
    check([(r[0], r[1], r[2]) for r in rows[1:]], kind, "XLSX " + sheet)
    assert all(isinstance(r[1], int) for r in rows[1:])
    for name, k in kinds.items():
        if k == kind:
            assert sum(1 for r in rows[1:] if r[0] == name) == per_input(name), ("XLSX", name)

# The CSV: the first input's kind only (the inputs come in directory order).
with open(os.path.join(d, "ALL.CSV"), encoding="utf-8-sig", newline="") as f:
    rows = list(csv.reader(f))
assert rows[0][:3] == ["Source file", "Line", "Surname"], rows[0]
first = kinds[rows[1][0]]
check([(r[0], r[1], r[2]) for r in rows[1:]], first, "CSV")
held = {name for name, kind in kinds.items() if kind == first}
assert {r[0] for r in rows[1:]} == held
for name in held:
    assert sum(1 for r in rows[1:] if r[0] == name) == per_input(name), ("CSV", name)
# The lines of the samples' first two entries, as the samples hold them.
ssdi_lines = [r[0] for r in db.execute("SELECT LINE FROM ssdi WHERE SOURCE_FILE = 'KOWALSKI.GED' ORDER BY rowid")]
assert ssdi_lines[:2] == [6, 21], ssdi_lines
assert [r[0] for r in db.execute("SELECT LINE FROM igi WHERE SOURCE_FILE = 'SMITH.GED' ORDER BY rowid")][:2] == [8, 37]
PY

# Types 1 to 5 tell the name and write one file per input.
run "$d" DBF 'A:\ALL.DBF'
[ "$status" -eq 0 ] || fail "T=DBF: status $status"
grep -qx "the name ALL.DBF in the output path is not used: types 1 to 5 write one file per input" "$d/err.txt" ||
  fail "T=DBF: $(cat "$d/err.txt")"
[ -s "$d/SMITH.DBF" ] && [ ! -e "$d/ALL.DBF" ] || fail "T=DBF wrote ALL.DBF or no SMITH.DBF"

# An input of the output's name is refused; one that is the output keeps
# the whole pass from writing over it.
r="$work/refuse"
mkdir -p "$r/in"
cp "$TALMO_SOURCE_DIR"/samples/SMITH.GED "$r/in/SMITH.DB"
cp "$TALMO_SOURCE_DIR"/samples/SMITH.GED "$r/in/ALL.DB"
/usr/bin/python3 "$TALMO_SOURCE_DIR/tools/make_config.py" "$r/TALMO.CFG" 8
(cd "$r" && TALMO_DRIVE_A="$r" "$TALMO_BINARY" /GO C=TALMO.CFG 'I=A:\IN\*.DB' 'O=A:\ALL.DB' </dev/null 2>"$r/err.txt") &&
  fail "an input named like the output: status 0" || status=$?
[ "$status" -eq 99 ] || fail "an input named like the output: status $status"
grep -qx 'ALL.DB skipped: it is named like the output A:\\ALL.DB' "$r/err.txt" || fail "refusal: $(cat "$r/err.txt")"
/usr/bin/python3 -c "import sqlite3,sys; assert sqlite3.connect(sys.argv[1]).execute('select count(*) from sources').fetchone()[0] == 1" "$r/ALL.DB"
(cd "$r/in" && TALMO_DRIVE_A="$r/in" "$TALMO_BINARY" /GO C=../TALMO.CFG 'I=A:\*.DB' 'O=A:\ALL.DB' </dev/null 2>"$r/err.txt") &&
  fail "the output among the inputs: status 0" || status=$?
[ "$status" -eq 99 ] || fail "the output among the inputs: status $status"
cmp -s "$r/in/ALL.DB" "$TALMO_SOURCE_DIR/samples/SMITH.GED" || fail "an input was written over"

# A signal in the middle of a pass: the earlier combined file stays.
s="$work/signal"
mkdir "$s"
cp "$TALMO_SOURCE_DIR"/samples/SMITH.GED "$s/A.GED"
"$gen" igi 200000000 3 >"$s/BIG.GED"
/usr/bin/python3 "$TALMO_SOURCE_DIR/tools/make_config.py" "$s/TALMO.CFG" 6
printf 'the earlier table' >"$s/ALL.CSV"
(cd "$s" && exec env TALMO_DRIVE_A="$s" "$TALMO_BINARY" /GO C=TALMO.CFG 'O=A:\ALL.CSV' </dev/null 2>"$s/err.txt") &
pid=$!
waited=0
until [ "$(find "$s" -maxdepth 1 -name '.ALL.CSV*' -size +4M | wc -l)" -gt 0 ]; do
  kill -0 "$pid" 2>/dev/null || fail "the pass ended before its file grew: $(cat "$s/err.txt")"
  waited=$((waited + 1))
  [ "$waited" -lt 200000 ] || fail "the combined file never grew"
done
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 143 ] || fail "SIGTERM: status $status"
grep -qx 'Stopped by signal 15: A:\\ALL.CSV is not written' "$s/err.txt" || fail "SIGTERM: $(cat "$s/err.txt")"
[ "$(cat "$s/ALL.CSV")" = "the earlier table" ] || fail "SIGTERM changed the earlier ALL.CSV"
[ -z "$(ls -A "$s" | grep '^\.' || true)" ] || fail "SIGTERM left a file beside the output"
! grep -q "A.GED (IGI) -> ALL.CSV" "$s/err.txt" || fail "a file was said to be in the combined output before it was"

echo "combined outputs: database, workbook and CSV read back with their sources and lines; refusals and a signal"
