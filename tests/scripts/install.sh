#!/usr/bin/env bash
# cmake --install into a temporary prefix, then the installed program run by
# a user who cannot write its directory: its configuration file goes to the
# user's configuration directory, which it makes; C= still names any file.
set -euo pipefail
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"

fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$(dirname "$TALMO_BINARY")" --prefix "$work/prefix" >/dev/null
for installed in bin/talmo share/man/man1/talmo.1 share/doc/talmo/README.md; do
  [ -s "$work/prefix/$installed" ] || fail "nothing installed at $installed"
done
program=$work/prefix/bin/talmo

# Root writes anywhere, so the runs are made as nobody; another user makes
# the program's directory unwritable for themselves.
mkdir -p "$work/home" "$work/xdg" "$work/run"
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$work/home" "$work/xdg" "$work/run"
  as_user() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
else
  chmod 555 "$work/prefix/bin"
  as_user() { "$@"; }
fi
run() {  # ENVIRONMENT... -- PARAMETERS...: runs the installed program in $work/run
  local env=()
  while [ "$1" != "--" ]; do env+=("$1"); shift; done
  shift
  (cd "$work/run" && as_user env -i PATH=/usr/bin:/bin "${env[@]}" "$program" "$@" </dev/null >"$work/out" 2>"$work/err")
}

# A batch run with nothing to convert: the status of a mask that matches no file.
empty_pass() {  # WHAT ENVIRONMENT... -- PARAMETERS...
  local what=$1 status=0
  shift
  run "$@" || status=$?
  [ "$status" = 66 ] || fail "$what exited $status: $(cat "$work/out" "$work/err")"
}

# The usage text names the place.
run HOME="$work/home" XDG_CONFIG_HOME="$work/xdg" -- --help || fail "--help exited $?"
grep -qF "This run's: $work/xdg/talmo/TALMO.CFG" "$work/out" || fail "--help: $(cat "$work/out")"
[ ! -e "$work/xdg/talmo" ] || fail "--help made the configuration directory"

# $XDG_CONFIG_HOME/talmo, made by the first run.
empty_pass "/GO with XDG_CONFIG_HOME" HOME="$work/home" XDG_CONFIG_HOME="$work/xdg" -- /GO
[ "$(stat -c %s "$work/xdg/talmo/TALMO.CFG")" = 133 ] || fail "no configuration in \$XDG_CONFIG_HOME/talmo"
[ ! -e "$work/prefix/bin/TALMO.CFG" ] || fail "a configuration beside the installed program"

# By default ~/.config/talmo, with ~/.config made too; a relative
# XDG_CONFIG_HOME does not count.
empty_pass "/GO with HOME" HOME="$work/home" XDG_CONFIG_HOME=relative -- /GO
[ -s "$work/home/.config/talmo/TALMO.CFG" ] || fail "no configuration in ~/.config/talmo"

# C= names any file; parameters are upper-cased, so a new one is OWN.CFG.
empty_pass "/GO C=" HOME="$work/home" -- /GO "C=$work/run/own.cfg"
[ -s "$work/run/OWN.CFG" ] || fail "C= did not name the file: $(ls "$work/run")"

# With no home at all the program's directory is the place, and the failure
# says which file it could not create.
run -- /GO && fail "an unwritable configuration file passed"
status=$?
[ "$status" = 5 ] || fail "status $status without a home"
[ "$(cat "$work/out")" = "File access denied" ] || fail "message: $(cat "$work/out")"
grep -qxF "talmo: cannot write $work/prefix/bin/TALMO.CFG: File access denied" "$work/err" ||
  fail "standard error: $(cat "$work/err")"

echo "install: ok"
