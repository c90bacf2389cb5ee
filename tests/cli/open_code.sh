#!/bin/sh
# glimbrook --open CODE starts on a catalogue level's board, given as a code
# or a link, and on any other board as a shared puzzle; a bad code is
# refused with one line, and so is a bad --date; --date sets the day whose
# daily puzzle the daily page plays.
# Usage: open_code.sh GLIMBROOK GLIMBROOK-LEVELS
set -u
game="$1"
levels="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fail=0
printf 'wait 0.5\ndump-scene %s\n' "$tmp/scene.txt" >"$tmp/look.txt"

code=$("$levels" code Exercise 17) || { echo "FAIL: no code for Exercise 17"; exit 1; }
for given in "$code" "index.html#p=$code"; do
  rm -f "$tmp/scene.txt"
  if ! "$game" --headless --data-dir "$tmp/data" --open "$given" --date 2027-01-04 --script "$tmp/look.txt" 2>"$tmp/err"; then
    echo "FAIL: --open $given did not run"; cat "$tmp/err"; fail=1; continue
  fi
  grep -q '^Open Exercise-17$' "$tmp/err" || { echo "FAIL: --open $given: no open line"; cat "$tmp/err"; fail=1; }
  grep -q 'currlevelInfo.*"Exercise-17"' "$tmp/scene.txt" || { echo "FAIL: --open $given: the play page shows no Exercise-17"; fail=1; }
  grep -q 'HomePage (inactive)' "$tmp/scene.txt" || { echo "FAIL: --open $given: the home page is still up"; fail=1; }
done

daily=$("$levels" daily 2027-01-04 | sed 's/.* code=\([^ ]*\) .*/\1/')
rm -f "$tmp/scene.txt"
if "$game" --headless --data-dir "$tmp/data" --open "$daily" --script "$tmp/look.txt" 2>"$tmp/err"; then
  grep -q "^Open shared puzzle $daily " "$tmp/err" || { echo "FAIL: --open $daily: no open line"; cat "$tmp/err"; fail=1; }
  grep -q 'currlevelInfo.*"Shared puzzle"' "$tmp/scene.txt" || { echo "FAIL: --open $daily: the play page shows no \"Shared puzzle\""; fail=1; }
else
  echo "FAIL: --open $daily (no catalogue level) did not run"; cat "$tmp/err"; fail=1
fi

# --date sets today: home's Daily entry, then the daily page's Play, opens
# that date's puzzle, the one the level tool names.
printf 'wait 0.5\ntap-node HomePage/daily btn\nwait 0.5\ntap-node DailyPage/play btn\nwait 0.5\ndump-scene %s\n' "$tmp/scene.txt" >"$tmp/daily.txt"
rm -f "$tmp/scene.txt"
if "$game" --headless --verbose --data-dir "$tmp/day" --date 2027-01-04 --script "$tmp/daily.txt" 2>"$tmp/err"; then
  grep -q "^\[debug\] Open daily puzzle 2027-01-04 $daily (" "$tmp/err" || { echo "FAIL: --date 2027-01-04: no daily open line for $daily"; grep -i daily "$tmp/err"; fail=1; }
  grep -q 'currlevelInfo.*"Daily · Mon 4 Jan · Gentle"' "$tmp/scene.txt" || { echo "FAIL: --date 2027-01-04: the play page shows no daily title"; grep currlevelInfo "$tmp/scene.txt"; fail=1; }
else
  echo "FAIL: --date 2027-01-04 with the daily puzzle did not run"; cat "$tmp/err"; fail=1
fi

for case in "1zzzzz:1:share code: " "2abc:1:version"; do
  given=${case%%:*} rest=${case#*:} want=${rest%%:*} says=${rest#*:}
  "$game" --headless --data-dir "$tmp/data" --open "$given" --script "$tmp/look.txt" 2>"$tmp/err"
  got=$?
  [ "$got" = "$want" ] || { echo "FAIL: --open $given: exit $got, wanted $want"; fail=1; }
  [ "$(grep -c '^glimbrook: --open: ' "$tmp/err")" = 1 ] || { echo "FAIL: --open $given: not one refusal line"; cat "$tmp/err"; fail=1; }
  grep -q "$says" "$tmp/err" || { echo "FAIL: --open $given: no \"$says\""; cat "$tmp/err"; fail=1; }
done

"$game" --headless --date 2027-02-30 --script "$tmp/look.txt" 2>"$tmp/err"
[ $? = 2 ] || { echo "FAIL: a bad --date is no usage error"; fail=1; }
grep -q 'that month has no day 30' "$tmp/err" || { echo "FAIL: a bad --date says not why"; cat "$tmp/err"; fail=1; }
exit $fail
