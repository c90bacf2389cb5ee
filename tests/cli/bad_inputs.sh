#!/bin/sh
# Inputs that once hung or passed silently: each must be refused with its
# tool's exit code (2 usage, 1 bad input) and a message naming the problem.
# Usage: bad_inputs.sh GLIMBROOK GLIMBROOK-SOLVE GLIMBROOK-LEVELS
set -u
game="$1"
solve="$2"
levels="$3"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fail=0
mkdir "$tmp/folder" "$tmp/data"
: >"$tmp/file"
printf 'quit\n' >"$tmp/quit.txt"

# expect NAME CODE TEXT COMMAND...: the command (stopped after 20 s, so a
# hang fails instead of stalling the suite) exits CODE and its stderr holds TEXT.
expect() {
  name="$1" want="$2" text="$3"
  shift 3
  timeout 20 "$@" >"$tmp/out" 2>"$tmp/err"
  got=$?
  if [ "$got" != "$want" ]; then
    echo "FAIL $name: exit $got, wanted $want"; cat "$tmp/err"; fail=1
  elif ! grep -qF -- "$text" "$tmp/err"; then
    echo "FAIL $name: stderr lacks \"$text\":"; cat "$tmp/err"; fail=1
  else
    echo "ok   $name"
  fi
}

# Durations beyond one day (a wait of 1e30 s never ends).
printf 'wait 0.1\nwait 1e300\n' >"$tmp/wait300.txt"
printf 'wait 1e30\n' >"$tmp/wait30.txt"
printf 'drag 1 1 5 5 1e30\n' >"$tmp/drag.txt"
expect "wait 1e300" 2 "wait300.txt: line 2: wait needs at most 86400 seconds" \
  "$game" --headless --data-dir "$tmp/data" --script "$tmp/wait300.txt"
expect "wait 1e30" 2 "wait30.txt: line 1: wait needs at most 86400 seconds" \
  "$game" --headless --data-dir "$tmp/data" --script "$tmp/wait30.txt"
expect "drag for 1e30 s" 2 "drag.txt: line 1: drag needs at most 86400 seconds" \
  "$game" --headless --data-dir "$tmp/data" --script "$tmp/drag.txt"

# A folder where a file belongs.
expect "script is a folder" 2 "$tmp/folder is a folder, not a file" \
  "$game" --headless --data-dir "$tmp/data" --script "$tmp/folder"
expect "solve a folder" 1 "$tmp/folder: is a folder, not a file" "$solve" "$tmp/folder"
expect "solve a catalogue folder" 1 "$tmp/folder: is a folder, not a file" "$solve" --catalogue "$tmp/folder"
expect "check a folder" 1 "$tmp/folder: is a folder, not a file" "$levels" check "$tmp/folder"
expect "verify a folder" 1 "$tmp/folder: is a folder, not a file" "$levels" verify "$tmp/folder"
expect "convert a folder" 1 "$tmp/folder is a folder, not a file" \
  "$levels" convert --source "$tmp/folder" --data-dir "$tmp/data"
expect "load a pool folder" 1 "cannot read the pool" "$levels" generate --load-pool "$tmp/folder" --out "$tmp/out.json"

# --data-dir: no name, a file, a path through a file. Refused before the
# script runs: the script would otherwise end the run with exit 0.
expect "data dir ''" 2 "--data-dir: the data folder name is empty" \
  "$game" --headless --data-dir '' --script "$tmp/quit.txt"
expect "data dir is a file" 2 "--data-dir: $tmp/file is not a folder" \
  "$game" --headless --data-dir "$tmp/file" --script "$tmp/quit.txt"
expect "data dir inside a file" 2 "$tmp/file is not one" \
  "$game" --headless --data-dir "$tmp/file/sub" --script "$tmp/quit.txt"
expect "convert to data dir ''" 2 "--data-dir: the data folder name is empty" "$levels" convert --data-dir ''
[ "$(wc -c <"$tmp/file")" -eq 0 ] || { echo "FAIL the file given as data dir was written"; fail=1; }
# A folder not there yet is made.
expect "new data dir" 0 "" "$game" --headless --data-dir "$tmp/new/data" --script "$tmp/quit.txt"
[ -f "$tmp/new/data/prefs.sqlite3" ] || { echo "FAIL no store in the new data folder"; fail=1; }

# Seeds: the game and the generator both refuse what is not 0 or more.
for seed in -1 +1 '' 18446744073709551616 1x; do
  expect "generate --seed '$seed'" 2 "--seed needs a number from 0 to 18446744073709551615" \
    "$levels" generate --seed "$seed" --out "$tmp/out.json"
  expect "game --seed '$seed'" 2 "--seed needs a number from 0 to 4294967295" \
    "$game" --headless --seed "$seed" --data-dir "$tmp/data" --script "$tmp/quit.txt"
done
[ ! -e "$tmp/out.json" ] || { echo "FAIL generate wrote a source for a bad seed"; fail=1; }

# Counts: digits alone, in range ("abc" once ran on one thread without a word).
for n in abc -2 0 8x 99999999999999999999; do
  expect "generate --threads '$n'" 2 "--threads needs a number from 1 to 1024" \
    "$levels" generate --threads "$n" --out "$tmp/out.json"
  expect "verify --threads '$n'" 2 "--threads needs a number from 1 to 1024" "$levels" verify "$tmp/file" --threads "$n"
  expect "verify --sample '$n'" 2 "--sample needs a number from 1 to 1000000" "$levels" verify "$tmp/file" --sample "$n"
done
[ ! -e "$tmp/out.json" ] || { echo "FAIL generate wrote a source for a bad thread count"; fail=1; }

# convert: a level the game would refuse (its exit beyond the board) is
# named by package and level, and the earlier catalogue stays byte for byte.
level='{"num":0,"width":6,"height":6,"x":EXIT,"y":3,"level":["ExQ=","Hh8=","Ix0X","DAY=","CQoL"],"blockcount":5,"solution":["5L2","3D3","1R3"]}'
source() {
  printf '{"packageTables":{"packages":[{"display":"Town","levelTables":{"levels":[%s]}}]}}' "$(echo "$level" | sed "s/EXIT/$1/")"
}
source 6 >"$tmp/good.json"
source 7 >"$tmp/bad.json"
expect "convert a good source" 0 "" "$levels" convert --source "$tmp/good.json" --data-dir "$tmp/conv"
cp "$tmp/conv/Resources/tessaroo/levelsData.json" "$tmp/before.json"
expect "convert an exit off the board" 1 'package "Town" level 0: the exit (x 7, y 3) is outside the board' \
  "$levels" convert --source "$tmp/bad.json" --data-dir "$tmp/conv"
cmp -s "$tmp/before.json" "$tmp/conv/Resources/tessaroo/levelsData.json" || { echo "FAIL convert changed the earlier catalogue"; fail=1; }
[ "$(ls "$tmp/conv/Resources/tessaroo")" = levelsData.json ] || { echo "FAIL convert left other files"; fail=1; }

# check refuses what the game refuses: a catalogue with no "Exercise" group
# or none at all, and a board the game cannot draw.
lv='{"x":6,"y":3,"width":6,"height":6,"lvid":1,"data":[[2,2,0,0,0,3],[0,0,0,0,0,3],[0,1,1,0,0,3],[4,0,0,0,0,0],[4,0,0,5,5,5],[0,0,0,0,0,0]],"minSteps":3,"blockCount":5}'
printf '{"Welcome":[%s]}' "$lv" >"$tmp/noex.json"
printf '{}' >"$tmp/nogroup.json"
printf '{"Exercise":[%s]}' "$(echo "$lv" | sed 's/"width":6,"height":6/"width":9,"height":9/')" >"$tmp/nine.json"
expect "check without Exercise" 1 'catalogue: no group "Exercise" with a level' sh -c 'exec "$@" 1>&2' sh "$levels" check "$tmp/noex.json"
expect "check without groups" 1 "catalogue: the catalogue has no groups" sh -c 'exec "$@" 1>&2' sh "$levels" check "$tmp/nogroup.json"
expect "check a 9 x 9 board" 1 'group "Exercise" level 0: the board is 9 x 9 cells; the game plays boards of 5 x 5 to 8 x 8' \
  sh -c 'exec "$@" 1>&2' sh "$levels" check "$tmp/nine.json"

# A play script saved with a UTF-8 byte-order mark is the same script.
printf '\357\273\277wait 0.1\nquit\n' >"$tmp/bom.txt"
expect "script with a byte-order mark" 0 "" "$game" --headless --data-dir "$tmp/data" --script "$tmp/bom.txt"

# A screenshot that cannot be written (a full disk) fails the run with the
# reason; one that can is written whole, with no temporary file left.
expect "screenshot to /dev/full" 1 "screenshot /dev/full could not be written: No space left on device" \
  "$game" --headless --data-dir "$tmp/data" --script "$tmp/quit.txt" --screenshot /dev/full
printf 'old' >"$tmp/shot.png"
expect "screenshot over an old file" 0 "" "$game" --headless --data-dir "$tmp/data" --script "$tmp/quit.txt" --screenshot "$tmp/shot.png"
[ "$(head -c 4 "$tmp/shot.png" | od -An -c | tr -d ' ')" = '211PNG' ] || { echo "FAIL the screenshot is no PNG"; fail=1; }
ls "$tmp" | grep -q 'shot.png.tmp' && { echo "FAIL a temporary screenshot file is left"; fail=1; }

# A store that is not a regular file is never opened (a FIFO once blocked
# the start for ever): the game plays from memory and names the reason.
mkdir "$tmp/fifo" "$tmp/null"
mkfifo "$tmp/fifo/prefs.sqlite3"
expect "store is a FIFO" 0 "prefs.sqlite3: progress cannot be saved right now (it is a FIFO (named pipe), not a regular file" \
  "$game" --headless --data-dir "$tmp/fifo" --script "$tmp/quit.txt"
ln -s /dev/null "$tmp/null/prefs.sqlite3"
expect "store is a link to /dev/null" 0 "(it is a link to /dev/null, a character device, not a regular file" \
  "$game" --headless --data-dir "$tmp/null" --script "$tmp/quit.txt"

exit $fail
