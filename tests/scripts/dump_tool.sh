#!/usr/bin/env bash
# talmo_dump on small hand-made tables and worksheets, and on the data file
# and configuration of a real batch run.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() { echo "FAIL: $*"; exit 1; }
expect_dump() {  # FILE, expected output on stdin
  "$TALMO_DUMP" "$1" >got.txt || fail "talmo_dump $1 exited $?"
  diff -u - got.txt || fail "dump of $1 differs"
}

/usr/bin/python3 - <<'PY'
import struct
def descriptor(name, length):
    return name.ljust(11, b"\0") + b"C" + bytes(4) + bytes([length]) + bytes(15)
header = bytes([3, 126, 12, 22]) + struct.pack("<IHH", 2, 32 * 3 + 1, 1 + 5 + 1) + bytes(20)
table = header + descriptor(b"SURNAME", 5) + descriptor(b"SEX", 1) + b"\r"
table += b" Smi\"hM" + b"*Jones " + b"\x1a"
open("T.DBF", "wb").write(table)
def record(opcode, body):
    return struct.pack("<HH", opcode, len(body)) + body
sheet = record(0, b"\x06\x04") + record(8, b"\x00\x00\x0f")
sheet += record(0x0F, b"\xff" + struct.pack("<HH", 0, 0) + b"'Surname\0")
sheet += record(0x0F, b"\xff" + struct.pack("<HH", 1, 300) + b"'\0") + record(0x1B, b"ab") + record(1, b"")
open("S.WKS", "wb").write(sheet)
open("CUT.WKS", "wb").write(sheet[:20])
PY

expect_dump T.DBF <<'OUT'
T.DBF: DBF, 112 bytes
DBF version 0x03, updated 126-12-22 (YY-M-D), 2 records, header length 97, record length 7
field 1: SURNAME C 5 decimals 0
field 2: SEX C 1 decimals 0
end of header 0x0D at 96
record 1 flag " "
  SURNAME = "Smi\"h"
  SEX = "M"
record 2 flag "*"
  SURNAME = "Jones"
  SEX = " "
after the records: "\x1A"
OUT

expect_dump S.WKS <<'OUT'
S.WKS: WKS, 52 bytes
BOF version 0x0406
COLW1 col 0 width 15
LABEL col 0 row 0 format 0xFF prefix "'" "Surname"
LABEL col 1 row 300 format 0xFF prefix "'" ""
opcode 0x001B length 2
EOF
OUT

if "$TALMO_DUMP" CUT.WKS >got.txt; then fail "a cut worksheet must give exit status 1"; fi
grep -q '^!! record body cut off at 13' got.txt || fail "cut worksheet not reported: $(cat got.txt)"

# A real batch run: the Quillmere file of the SSDI sample, and the dump of
# the configuration it ran with.
cp "$TALMO_SOURCE_DIR/samples/KOWALSKI.GED" .
/usr/bin/python3 - <<'PY'
igi = [15, 20, 1, 1, 6, 4, 11, 50, 15, 20, 15, 20, 15, 20, 11, 2, 11, 2, 11, 2, 40]
ssdi = [15, 20, 6, 4, 11, 50, 6, 4, 11, 50, 11, 5, 20, 5, 20]
data = b"TALMO20" + b"11" + bytes([2]) + b"1" * 6 + b"0" + b"1" * 14 + b"1111011101" + b"1" * 5
data += b"".join(bytes([w, 1]) for w in igi + ssdi)
for t in (b"A:*.GED", b"A:", b"@", b"^"):
    data += bytes([len(t)]) + t
open("TALMO.CFG", "wb").write(data)
PY
TALMO_DRIVE_A="$work" "$TALMO_BINARY" /GO "C=$work/TALMO.CFG" </dev/null

"$TALMO_DUMP" KOWALSKI.DAT >dat.txt || fail "talmo_dump KOWALSKI.DAT exited $?"
blocks=$(( ($(stat -c %s KOWALSKI.DAT) - 1) / 256 - 1 ))
grep -qxF "header: count \"$blocks\", offset 0 \" \", offset 11 \"0\"" dat.txt ||
  fail "header line: $(sed -n 2p dat.txt)"
grep -qxF "$blocks blocks, then \"\\x1A\"" dat.txt || fail "last line: $(tail -1 dat.txt)"
[ "$(grep -c '^block ' dat.txt)" -eq "$blocks" ] || fail "not one line pair per block"
grep -qxF 'block 1: "SSDF" name "Kowalski, Walter" sex "" no "1" kind "B" date "14 FEB 1902"' dat.txt ||
  fail "first block: $(sed -n 3p dat.txt)"
if grep -q '!!' dat.txt; then fail "sound file reported as damaged: $(grep '!!' dat.txt)"; fi

"$TALMO_DUMP" TALMO.CFG >cfg.txt || fail "talmo_dump TALMO.CFG exited $?"
for line in 'OutputType 2 (Quillmere)' 'IGI DATE wanted 0 width 11 gap 1' 'SSDI BEN_PLACE wanted 1 width 20 gap 1' \
  'InputMask "A:*.GED"' 'RecordDelimiter "^"'; do
  grep -qxF "$line" cfg.txt || fail "configuration dump lacks '$line'"
done
[ "$(grep -c '^IGI ' cfg.txt)" -eq 21 ] && [ "$(grep -c '^SSDI ' cfg.txt)" -eq 15 ] || fail "field rows missing"

# The type byte of every output type is named.
for named in "6 (CSV)" "7 (Excel workbook)" "8 (SQLite database)" "9 (?)"; do
  cp TALMO.CFG TYPE.CFG
  printf "\\x0${named%% *}" | dd of=TYPE.CFG bs=1 seek=9 conv=notrunc status=none
  "$TALMO_DUMP" TYPE.CFG | grep -qxF "OutputType $named" || fail "type byte ${named%% *} not named '$named'"
done
echo "dump tool: all checks passed"
