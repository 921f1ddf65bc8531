#!/usr/bin/env bash
# The real program in a real terminal: build/talmo in a tmux pane of 80x25,
# started from a shell in a temporary directory that is drive A: and holds
# the sample extracts and a configuration. Keys go in with send-keys, the
# pane comes back with capture-pane; every wait polls for a text with a
# time limit. What the screens write is compared with /GO runs without a
# terminal on the same files.
set -euo pipefail

talmo=$TALMO_BINARY
gen="$(dirname "$TALMO_BINARY")/talmo_gen"
samples=$TALMO_SOURCE_DIR/samples
make_config=$TALMO_SOURCE_DIR/tools/make_config.py
[ -x "$gen" ] || { echo "FAIL: no $gen"; exit 1; }

socket="talmo_program_test_$$"
. "$(dirname "$0")/lib/tmux_pane.sh"

# /GO without a terminal on a copy of a folder's inputs and configuration:
# what the screens' run must have written. Prints the copy.
batch_copy() {
  local from=$1 to=$work/$2
  rm -rf "$to"
  mkdir -p "$to"
  cp "$from"/*.GED "$from/TALMO.CFG" "$to/"
  TALMO_DRIVE_A=$to "$talmo" /GO C=A:TALMO.CFG </dev/null >/dev/null 2>"$to/notes.txt" ||
    fail "/GO without a terminal failed: $(cat "$to/notes.txt")"
  echo "$to"
}
same_outputs() {
  local got=$1 expected=$2 name
  for name in "${@:3}"; do
    cmp -s "$expected/$name" "$got/$name" || fail "$name differs from the /GO run's"
  done
}

# A shell in a fresh pane, and talmo started from it on drive $1 with the
# parameters that follow; the shell prints the status when talmo ends.
start_talmo() {
  local dir=$1
  shift
  talmo_in_new_pane talmo "$dir" "" "$@"
}
ended_with() {
  wait_for "^talmo-status=$1\$"
  [ "$(tm display -p -t "$pane" '#{alternate_on} #{cursor_flag}')" = "0 1" ] ||
    fail "alternate screen or hidden cursor left behind"
  tm send-keys -t "$pane" "stty -a | tr ' ;' '\n\n' | grep -xE -- '-?(icanon|echo)' | tr '\n' ' '; echo" Enter
  wait_for '^icanon echo *$'
}
title_to_main_screen() {
  wait_for 'Press any key to continue'
  tm send-keys -t "$pane" Space
  wait_for '^│ Input File\(s\) : A:\*\.GED +│$'
}
main_screen_to_quit() {
  tm send-keys -t "$pane" Escape
  wait_for '│Quit TALMO │'
  tm send-keys -t "$pane" Enter
  ended_with 0
}

# --- Title, main screen, F4, Processing Complete, Quit.
convert_and_quit() {
  local dir ref
  dir=$(fresh_drive f4)
  start_talmo "$dir"
  title_to_main_screen
  [ "$(row 1)" = "╒═══════════════════════════ TALMO(tm) version 2.0 ════════════════════════════╕" ] ||
    fail "main form's top edge: $(row 1)"
  [ "$(row 25)" = "╘═══════════════════════════════════════════════════ F4 - GO, F5 - Edit Config ╛" ] ||
    fail "main form's bottom edge: $(row 25)"
  row 21 | grep -q '^│ Output Type : dBase               <.DBF> ' || fail "output type field: $(row 21)"
  row 23 | grep -q '^│ Output Path : A: ' || fail "output path field: $(row 23)"
  tm send-keys -t "$pane" F4
  wait_for '^▒+┌ Processing Complete ─┐▒+$'
  row 11 | grep -q '│Convert more files    │' || fail "Convert more files not offered"
  tm send-keys -t "$pane" Enter
  ended_with 0
  # The notes come after the screens, on the shell's screen.
  screen_text | grep -qxE 'SMITH\.GED \(IGI\) -> SMITH\.DBF: [0-9]+ records' || fail "no note for SMITH.GED"
  screen_text | grep -qxE 'KOWALSKI\.GED \(SSDI\) -> KOWALSKI\.DBF: [0-9]+ records' || fail "no note for KOWALSKI.GED"
  ref=$(batch_copy "$dir" f4-batch)
  same_outputs "$dir" "$ref" SMITH.DBF KOWALSKI.DBF
}

# --- Esc during a long file, Next file: a prefix, and the next file converts.
stop_a_long_file() {
  local dir ref stopped other
  dir=$work/stop
  rm -rf "$dir"
  mkdir -p "$dir"
  "$gen" igi 50000000 1 >"$dir/BIG1.GED"
  cp "$dir/BIG1.GED" "$dir/BIG2.GED"
  python3 "$make_config" "$dir/TALMO.CFG" 1
  start_talmo "$dir"
  title_to_main_screen
  tm send-keys -t "$pane" F4
  wait_for 'Lines Processed : +[0-9]+'
  tm send-keys -t "$pane" Escape
  wait_for '┌Processing Stopped─┐'
  stopped=$(row 8 | sed -n 's/.*Processing \(BIG[12]\)\.GED (IGI).*/\1/p')
  [ -n "$stopped" ] || fail "the stopped file is not named on row 8"
  tm send-keys -t "$pane" N
  wait_for '┌ Processing Complete ─┐' 900
  tm send-keys -t "$pane" Enter
  ended_with 0
  screen_text | grep -qxE "$stopped\\.GED \\(IGI\\) -> $stopped\\.DBF: [0-9]+ records, stopped" ||
    fail "no note that $stopped was stopped"
  ref=$(batch_copy "$dir" stop-batch)
  other=BIG1
  [ "$stopped" = BIG2 ] || other=BIG2
  same_outputs "$dir" "$ref" "$other.DBF"
  # The header with no count filled in, then whole records, no end byte: the
  # start of the whole table.
  python3 - "$dir/$stopped.DBF" "$ref/$stopped.DBF" <<'EOF' || fail "$stopped.DBF is not a prefix of the whole table"
import sys
got, whole = (open(p, "rb").read() for p in sys.argv[1:3])
header, record = int.from_bytes(whole[8:10], "little"), int.from_bytes(whole[10:12], "little")
kept = (len(got) - header) // record
assert len(got) == header + kept * record, "not whole records"
assert 0 < len(got) < len(whole) - 1, "not stopped mid-file"
assert got[4:8] == b"\0\0\0\0", "record count filled in"
assert got[:4] + got[8:] == whole[:4] + whole[8:len(got)], "not the start of the table"
EOF
}

# --- /MONO: plain (the terminal's own colours), bold, underline and reverse
# only.
monochrome() {
  local dir codes
  dir=$(fresh_drive mono)
  start_talmo "$dir" /MONO
  title_to_main_screen
  codes=$(tm capture-pane -e -p -t "$pane" | grep -oE $'\e\\[[0-9;]*m' | sed -E 's/^.\[//; s/m$//' | tr ';' '\n' | sort -u | tr '\n' ' ')
  for code in $codes; do
    case $code in 0|1|4|7|22|24|27|39|49) ;; *) fail "colour in monochrome: SGR $code (all: $codes)" ;; esac
  done
  main_screen_to_quit
}

# --- F5, the first Want Field to N, F2 and Enter: the file as the layout says.
edit_and_save() {
  local dir
  dir=$(fresh_drive edit)
  start_talmo "$dir"
  title_to_main_screen
  tm send-keys -t "$pane" F5
  wait_for ' TALMO\(tm\) version 2\.0 Edit Configuration '
  tm send-keys -t "$pane" Tab Tab Tab Tab n F2
  wait_for ' Save Configuration '
  tm send-keys -t "$pane" Enter
  wait_for ' F2 - Save Config, F3 - Load Config, F4 - Done '
  # Written when the prompt closed: the defaults with IGI field 1 not wanted.
  python3 - "$dir/TALMO.CFG" "$work/EXPECTED.CFG" "$make_config" <<'EOF' || fail "TALMO.CFG is not what the editor was told"
import subprocess, sys
got_path, expected_path, make_config = sys.argv[1:4]
subprocess.run([sys.executable, make_config, expected_path, "1"], check=True)
expected = bytearray(open(expected_path, "rb").read())
expected[10:11] = b"0"
got = open(got_path, "rb").read()
assert got == bytes(expected), (got, bytes(expected))
EOF
  tm send-keys -t "$pane" Escape
  wait_for '^│ Input File\(s\) : A:\*\.GED +│$'
  main_screen_to_quit
}

# --- Too small a terminal shows the notice; 80x25 again shows the main screen.
resize() {
  local dir
  dir=$(fresh_drive resize)
  start_talmo "$dir"
  title_to_main_screen
  tm resize-window -t "$pane" -x 60 -y 20
  wait_for '^TALMO needs a terminal of at least 80x25 \(now 60x20\)$'
  tm resize-window -t "$pane" -x 80 -y 25
  wait_for '^│ Input File\(s\) : A:\*\.GED +│$'
  [ "$(row 25)" = "╘═══════════════════════════════════════════════════ F4 - GO, F5 - Edit Config ╛" ] ||
    fail "main screen not redrawn after the resize: $(row 25)"
  main_screen_to_quit
}

# --- Ctrl-C on the main screen ends the program by its signal.
interrupt() {
  local dir
  dir=$(fresh_drive interrupt)
  start_talmo "$dir"
  title_to_main_screen
  tm send-keys -t "$pane" C-c
  ended_with 130
}

# --- /GO in the terminal converts, shows no question, ends with 0.
batch_in_terminal() {
  local dir ref
  dir=$(fresh_drive go)
  start_talmo "$dir" /GO
  ended_with 0
  ref=$(batch_copy "$dir" go-batch)
  same_outputs "$dir" "$ref" SMITH.DBF KOWALSKI.DBF
}

convert_and_quit
stop_a_long_file
monochrome
edit_and_save
resize
interrupt
batch_in_terminal
echo "talmo in a terminal: all checks passed"
