#!/usr/bin/env bash
# Installs the Debian packages the program needs to build, when they are
# missing: the compiler and build tools, and ncursesw for the terminal.
exec bash "$(dirname "$0")/install-packages.sh" cmake ninja-build g++ libncurses-dev pkg-config
