#!/usr/bin/env bash
# The output types the program lists are those the README and the manual
# page name: the README shows `talmo --list-formats` as it prints, both
# introductions name each type's number and extension, and both say which
# extensions T= takes.
set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
readme=$TALMO_SOURCE_DIR/README.md
manual=$TALMO_SOURCE_DIR/doc/talmo.1

listed=$("$TALMO_BINARY" --list-formats)
[ "$(wc -l <<<"$listed")" -ge 8 ] || fail "--list-formats printed: $listed"
shown=$(grep -A 40 '^The output types, as `talmo --list-formats` prints them' "$readme" |
  sed -n '/^    [0-9]/,/^$/p' | sed -e '/^$/d' -e 's/^    //')
[ "$shown" = "$listed" ] || fail "the README shows another list than --list-formats prints:
$shown"

# The introductions, joined into one line each.
readme_intro=$(sed -n '/^TALMO turns/,/^$/p' "$readme" | tr '\n' ' ')
manual_intro=$(sed -n '/^in one of/,/^SQLite database/p' "$manual" | tr '\n' ' ')
count=$(wc -l <<<"$listed")
words=(zero one two three four five six seven eight nine ten eleven twelve)
while read -r number extension name; do
  grep -qE "(^| )$number [^()]*\(\`\.$extension\`\)" <<<"$readme_intro" ||
    fail "the README's introduction does not name $number ($name, .$extension)"
  grep -qE "(^| )$number [^()]*\(\.$extension\)" <<<"$manual_intro" ||
    fail "the manual page's description does not name $number ($name, .$extension)"
done <<<"$listed"
grep -q "one of ${words[$count]} output types" <<<"$readme_intro" || fail "the README does not say ${words[$count]} types"
grep -q "one of ${words[$count]} output types" <<<"$manual_intro" || fail "the manual page does not say ${words[$count]} types"
# T= takes the extensions that name one type; the README and the manual page
# list them.
unique=$(awk '{ n[$2]++; order[NR] = $2 } END { for (i = 1; i <= NR; i++) if (n[order[i]] == 1) print order[i] }' <<<"$listed")
readme_t=$(sed 's/^/`/; s/$/`/' <<<"$unique" | paste -sd, | sed 's/,/, /g')
manual_t=$(paste -sd, <<<"$unique" | sed 's/,/, /g')
grep -qF "the extension of one format ($readme_t;" "$readme" || fail "the README's T= row does not list $readme_t"
tr '\n' ' ' <"$manual" | grep -qF "the extension of one format ($manual_t;" || fail "the manual page's T= does not list $manual_t"
echo "ok: $count output types listed and documented"
