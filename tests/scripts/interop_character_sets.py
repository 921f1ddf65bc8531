"""Extracts in every character set, for interop_character_sets.sh.

python3 interop_character_sets.py make DIR   writes one extract a set into DIR
python3 interop_character_sets.py check WORK reads back WORK/T1 ... WORK/T8

The Unicode outputs (CSV, workbook, SQLite database) must hold each value
as the text written below; the classic ones the extract's bytes as they are.
"""
import csv
import os
import sqlite3
import subprocess
import sys

import openpyxl

# (file, kind, CHAR line's value or None, then per value its bytes in the
# extract and the text it stands for): the given name, the surname and a
# place (the christening's for IGI, whose record its family record ends;
# the residence locality for SSDI).
EXTRACTS = [
    ("ANSEL", "IGI", "ANSEL",
     (b"Dolor\xe1es Ren\xe2ee", "Dolorès Renée"),  # marks come before their letters
     (b"\xa1\xe2od\xe2z", "Łódź"),
     (b"\xa2rsted Stra\xcfe", "Ørsted Straße")),
    ("ANSELSS", "SSDI", "ANSEL",
     (b"Zo\xe8e", "Zoë"),
     (b"M\xe8uller", "Müller"),
     (b"K\xe8oln\xe8", "Köln")),  # a mark with no letter after it is dropped
    ("UTF8", "IGI", "UTF-8",
     ("Rene\u0301e".encode(), "Renée"),  # decomposed in, composed out
     ("Dvořák".encode(), "Dvořák"),
     ("  Łódź, Polska  ".encode(), "Łódź, Polska")),
    ("IBMPC", "IGI", "IBM PC",
     (b"Jos\x82", "José"),
     (b"M\x81ller", "Müller"),
     (b"Gro\xe1e Stra\xe1e \x9a", "Große Straße Ü")),
    ("ANSI", "IGI", "ANSI",
     (b"Fran\xe7ois", "François"),
     (b"\x8eele\x9eny", "Želežny"),
     (b"Caf\xe9 \x80 5 \x81", "Café € 5 \ufffd")),  # 81 hex is no character of the set
    ("MAC", "IGI", "MACINTOSH",
     (b"Jos\x8e", "José"),
     (b"Pe\x96a", "Peña"),
     (b"M\x9fnster \xa7", "Münster ß")),
    # Undeclared: each value is UTF-8 when it is valid UTF-8, else code page 437.
    ("NOCHAR", "IGI", None,
     ("Zoë".encode(), "Zoë"),
     (b"M\x81ller", "Müller"),
     ("Århus".encode(), "Århus")),
    ("ASCIISS", "SSDI", "ASCII",
     (b"Jos\x82", "José"),
     ("Dvořák".encode(), "Dvořák"),
     (b"K\x94ln", "Köln")),
    # The names real files use, whatever their case, blanks and hyphens.
    ("WIN1252", "IGI", "WINDOWS-1252",
     (b"Jos\xe9", "José"),
     (b"M\xfcller", "Müller"),
     (b"\x80 5 \x9c", "€ 5 œ")),
    ("ISO88591", "SSDI", "ISO 8859-1",
     (b"Jos\xe9", "José"),
     (b"Pe\xf1a", "Peña"),
     (b"K\xf6ln", "Köln")),
    ("MACROMAN", "IGI", "MAC",
     (b"Jos\x8e", "José"),
     (b"\xaeland", "Æland"),
     (b"Caf\x8e \xf0", "Café \uf8ff")),  # Apple's logo, in the private use area
    ("LATIN9", "IGI", "iso8859_15",
     (b"\xa6imon", "Šimon"),
     (b"\xb4ek", "Žek"),
     (b"\xa4 5 \xbd \xbe", "€ 5 œ Ÿ")),
    ("UNICODE", "SSDI", "UNICODE",  # a UTF-16 file is read as its UTF-8 text
     ("Zoë".encode(), "Zoë"),
     ("Dvořák".encode(), "Dvořák"),
     ("Łódź".encode(), "Łódź")),
    # A name not known: UTF-8 where valid, else code page 437 (and said once).
    ("KOI8", "IGI", "KOI8",
     ("Zoë".encode(), "Zoë"),
     (b"M\x81ller", "Müller"),
     ("Århus".encode(), "Århus")),
    # A place line of 300 bytes keeps 248 of them: 82 whole characters of
    # three bytes, not a replacement for the two bytes of the 83rd.
    ("LONGUTF8", "IGI", "UTF-8",
     ("Zoë".encode(), "Zoë"),
     ("王王".encode(), "王王"),
     ("王".encode() * 100, "王" * 82)),
]

# Converted with E= naming its set, whatever the header says: the values
# of WIN1252 in a file whose header says ANSEL.
WRONGLY_LABELLED = ("WRONG", "WIN1252", "ANSEL", "windows 1252")

# Where each value is in the outputs: the title of its column in the CSV
# file and the workbook, its column in the database.
COLUMNS = {
    "IGI": (("Given name", "Surname", "Event place"), ("GIVEN_NAME", "SURNAME", "PLACE"), "igi"),
    "SSDI": (("Given name", "Surname", "Residence place"), ("GIVEN_NAME", "SURNAME", "RES_PLACE"), "ssdi"),
}

CLASSIC_OUTPUTS = {1: "DBF", 2: "DAT", 3: "TXT", 4: "TXT", 5: "WKS"}


def extract(kind, char, given, surname, place):
    header = [b"0 HEAD", b"1 SOUR " + (b"IGI" if kind == "IGI" else b"SSDF")]
    if char is not None:
        header.append(b"1 CHAR " + char.encode())
    if kind == "IGI":
        body = [b"0 @I1@ INDI", b"1 NAME " + given + b" /" + surname + b"/", b"1 SEX M", b"1 CHR",
                b"2 DATE 12 MAR 1850", b"2 PLAC " + place, b"0 @F1@ FAM", b"1 CHIL @I1@"]
    else:
        body = [b"0 @I1@ INDI", b"1 NAME " + given + b" /" + surname + b"/", b"1 BIRT", b"2 DATE 1 JAN 1901",
                b"1 DEAT", b"2 DATE 2 FEB 1990", b"1 NOTE Social Security Number: 012-34-5678",
                b"1 NOTE Death Residence Localities", b"2 CONT Zip Code: 01234", b"2 CONT " + place]
    return b"".join(line + b"\r\n" for line in header + body + [b"0 TRLR"])


def values_of(name):
    return next(values for n, _, _, *values in EXTRACTS if n == name)


def make(directory):
    for name, kind, char, *values in EXTRACTS:
        with open(os.path.join(directory, name + ".GED"), "wb") as out:
            out.write(extract(kind, char, *(raw for raw, _ in values)))
    wrong, values_from, header_char, _ = WRONGLY_LABELLED
    os.makedirs(os.path.join(directory, "E"))
    with open(os.path.join(directory, "E", wrong + ".GED"), "wb") as out:
        out.write(extract("IGI", header_char, *(raw for raw, _ in values_of(values_from))))


def check(work):
    failures = []

    def expect(what, got, want):
        if got != want:
            failures.append(f"{what}: got {got!r}, want {want!r}")

    for name, kind, char, *values in EXTRACTS:
        titles, columns, table = COLUMNS[kind]
        want = [text for _, text in values]

        with open(f"{work}/T6/{name}.CSV", newline="", encoding="utf-8-sig") as f:
            rows = list(csv.reader(f))
        expect(f"{name}.CSV", [rows[1][rows[0].index(t)] for t in titles], want)

        sheet = openpyxl.load_workbook(f"{work}/T7/{name}.XLSX").active
        head = [c.value for c in sheet[1]]
        expect(f"{name}.XLSX", [sheet.cell(2, head.index(t) + 1).value for t in titles], want)

        database = f"{work}/T8/{name}.DB"
        select = f"SELECT {', '.join(columns)} FROM {table}"
        with sqlite3.connect(f"file:{database}?mode=ro", uri=True) as db:
            expect(f"{name}.DB (Python)", db.execute(select).fetchall(), [tuple(want)])
        shell = subprocess.run(["sqlite3", "-separator", "|", database, select], capture_output=True, check=True)
        expect(f"{name}.DB (sqlite3)", shell.stdout.decode(), "|".join(want) + "\n")

        # The classic outputs pass the bytes on: the surname as it is in the extract.
        raw_surname = values[1][0]
        for output_type, extension in CLASSIC_OUTPUTS.items():
            with open(f"{work}/T{output_type}/{name}.{extension}", "rb") as f:
                if raw_surname not in f.read():
                    failures.append(f"T={output_type} {name}.{extension} lacks the bytes {raw_surname!r}")

    wrong, values_from, _, named = WRONGLY_LABELLED
    with open(f"{work}/E6/{wrong}.CSV", newline="", encoding="utf-8-sig") as f:
        rows = list(csv.reader(f))
    expect(f"E={named} {wrong}.CSV", [rows[1][rows[0].index(t)] for t in COLUMNS["IGI"][0]],
           [text for _, text in values_of(values_from)])

    # What the run said of the files, beside their record lines.
    # The classic outputs read no value, so they use no rule for a name
    # not known.
    for output_type in range(1, 9):
        with open(f"{work}/T{output_type}.log") as f:
            said = sorted(line for line in f.read().splitlines() if " -> " not in line)
        unknown = ["KOI8.GED: character set 'KOI8' is not known; each value read as UTF-8 where valid, else code page 437"]
        expect(f"T={output_type} notes", said, (unknown if output_type >= 6 else []) +
               ["LONGUTF8.GED: 1 line longer than 255 characters was cut"])

    for failure in failures:
        print(failure)
    if failures:
        sys.exit(1)
    print(f"{len(EXTRACTS)} extracts read back in every output as written")


if __name__ == "__main__":
    {"make": make, "check": check}[sys.argv[1]](sys.argv[2])
