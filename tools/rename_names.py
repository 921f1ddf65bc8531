#!/usr/bin/env python3
"""Renames the names that break doc/architecture.md's naming rule.

    tools/rename_names.py [--check] [ROOT]

Rewrites the C++ sources under ROOT (default: the tree this script is in)
in place and lists the files it changed. With --check it changes nothing
and exits 1 when some file still holds an old name, so a branch that
merges code written before the rename can be checked and then fixed by
running the script once more. Running it twice changes nothing the second
time.

After a merge whose conflicts lie in renamed lines, take the other
branch's side of those lines and run the script again. Once every branch
written before the rename has merged, the script has nothing left to do and
can go.

Every rename is limited to the places where the name can only mean the
method (or field) it renames: a call through `.` or `->`, the declaration
in the header that declares it, and a call without a receiver in that
header, its .cpp and those of classes that inherit the method. Names that
the standard library also uses (`path()` of a directory entry, `count()`
of a duration) are left alone where the receiver is known to be a standard
type. A field that became an accessor is renamed where it is read; where
it is written (a StopSignal kind setting `can_stop`), the build says so,
and the constructor parameter or setter is a hand edit.
"""

import argparse
import fnmatch
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".cpp")
SKIPPED_DIRS = {".git"}


class MethodRename:
    """old() -> New(): calls through . or ->, and the declaration.

    declared_in: the headers that declare the method, and those of classes
    that inherit it (shell patterns), with their .cpp files; there a declaration (`T old() const {`)
    and a call without a receiver are renamed too.
    only_in: when given, the rename touches only these files (a method of
    a class local to one file, whose name the standard library also uses).
    not_on: receivers whose call of the name is a standard type's.
    only_on: when given, the only receivers renamed (a name that standard
    types have too, as `count()` of a duration).
    """

    def __init__(self, old, new, declared_in, only_in=None, not_on=(), only_on=()):
        self.old, self.new = old, new
        # A class's .cpp calls its methods without a receiver too.
        self.declared_in = set(declared_in) | {d[:-2] + ".cpp" for d in declared_in if d.endswith(".h")}
        self.only_in = set(only_in) if only_in else None
        not_on = "".join(rf"(?<!\b{re.escape(r)}\.)" for r in not_on)
        receiver = rf"(?<=\b(?:{'|'.join(only_on)}))" if only_on else ""
        self.call = re.compile(rf"{receiver}(\.|->)(\s*){not_on}\b{old}\b(?=\s*\()")
        # After a type (`T& old(`, `int old() const {`), or alone on a line
        # before `(`: the declaration; any other bare `old(` with nothing
        # before it is a call from inside the class.
        self.bare = re.compile(rf"(?<![\w.>:~])(?<!->){old}(?=\()")

    def apply(self, rel, text):
        if self.only_in is not None and rel not in self.only_in:
            return text
        text = self.call.sub(lambda m: m.group(1) + m.group(2) + self.new, text)
        if any(fnmatch.fnmatchcase(rel, pattern) for pattern in self.declared_in):
            text = self.bare.sub(self.new, text)
        return text


class FieldToAccessor:
    """receiver.old (a public field being read) -> receiver.New().

    Only reads are rewritten: an assignment to the field is left for a
    hand edit (it becomes a constructor parameter or a setter).
    receivers: a pattern for the object the field is read from, when the
    field's name is also a field of some plain struct.
    only_in: when given, the rename touches only these files (a test's own
    double, whose field's name another test's double has too).
    """

    def __init__(self, old, new, receivers=None, only_in=None):
        self.old, self.new = old, new
        self.only_in = set(only_in) if only_in else None
        before = rf"\b(?:{receivers})" if receivers else r"[\w)\]]"
        self.read = re.compile(rf"({before}\s*(?:\.|->)\s*){old}\b(?!\s*\()(?!\s*=[^=])")

    def apply(self, rel, text):
        if self.only_in is not None and rel not in self.only_in:
            return text
        return self.read.sub(lambda m: m.group(1) + self.new + "()", text)


class BitBuiltins:
    """__builtin_ctzll(x) -> std::countr_zero(x), ..., with <bit> included."""

    BUILTINS = {
        "__builtin_ctzll": "std::countr_zero",
        "__builtin_ctzl": "std::countr_zero",
        "__builtin_ctz": "std::countr_zero",
        "__builtin_clzll": "std::countl_zero",
        "__builtin_clzl": "std::countl_zero",
        "__builtin_clz": "std::countl_zero",
        "__builtin_popcountll": "std::popcount",
        "__builtin_popcountl": "std::popcount",
        "__builtin_popcount": "std::popcount",
    }
    PATTERN = re.compile(r"\b(" + "|".join(sorted(BUILTINS, key=len, reverse=True)) + r")(?=\s*\()")

    def apply(self, rel, text):
        new = self.PATTERN.sub(lambda m: self.BUILTINS[m.group(1)], text)
        if new != text:
            new = include_bit(new)
        return new


def include_bit(text):
    """Adds #include <bit> in order among the file's standard includes."""
    if re.search(r"^#include <bit>", text, re.M):
        return text
    lines = text.split("\n")
    system = [i for i, line in enumerate(lines) if re.match(r"#include <[^>]+>", line)]
    if system:
        # The first block of standard includes, kept in alphabetical order.
        block_end = system[0]
        while block_end + 1 < len(lines) and lines[block_end + 1].startswith("#include <"):
            block_end += 1
        at = block_end + 1
        for i in range(system[0], block_end + 1):
            if lines[i] > "#include <bit>":
                at = i
                break
        lines.insert(at, "#include <bit>")
    else:
        at = next((i + 1 for i, line in enumerate(lines) if line.startswith("#pragma once")), 0)
        lines[at:at] = ["", "#include <bit>"] if at else ["#include <bit>", ""]
    return "\n".join(lines)


RENAMES = [
    # ui/
    MethodRename("editor", "Editor", ["ui/text_field.h"]),
    MethodRename("interior", "Interior", ["ui/window.h"]),
    MethodRename("shown", "Shown", ["ui/window.h", "ui/form.h"]),
    MethodRename("window", "Window", ["ui/pick_list.h"]),
    MethodRename("highlighted", "Highlighted", ["ui/pick_list.h"]),
    MethodRename("top", "Top", ["ui/pick_list.h"]),
    MethodRename("result", "Result", ["ui/pick_list.h"]),
    MethodRename("current_field", "CurrentField", ["ui/form.h"]),
    MethodRename("command", "Command", ["ui/form.h"]),
    MethodRename("top_row", "TopRow", ["ui/form.h"]),
    MethodRename("text", "Text", ["ui/line_editor.h"]),
    MethodRename("cursor", "Cursor", ["ui/line_editor.h"]),
    MethodRename("row", "Row", ["ui/form_field.h", "ui/*_field.*"]),
    MethodRename("column", "Column", ["ui/form_field.h", "ui/*_field.*"]),
    MethodRename("width", "Width", ["ui/form_field.h", "ui/*_field.*"]),
    # conversion/ and text/
    MethodRename("count", "Count", ["conversion/made_entries.h"], only_on=["entries"]),
    MethodRename("assign_from_room", "AssignFromRoom", ["text/inline_text.h"]),
    # platform/ and output/
    MethodRename("path", "Path", ["platform/unfinished_file.h", "tests/test_support.h"],
                 not_on=["entry", "e", "it", "item"]),
    MethodRename("listings_made", "ListingsMade", ["platform/directory_listings.h"]),
    MethodRename("listings", "Listings", ["platform/host_file_system.h"]),
    MethodRename("bytes", "Bytes", ["output/byte_sink.h"]),
    # control/
    MethodRename("settings", "Settings", ["control/driver.h"]),
    MethodRename("files_converted_ahead", "FilesConvertedAhead", ["control/driver.h"]),
    MethodRename("command_line", "CommandLine", ["control/driver.h"]),
    # writers/: a cursor class local to one file
    MethodRename("at", "At", ["writers/quillmere_writer.cpp"], only_in=["writers/quillmere_writer.cpp"]),
    # test and fuzz doubles
    MethodRename("script", "Script", ["tests/screen_snapshots.h"]),
    MethodRename("rows", "Rows", ["tests/test_support.h"]),
    MethodRename("set_rows", "SetRows", ["tests/test_support.h"]),
    MethodRename("asked", "Asked", ["tests/conversion_fixture.h"]),
    MethodRename("worker_files", "WorkerFiles", ["tests/files_ahead_test.cpp"]),
    MethodRename("headers", "Headers", ["fuzz/fuzz_support.h"]),
    MethodRename("records", "Records", ["fuzz/fuzz_support.h"]),
    MethodRename("trailers", "Trailers", ["fuzz/fuzz_support.h"]),
    MethodRename("trailer_rows", "TrailerRows", ["fuzz/fuzz_support.h"]),
    MethodRename("stopped", "Stopped", ["fuzz/fuzz_convert.cpp"]),
    # public data on classes, now read through accessors
    FieldToAccessor("can_stop", "CanStop"),
    FieldToAccessor("counts", "Counts", receivers=r"meter_?"),
    FieldToAccessor("snapshots", "Snapshots", receivers=r"keys|source"),
    FieldToAccessor("last", "Last", receivers=r"progress"),
    FieldToAccessor("duplicate_spouses", "DuplicateSpouses", receivers=r"progress"),
    FieldToAccessor("waits", "Waits", receivers=r"keys_"),
    FieldToAccessor("reads_past_script", "ReadsPastScript", receivers=r"keys_"),
    FieldToAccessor("log", "Log", receivers=r"writer", only_in=["tests/igi_converter_test.cpp"]),
    BitBuiltins(),
]


def sources(root):
    for directory, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS and not d.startswith("build"))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                path = os.path.join(directory, name)
                yield os.path.relpath(path, root).replace(os.sep, "/"), path


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="change nothing; exit 1 if a rename is due")
    parser.add_argument("root", nargs="?", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = parser.parse_args()
    due = []
    for rel, path in sources(args.root):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        new = text
        for rename in RENAMES:
            new = rename.apply(rel, new)
        if new != text:
            due.append(rel)
            if not args.check:
                with open(path, "w", encoding="utf-8") as f:
                    f.write(new)
    for rel in due:
        print(("old names in " if args.check else "renamed in ") + rel)
    return 1 if args.check and due else 0


if __name__ == "__main__":
    sys.exit(main())
