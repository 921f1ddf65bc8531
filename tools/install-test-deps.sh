#!/usr/bin/env bash
# Installs the Debian packages the tests need, when they are missing:
# GoogleTest, zlib for reading workbooks back, the readers that open our
# files in the interop tests, the compiler for the fuzz targets,
# clang-format for the layout check, and tmux for the terminal runs (the
# build's own packages come from install-build-deps.sh).
exec bash "$(dirname "$0")/install-packages.sh" \
  libgtest-dev libgmock-dev zlib1g-dev \
  clang libclang-rt-14-dev clang-format \
  python3 python3-dbfread python3-openpyxl \
  gdal-bin \
  gnumeric \
  sqlite3 \
  tmux
