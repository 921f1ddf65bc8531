"""UTF-16 copies of the character-set extracts and the samples, for interop_utf16.sh.

python3 interop_utf16.py make WORK    writes WORK/<copy>/*.GED, one directory a copy
python3 interop_utf16.py check WORK   reads back WORK/<copy>/T1 ... T8

Each extract is written once in UTF-8 (its CHAR line saying UTF-8) and in
UTF-16 both ways round, with and without a byte order mark, with CR LF and
with CR alone, its CHAR line as it was. Every UTF-16 copy must convert as
the UTF-8 one does: the same rows read back from the CSV file, the workbook
and the database, and the same bytes in the classic outputs.
"""
import csv
import os
import sqlite3
import subprocess
import sys

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = os.path.join(HERE, "..", "..", "samples")

# The character-set extracts come from their own interop test, so that a set
# added there is read back in UTF-16 too.
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True
import interop_character_sets as character_sets  # noqa: E402

UTF8 = "U8"
# (directory, byte order, mark, line end)
LINE_ENDS = {"CRLF": b"\r\n", "CR": b"\r"}
COPIES = [(order + ("M" if mark else "N") + end_name, order, mark, end)
          for order in ("LE", "BE") for mark in (True, False) for end_name, end in LINE_ENDS.items()]

CLASSIC_OUTPUTS = {1: "DBF", 2: "DAT", 3: "TXT", 4: "TXT", 5: "WKS"}


def texts():
    """Each extract's name and its text (CR LF line ends), with the CHAR line it has."""
    out = []
    for name, kind, char, *values in character_sets.EXTRACTS:
        # The text each value stands for; a UTF-8 value as it is written,
        # so that the copies keep what the composing and trimming work on.
        text = []
        for raw, want in values:
            try:
                text.append(raw.decode("utf-8") if char in (None, "UTF-8") else want)
            except UnicodeDecodeError:
                text.append(want)
        encoded = [t.encode("utf-8") for t in text]
        out.append((name, kind, character_sets.extract(kind, char, *encoded).decode("utf-8")))
    for sample in sorted(os.listdir(SAMPLES)):
        if sample.endswith(".GED"):
            with open(os.path.join(SAMPLES, sample), "rb") as f:
                out.append((sample[:-4], None, f.read().decode("ascii")))
    return out


def utf8_copy(text):
    lines = text.split("\r\n")
    return "\r\n".join("1 CHAR UTF-8" if line.startswith("1 CHAR ") else line for line in lines).encode("utf-8")


def utf16_copy(text, order, mark, end):
    text = text.replace("\r\n", end.decode())
    codec = "utf-16-le" if order == "LE" else "utf-16-be"
    return ("\ufeff" if mark else "").encode(codec) + text.encode(codec)


def make(work):
    for directory in [UTF8] + [c[0] for c in COPIES]:
        os.makedirs(os.path.join(work, directory))
    for name, _, text in texts():
        with open(os.path.join(work, UTF8, name + ".GED"), "wb") as f:
            f.write(utf8_copy(text))
        for directory, order, mark, end in COPIES:
            with open(os.path.join(work, directory, name + ".GED"), "wb") as f:
                f.write(utf16_copy(text, order, mark, end))


def csv_rows(path):
    with open(path, newline="", encoding="utf-8-sig") as f:
        return list(csv.reader(f))


def workbook_rows(path):
    return [[cell.value for cell in row] for row in openpyxl.load_workbook(path).active.iter_rows()]


def database_rows(path):
    with sqlite3.connect(f"file:{path}?mode=ro", uri=True) as db:
        table = db.execute("SELECT name FROM sqlite_schema WHERE type = 'table'").fetchone()[0]
        rows = db.execute(f"SELECT * FROM {table}").fetchall()
    shell = subprocess.run(["sqlite3", "-separator", "|", path, f"SELECT * FROM {table}"], capture_output=True,
                           check=True).stdout
    return rows, shell


def check(work):
    failures = []
    extracts = texts()

    def outputs(directory, name):
        base = os.path.join(work, directory)
        made = {
            "CSV": csv_rows(f"{base}/T6/{name}.CSV"),
            "XLSX": workbook_rows(f"{base}/T7/{name}.XLSX"),
            "DB": database_rows(f"{base}/T8/{name}.DB"),
        }
        for output_type, extension in CLASSIC_OUTPUTS.items():
            with open(f"{base}/T{output_type}/{name}.{extension}", "rb") as f:
                made[f"T={output_type} {extension}"] = f.read()
        return made

    # The UTF-8 copies themselves hold the values as the character-set table has them.
    for name, kind, char, *values in character_sets.EXTRACTS:
        titles = character_sets.COLUMNS[kind][0]
        rows = csv_rows(f"{work}/{UTF8}/T6/{name}.CSV")
        got = [rows[1][rows[0].index(t)] for t in titles]
        if got != [want for _, want in values]:
            failures.append(f"{UTF8}/{name}.CSV: got {got!r}")

    for name, _, _ in extracts:
        expected = outputs(UTF8, name)
        if len(expected["CSV"]) < 2:
            failures.append(f"{UTF8}/{name}.CSV holds no record")
        for directory, *_ in COPIES:
            got = outputs(directory, name)
            for what, value in expected.items():
                if got[what] != value:
                    failures.append(f"{directory}/{name} {what}: got {got[what]!r}, want {value!r}"[:600])

    for failure in failures:
        print(failure)
    if failures:
        sys.exit(1)
    print(f"{len(extracts)} extracts in {len(COPIES)} UTF-16 copies read back as their UTF-8 copy")


if __name__ == "__main__":
    {"make": make, "check": check}[sys.argv[1]](sys.argv[2])
