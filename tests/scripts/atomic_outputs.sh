#!/usr/bin/env bash
# Outputs reach their names only whole: signals, a full disk, two runs at
# once, a library that cannot be loaded and a killed run's leftover, with
# the real program (the cases are in atomic_outputs.py).
set -euo pipefail
exec /usr/bin/python3 "$(dirname "$0")/atomic_outputs.py"
