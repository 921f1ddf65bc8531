#!/usr/bin/python3
"""Checks formatted text from a real batch run against column positions
recomputed from the layout. The same samples are also converted to delimited
text with the same fields wanted; those values, fitted to each width and
followed by each gap (the piece cut to 255), must stand at the computed
positions of every line."""
import os
import shutil
import subprocess
import sys
import tempfile

BINARY = os.environ["TALMO_BINARY"]
SAMPLES = os.path.join(os.environ["TALMO_SOURCE_DIR"], "samples")
FIELD_DELIMITER, RECORD_DELIMITER = b"\x1e", b"\x1f"

# (wanted, width, gap) per field, in field order: cuts, pads, gap 0, a wide
# column whose gap is cut (200 + 100), fields left out.
IGI = [(1, 4, 1), (1, 20, 0), (1, 1, 0), (1, 1, 2), (1, 6, 1), (0, 4, 1), (1, 11, 3), (1, 200, 100),
       (1, 15, 1), (0, 20, 1), (1, 3, 0), (1, 20, 1), (1, 15, 1), (1, 20, 1), (0, 11, 1), (1, 2, 1),
       (0, 11, 1), (1, 2, 1), (1, 11, 1), (1, 14, 5), (1, 255, 255)]
SSDI = [(1, 15, 0), (1, 20, 1), (1, 6, 1), (1, 4, 1), (0, 11, 1), (1, 50, 1), (1, 6, 0), (1, 4, 2),
        (1, 11, 1), (1, 10, 1), (1, 22, 1), (0, 5, 1), (1, 20, 1), (1, 5, 0), (1, 200, 100)]
# The two titles in which formatted text differs from delimited text.
TITLE_FIXES = {b"Sealing place": b"Sealing temple", b"Social Security Number": b"Social Security number"}


def text(value):
    return bytes([len(value)]) + value


def config(output_type):
    flags = lambda fields: b"".join(b"1" if w else b"0" for w, _, _ in fields)
    layout = b"".join(bytes([width, gap]) for _, width, gap in IGI + SSDI)
    return (b"TALMO20" + b"1" + b"1" + bytes([output_type]) + flags(IGI) + flags(SSDI) + layout +
            text(b"A:*.GED") + text(b"A:") + text(FIELD_DELIMITER) + text(RECORD_DELIMITER))


def convert(directory, output_type):
    os.makedirs(directory)
    for name in os.listdir(SAMPLES):
        shutil.copy(os.path.join(SAMPLES, name), directory)
    cfg = os.path.join(directory, "TALMO.CFG")
    with open(cfg, "wb") as f:
        f.write(config(output_type))
    env = dict(os.environ, TALMO_DRIVE_A=directory)
    subprocess.run([BINARY, "/GO", "C=" + cfg], env=env, check=True, stdin=subprocess.DEVNULL)


def check_line(where, line, values, fields):
    wanted = [(w, g) for want, w, g in fields if want]
    assert len(values) == len(wanted), f"{where}: {len(values)} values for {len(wanted)} fields"
    position = 0
    for (width, gap), value in zip(wanted, values):
        column = value[:width].ljust(width)
        blanks = min(gap, 255 - width)
        got = line[position:position + width]
        assert got == column, f"{where}: column at {position} is {got!r}, expected {column!r}"
        got = line[position + width:position + width + blanks]
        assert got == b" " * blanks, f"{where}: gap at {position + width} is {got!r}"
        position += width + blanks
    assert len(line) == position, f"{where}: line of {len(line)} characters, columns end at {position}"


def main():
    work = tempfile.mkdtemp(prefix="talmo-columns-")
    try:
        convert(os.path.join(work, "fmt"), 3)
        convert(os.path.join(work, "dlm"), 4)
        checked = 0
        for base, fields in (("SMITH", IGI), ("KOWALSKI", SSDI)):
            formatted = open(os.path.join(work, "fmt", base + ".TXT"), "rb").read()
            delimited = open(os.path.join(work, "dlm", base + ".TXT"), "rb").read()
            assert formatted.endswith(b"\r\n\x1a"), f"{base}: formatted text must end with CR LF and 0x1A"
            assert delimited.endswith(RECORD_DELIMITER + b"\x1a"), f"{base}: delimited text ends wrongly"
            lines = formatted[:-3].split(b"\r\n")
            rows = [r.split(FIELD_DELIMITER) for r in delimited[:-2].split(RECORD_DELIMITER)]
            assert len(lines) == len(rows) > 1, f"{base}: {len(lines)} lines, {len(rows)} delimited rows"
            rows[0] = [TITLE_FIXES.get(t, t) for t in rows[0]]
            for number, (line, values) in enumerate(zip(lines, rows)):
                check_line(f"{base}.TXT line {number + 1}", line, values, fields)
                checked += 1
        print(f"{checked} lines checked against their columns")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    try:
        main()
    except (AssertionError, subprocess.CalledProcessError) as error:
        print("FAIL:", error)
        sys.exit(1)
