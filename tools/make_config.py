"""Writes a TALMO.CFG with the default settings, the given output type and
headers flag: python3 tools/make_config.py PATH OUTPUT_TYPE [HEADERS(1|0), default 1]."""
import sys

path, output_type = sys.argv[1], int(sys.argv[2])
headers = sys.argv[3] if len(sys.argv) > 3 else "1"
igi_wanted = b"1" * 6 + b"0" + b"1" * 14  # DATE is not wanted
ssdi_wanted = b"1111011101" + b"1" * 5    # nor BIRTHDATE and DEATHDATE
igi_widths = [15, 20, 1, 1, 6, 4, 11, 50, 15, 20, 15, 20, 15, 20, 11, 2, 11, 2, 11, 2, 40]
ssdi_widths = [15, 20, 6, 4, 11, 50, 6, 4, 11, 50, 11, 5, 20, 5, 20]
layout = b"".join(bytes([width, 1]) for width in igi_widths + ssdi_widths)


def text(value):
    return bytes([len(value)]) + value


data = b"TALMO20" + headers.encode() + b"1" + bytes([output_type]) + igi_wanted + ssdi_wanted + layout
data += text(b"A:*.GED") + text(b"A:") + text(b"@") + text(b"^")
assert len(data) == 133
with open(path, "wb") as out:
    out.write(data)
