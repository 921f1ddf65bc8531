#!/usr/bin/env bash
# The terminal adapter in a real terminal: terminal_probe runs in a tmux pane
# of 80x25; keys and mouse reports go in with send-keys, the pane's cells come
# back with capture-pane and are checked as text (and, with -e, as colours).
# The window shrinks below 80x25 and grows back; the probe quits (or is
# killed), and the shell it ran in must be back in line mode with echo. Then
# monochrome, 8 colours, an unknown terminal type, and no terminal at all.
set -euo pipefail

probe="$(dirname "$TALMO_BINARY")/terminal_probe"
[ -x "$probe" ] || { echo "FAIL: no $probe"; exit 1; }

# No controlling terminal (cron, CI): Start says so at once, nothing waits.
out=$(setsid -w "$probe" </dev/null 2>&1) && { echo "FAIL: probe ran without a terminal"; exit 1; }
[ "$out" = "probe: no terminal" ] || { echo "FAIL: without a terminal the probe said: $out"; exit 1; }

socket="talmo_terminal_test_$$"
. "$(dirname "$0")/lib/tmux_pane.sh"

# A shell in the pane, then the probe in it, so the terminal can be looked at
# once the probe has given it back. $1: extra environment for the probe;
# $2: what to wait for (the last cell of the probe's screen, drawn last,
# unless told otherwise).
runs=0
start_probe() {
  runs=$((runs + 1))
  new_pane "probe$runs"
  tm send-keys -t "$pane" "PS1='\$ '; $1 $probe; echo probe-status=\$?" Enter
  wait_for "${2:-┘\$}"
}
# The shell in the pane is in line mode with echo again.
expect_line_mode() {
  tm send-keys -t "$pane" "stty -a | tr ' ;' '\n\n' | grep -xE -- '-?(icanon|echo)' | tr '\n' ' '; echo" Enter
  wait_for '^icanon echo *$'
}

# --- The pattern, in colour (tmux's own terminal type has 256 colours).
start_probe ""
expected_pattern='TERMINAL PROBE
╒═══╕ ╔═╗ ┌─┐
│░▒▓│ ║█║ │ │
╘═══╛ ╚═╝ └─┘
Çüé ñÑ ÉÜ ß
☺☻♥♪⌂
RED BLUE BOLD
Colour set: yes  Mouse: yes'
got=$(screen_text | head -8)
[ "$got" = "$expected_pattern" ] || fail "pattern differs:
$got"
[ "$(row 25)" = "└                                                                              ┘" ] ||
  fail "corners of the last row not drawn: $(row 25)"
colours=$(tm capture-pane -e -p -t "$pane" | head -7)
# White on blue (0x1F), bright white on red (0x4F), yellow on blue (0x1E).
grep -q $'\e\\[97m\e\\[44mTERMINAL PROBE' <<<"$colours" || fail "0x1F not bright white on blue"
grep -q $'\e\\[97m\e\\[41mRED' <<<"$colours" || fail "0x4F not bright white on red"
grep -q $'\e\\[93m\e\\[44mBLUE' <<<"$colours" || fail "0x1E not yellow on blue"
[ "$(tm display -p -t "$pane" '#{cursor_x} #{cursor_y} #{cursor_flag}')" = "4 21 1" ] ||
  fail "cursor not shown at row 22, column 5"

# --- Keys, each echoed as its code. Esc alone is Esc only when nothing
# follows at once (Esc then a key at once is Alt+key), so it goes on its own.
for key in Up Down Left Right Home End PPage NPage IC DC BSpace Tab BTab Enter; do
  tm send-keys -t "$pane" "$key"
done
wait_for '^Last key: 1C0D'
tm send-keys -t "$pane" Escape
wait_for '^Last key: 011B'
# Ctrl-J is LF, not Enter; Ctrl-S and Ctrl-Q are keys, not flow control;
# Alt+key gives nothing.
for key in F1 F5 F12 C-v C-e C-j C-s C-q M-a a A 1 Space; do
  tm send-keys -t "$pane" "$key"
done
tm send-keys -t "$pane" -l 'é€ñ'  # the euro sign is not in code page 437: no key
expected_keys='4800 5000 4B00 4D00 4700 4F00 4900 5100 5200 5300 0E08 0F09 0F00 1C0D 011B 3B00 '
expected_keys+='3F00 8600 2F16 1205 240A 1F13 1011 1E61 1E41 0231 3920 0082 00A4'
wait_for '^Last key: 00A4'
got=$(screen_text | sed -n 12,14p | tr '\n' ' ' | sed 's/ *$//')
[ "$got" = "$expected_keys" ] || fail "decoded keys differ:
got      $got
expected $expected_keys"

# --- Mouse reports as the terminal sends them (button, column + 33, row + 33).
tm send-keys -t "$pane" -l $'\e[M +$'
wait_for '^Mouse press 4 11'
tm send-keys -t "$pane" -l $'\e[M@-&'
wait_for '^Mouse drag 6 13'
tm send-keys -t "$pane" -l $'\e[M#-&'
wait_for '^Mouse release 6 13'
tm send-keys -t "$pane" -l $'\e[M`++'
wait_for '^Mouse wheel-up 11 11'

# --- A busy loop asking KeyWaiting as a conversion does: the screen is still
# shown as it changes, and the key that ends it is the next key read.
tm send-keys -t "$pane" b
wait_for '^Busy [0-9]+'
first=$(row 23)
sleep 0.3
[ "$(row 23)" != "$first" ] || fail "busy counter not redrawn while KeyWaiting is asked"
tm send-keys -t "$pane" x
wait_for '^Busy done'
wait_for '^Last key: 2D78'

# --- Too small a window shows the notice; back to 80x25 redraws it all.
tm resize-window -t "$pane" -x 60 -y 20
wait_for '^TALMO needs a terminal of at least 80x25 \(now 60x20\)$'
[ "$(screen_text | grep -c .)" = 1 ] || fail "more than the notice on a small terminal"
tm resize-window -t "$pane" -x 80 -y 25
wait_for '^TERMINAL PROBE'
got=$(screen_text | head -8)
[ "$got" = "$expected_pattern" ] || fail "pattern not redrawn after the resize:
$got"
wait_for '^Busy done'

# --- F10 ends the probe; the shell's terminal is as it was.
tm send-keys -t "$pane" F10
wait_for '^probe-status=0$'
expect_line_mode
[ "$(tm display -p -t "$pane" '#{alternate_on} #{cursor_flag} #{mouse_any_flag}')" = "0 1 0" ] ||
  fail "alternate screen, hidden cursor or mouse reports left behind"

# --- Killed: the signal handler gives the terminal back without ncurses.
start_probe ""
tm send-keys -t "$pane" Down
wait_for '^Last key: 5000'
kill -TERM "$(row 21 | sed -n 's/^Probe pid: \([0-9]*\).*/\1/p')"
wait_for '^probe-status=143$'
[ "$(tm display -p -t "$pane" '#{alternate_on} #{cursor_flag} #{mouse_any_flag}')" = "0 1 0" ] ||
  fail "alternate screen, hidden cursor or mouse reports left behind after SIGTERM"
expect_line_mode

# --- Monochrome, as NO_COLOR asks: reverse and underline in place of colours.
start_probe "NO_COLOR=1"
wait_for '^Colour set: no  Mouse: yes$'
mono=$(tm capture-pane -e -p -t "$pane" | head -7)
grep -q $'\e\\[7mTERMINAL PROBE' <<<"$mono" || fail "0x70 not reverse"
grep -q $'\e\\[4mBLUE' <<<"$mono" || fail "0x01 not underline"
grep -q $'\e\\[1mBOLD' <<<"$mono" || fail "0x0F not bold"
! grep -q $'\e\\[[34][0-7]m' <<<"$mono" || fail "colours in monochrome"
tm send-keys -t "$pane" F10
wait_for '^probe-status=0$'

# --- A terminal of 8 colours: the bright foreground becomes bold.
start_probe "TERM=screen"
grep -qE $'\e\\[1m(\e\\[37m)?\e\\[41mRED' <<<"$(tm capture-pane -e -p -t "$pane" | head -7)" ||
  fail "0x4F on 8 colours not bold white on red"  # tmux leaves out the white it already has
tm send-keys -t "$pane" F10
wait_for '^probe-status=0$'

# --- A terminal type nobody knows, or one that cannot place the cursor: no
# session, and the shell's terminal untouched.
for type in no-such-terminal dumb; do
  start_probe "TERM=$type" '^probe-status=1$'
  screen_text | grep -qx 'probe: no terminal' || fail "terminal type $type not refused"
  expect_line_mode
done

echo "terminal adapter: all checks passed"
