#!/usr/bin/env bash
# Installs the Debian packages the program needs to build, when they are
# missing: the compiler and build tools, ncursesw for the terminal,
# utf8proc for composing the Unicode outputs' values, libsqlite3 for the
# SQLite databases and libxlsxwriter for the Excel workbooks.
exec bash "$(dirname "$0")/install-packages.sh" cmake ninja-build g++ libncurses-dev libutf8proc-dev libsqlite3-dev libxlsxwriter-dev pkg-config
