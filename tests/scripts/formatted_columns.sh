#!/usr/bin/env bash
# Formatted text of a real batch run: every column where the layout puts it.
set -euo pipefail
exec /usr/bin/python3 "$(dirname "$0")/formatted_columns.py"
