#!/usr/bin/env python3
"""Checks what the compiler cannot about the layers.

    check_layers.py SOURCE_DIR MANIFEST

Each library passes on an include root of its own (cmake/include_roots.cmake),
so a file that includes a folder its library does not link, directly or
through the public links of what it links, does not compile. What a build
cannot show, this check does:

- a library link that none of the library's own files includes: each
  library links what it uses, and nothing else;
- a library's header that includes a folder the library links privately:
  the library itself compiles, and the header fails only once a file
  outside includes it;
- an include that reaches another folder by a path relative to the file
  ("../text/fit_text.h"), which the include roots do not see.

MANIFEST is written by the build (tests/CMakeLists.txt): every target with
its type and folder, its sources, the libraries it links and the ones it
passes on to what links it. A folder's library stands for the folder. A
source of a program or a file only programs include is checked against
every target that reaches it. Answers 1 with one line per fault.
"""

import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
LINK_ONLY = re.compile(r"^\$<LINK_ONLY:(.*)>$")
SOURCE_SUFFIXES = (".cpp", ".cc", ".h", ".hpp")


class Target:
    def __init__(self, name, kind, folder):
        self.name = name
        self.kind = kind
        self.folder = folder
        self.sources = []
        self.links = []   # what it compiles against
        self.public = []  # what it passes on

    @property
    def is_library(self):
        return self.kind.endswith("_LIBRARY")


def read_manifest(path, root):
    targets = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "target":
                _, name, kind, folder = fields
                targets[name] = Target(name, kind, os.path.relpath(folder, root))
            elif fields[0] == "source":
                if "$<" in fields[2]:
                    continue  # made by the build, not written by us
                target = targets[fields[1]]
                path_ = os.path.normpath(os.path.join(root, target.folder, fields[2]))
                target.sources.append(os.path.relpath(path_, root))
            elif fields[0] == "link":
                targets[fields[1]].links.append(fields[2])
            elif fields[0] == "public":
                # A private link of a static library is passed on for linking only.
                if not LINK_ONLY.match(fields[2]):
                    targets[fields[1]].public.append(fields[2])
    return targets


def includes_of(root, path):
    found = []
    if not os.path.isfile(os.path.join(root, path)):
        return found  # a generated source
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            match = INCLUDE.match(line)
            if match:
                found.append((number, match.group(1)))
    return found


def resolve(root, path, include):
    """The included file relative to the tree, or None when it is not ours."""
    for base in ("", os.path.dirname(path)):
        candidate = os.path.normpath(os.path.join(base, include))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def main(root, manifest):
    root = os.path.abspath(root)
    targets = read_manifest(manifest, root)
    # A library with sources stands for its folder.
    folder_library = {}
    for t in targets.values():
        if t.is_library and t.sources:
            folder_library[t.folder] = t

    def public_closure(names):
        seen, stack = set(), [n for n in names if n in targets]
        while stack:
            name = stack.pop()
            if name in seen:
                continue
            seen.add(name)
            stack.extend(n for n in targets[name].public if n in targets)
        return seen

    def allowed(target, header):
        names = public_closure(target.public if header else target.links)
        folders = {targets[n].folder for n in names if targets[n].sources}
        if target.is_library:
            folders.add(target.folder)
        return folders

    # Who checks each file: a source by every target listing it, a library
    # folder's other files by the library, and the rest by every target that
    # reaches them through includes.
    checked_by = defaultdict(set)
    for t in targets.values():
        for source in t.sources:
            checked_by[source].add(t.name)
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = [d for d in dirnames if not d.startswith((".", "build"))]
        folder = os.path.relpath(dirpath, root)
        if folder not in folder_library:
            continue
        for name in filenames:
            path = os.path.relpath(os.path.join(dirpath, name), root)
            if name.endswith(SOURCE_SUFFIXES) and path not in checked_by:
                checked_by[path].add(folder_library[folder].name)
    for t in targets.values():
        stack = list(t.sources)
        while stack:
            path = stack.pop()
            for _, include in includes_of(root, path):
                found = resolve(root, path, include)
                if found and os.path.dirname(found) not in folder_library and t.name not in checked_by[found]:
                    checked_by[found].add(t.name)
                    stack.append(found)

    faults = []
    included = defaultdict(set)  # target -> folders its files include
    for path in sorted(checked_by):
        own_folder = os.path.dirname(path)
        for number, include in includes_of(root, path):
            found = resolve(root, path, include)
            if found is None:
                continue
            folder = os.path.dirname(found)
            where = f"{path}:{number}: #include \"{include}\": "
            if folder != own_folder and os.path.normpath(include) != found:
                faults.append(where + f"name it from the top of the tree (\"{found}\"), "
                              "where the include roots see it")
            library = folder_library.get(folder)
            if library is None:
                continue  # a program's own helpers beside it; elsewhere, no root holds it
            for name in sorted(checked_by[path]):
                if library.name == name:
                    continue
                target = targets[name]
                included[name].add(folder)
                header = target.is_library and path.endswith((".h", ".hpp"))
                if header and folder not in allowed(target, True) and folder in allowed(target, False):
                    faults.append(where + f"a header of {name} includes {library.name}, "
                                  f"which {name} links privately (link it PUBLIC)")

    for t in sorted(targets.values(), key=lambda t: t.name):
        if not t.sources:
            continue
        for link in t.links:
            used = targets.get(link)
            if used is None or not used.sources:
                continue
            if used.folder not in included[t.name]:
                faults.append(f"{t.folder}/CMakeLists.txt: {t.name} links {link}, "
                              f"and none of its files includes {used.folder}/")

    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} layer faults")
        return 1
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
