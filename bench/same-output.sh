#!/usr/bin/env bash
# Converts the same inputs with two talmo binaries and compares every output
# byte for byte: the samples, generated IGI and SSDI extracts, and awkward
# files for the line reader (long lines, lines ended by LF, LF CR and CR,
# character 26, no final line end, lines around 255 characters at every
# buffer position), and UTF-16 copies of a generated extract. Every output
# type 1..5, with the default settings and with a second set (no titles, no
# duplicate spouses, some fields left out, longer delimiters); CSV and the
# database with the default settings.
#
#   bench/same-output.sh REFERENCE_TALMO NEW_TALMO TALMO_GEN [SIZE_BYTES]
#
# CLASSIC=1 compares types 1..5 of the 8-bit inputs only, for a reference
# from before UTF-16 inputs were read and the Unicode outputs took their
# present columns.
#
# Exits 0 when every output is the same. Work files go to bench/out/same/ and
# are kept only when some output differs (or KEEP=1 is set).
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 3 ] || { awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 2; }
ref=$(realpath "$1")
new=$(realpath "$2")
gen=$(realpath "$3")
size=${4:-10000000}
work=$PWD/bench/out/same
rm -rf "$work"
mkdir -p "$work/in" "$work/cfg"

cp samples/*.GED "$work/in/"
"$gen" igi "$size" 1 > "$work/in/GENIGI.GED"
"$gen" ssdi "$size" 2 > "$work/in/GENSSDI.GED"

python3 - "$work" "${CLASSIC:-}" <<'PY'
import random, sys
work = sys.argv[1]
classic = sys.argv[2] == "1"
igi_head = b"0 HEAD\r\n1 SOUR IGI\r\n0 @I1@ INDI\r\n"
ssdi_head = b"0 HEAD\r\n1 SOUR SSDF\r\n0 @I1@ INDI\r\n"

def igi_entry(r):
    given = b"G" * r.choice([1, 5, 120, 250, 260])
    return (b"0 @I1@ INDI\r\n1 NAME " + given + b" /Surname/\r\n1 SEX M\r\n1 CHR\r\n2 DATE 12 MAR 1850\r\n"
            b"2 PLAC " + b"P" * r.choice([3, 60, 248, 249, 250, 300]) + b"\r\n1 NOTE note\r\n"
            b"0 @I2@ INDI\r\n1 NAME Father /Surname/\r\n1 SEX M\r\n0 @F1@ FAM\r\n2 SLGC\r\n3 DATE 1 JAN 1980\r\n")

# Random lines of every length around the 255-character limit, with lone
# LFs and CRs, so that line ends and long lines fall on every position of
# the reader's buffer.
r = random.Random(5)
for name, head in (("RNDIGI", igi_head), ("RNDSSDI", ssdi_head)):
    out = bytearray(head)
    while len(out) < 1_300_000:
        pick = r.random()
        if pick < 0.5:
            out += igi_entry(r)
        elif pick < 0.8:
            n = r.choice([0, 1, 2, 3, 4, 5, 253, 254, 255, 256, 257, 258, 400, 600])
            out += bytes(r.choice(b"0123 NAMEDTPLC/\n") for _ in range(n)) + r.choice([b"\r\n", b"\r", b"\r\r\n", b"\n\r\n"])
        else:
            out += r.choice([b"1 BIRT\r\n2 DATE 5 MAR 1850\r\n", b"1 DEAT\r\n2 PLAC x\r\n",
                             b"1 NOTE Death Residence Localities\r\n2 CONT Zip Code: 12345\r\n2 CONT Town\r\n",
                             b"1 NOTE Social Security Number: 123-45-6789\r\n", b"0 @F2@ FAM\r\n1 MARR\r\n"])
    out += b"0 TRLR\r\n"
    open(f"{work}/in/{name}.GED", "wb").write(out)

def write(name, data):
    open(f"{work}/in/{name}.GED", "wb").write(data)

body = b"1 NAME John /Smith/\r\n1 SEX M\r\n1 BIRT\r\n2 DATE 1850\r\n0 @I2@ INDI\r\n1 SEX M\r\n1 NAME F /S/\r\n0 @F1@ FAM\r\n"
write("EOFMID", igi_head + body + b"0 TRLR\r\n\x1a0 @I9@ INDI\r\n")
write("NOEND", igi_head + body + b"2 SLGC\r\n3 DATE 1 JAN 1900")
# Lines ended by LF alone, by LF CR, and by every kind of line end in turn.
write("LFONLY", b"0 HEAD\r\n1 SOUR IGI\r\n" + (b"0 @I1@ INDI\n1 NAME A /B/\n" + body.replace(b"\r\n", b"\n")) * 40
      + b"\r\n0 TRLR\r\n")
write("LFCR", (igi_head + body * 40 + b"0 TRLR\r\n").replace(b"\r\n", b"\n\r"))
ends = [b"\r\n", b"\n", b"\r", b"\n\r", b"\n\n", b"\r\r\n"]
write("MIXEND", b"".join(l + ends[i % len(ends)] for i, l in enumerate((ssdi_head + body * 40).split(b"\r\n"))))
write("CREND", ssdi_head + b"1 NAME A /B/\r\n1 BIRT\r\n2 DATE 1 JAN 1900\r")
write("EMPTY", b"")
write("LONGEND", ssdi_head + b"1 NAME A /B/\r\n1 NOTE " + b"x" * 70000)
# UTF-16 copies of the first megabyte of a generated extract: little endian
# with a byte order mark, big endian without one and with CR line ends.
if not classic:
  text = open(f"{work}/in/GENIGI.GED", "rb").read(1_000_000).decode("latin-1")
  text = text[: text.rfind("\r\n0 ") + 2] + "0 TRLR\r\n"
  write("U16LE", b"\xff\xfe" + text.encode("utf-16-le"))
  write("U16BE", text.replace("\r\n", "\r").encode("utf-16-be"))
PY

# Default settings, and a second set with other choices.
python3 - "$work/cfg" <<'PY'
import sys
folder = sys.argv[1]
igi_widths = [15, 20, 1, 1, 6, 4, 11, 50, 15, 20, 15, 20, 15, 20, 11, 2, 11, 2, 11, 2, 40]
ssdi_widths = [15, 20, 6, 4, 11, 50, 6, 4, 11, 50, 11, 5, 20, 5, 20]
def text(s):
    return bytes([len(s)]) + s
def config(number, headers, spouses, igi_fields, ssdi_fields, widths, delims):
    layout = b"".join(bytes([w, g]) for w, g in widths)
    data = b"TALMO20" + headers + spouses + bytes([number]) + igi_fields + ssdi_fields + layout
    data += text(b"A:*.GED") + text(b"A:") + text(delims[0]) + text(delims[1])
    return data
default_widths = [(w, 1) for w in igi_widths + ssdi_widths]
other_widths = [((w * 3) % 60 + 1, i % 3) for i, w in enumerate(igi_widths + ssdi_widths)]
for number in range(1, 6):
    open(f"{folder}/A{number}.CFG", "wb").write(
        config(number, b"1", b"1", b"1" * 6 + b"0" + b"1" * 14, b"1111011101" + b"1" * 5, default_widths, (b"@", b"^")))
    open(f"{folder}/B{number}.CFG", "wb").write(
        config(number, b"0", b"0", b"010111011011101101110", b"011011000111100", other_widths, (b"\t|", b"\r\n")))
PY

status=0
compared=0
# Each run: its name, its configuration file, and the output type when not
# the file's own.
runs=()
for cfg in "$work"/cfg/*.CFG; do runs+=("$(basename "$cfg" .CFG) $cfg"); done
[ "${CLASSIC:-}" = 1 ] || runs+=("A1-CSV $work/cfg/A1.CFG T=6" "A1-DB $work/cfg/A1.CFG T=8")
for run in "${runs[@]}"; do
  read -r name cfg type <<<"$run"
  for bin in ref new; do
    dir=$work/$bin-$name
    mkdir -p "$dir"
    cp -p "$work"/in/*.GED "$dir/"
    binary=$ref
    [ $bin = new ] && binary=$new
    TALMO_DRIVE_A=$dir "$binary" /GO "C=$cfg" $type > "$dir.stdout" 2> "$dir.all-stderr" || echo "exit $?" >> "$dir.stdout"
    # The notes a run writes for each file it converted (its record line,
    # how many long lines were cut) are left out, so that a reference that
    # does not write them compares too.
    grep -Ev '^[^ ]+ \((IGI|SSDI)\) -> [^ ]+: [0-9]+ records?(, stopped)?$|^[^ ]+: [0-9]+ lines? longer than 255 characters (was|were) cut$' \
      "$dir.all-stderr" > "$dir.stderr" || true
  done
  a=$work/ref-$name
  b=$work/new-$name
  for f in "$a"/* "$a.stdout" "$a.stderr"; do
    g=$b${f#"$a"}
    compared=$((compared + 1))
    if ! cmp -s "$f" "$g"; then
      echo "DIFFERS: $name ${f#"$work"/}"
      status=1
    fi
  done
  if [ "$(ls "$a" | wc -l)" != "$(ls "$b" | wc -l)" ]; then
    echo "DIFFERS: $name file lists"
    status=1
  fi
done
echo "$compared files compared; $([ $status = 0 ] && echo "all the same" || echo "some differ")."
# The outputs are kept only when something differs.
[ $status = 0 ] && [ -z "${KEEP:-}" ] && rm -rf "$work"
exit $status
