#!/bin/sh
# One copy of the game on a data folder: a second one started while the
# first runs is refused with a line that says why (exit 1) and changes
# nothing; once the first ends, by a crash (SIGKILL) too, the next starts.
# Usage: two_copies.sh GLIMBROOK
set -u
game="$1"
tmp=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fail=0
data="$tmp/data"
printf 'tap-node HomePage/play btn\nwait 3600\n' >"$tmp/long.txt"
printf 'quit\n' >"$tmp/quit.txt"

"$game" --headless --data-dir "$data" --script "$tmp/long.txt" >/dev/null 2>"$tmp/first.err" &
pid=$!
n=0
while [ ! -f "$data/prefs.sqlite3-wal" ] && [ $n -lt 100 ]; do sleep 0.1; n=$((n + 1)); done
timeout 20 "$game" --headless --data-dir "$data" --script "$tmp/quit.txt" >/dev/null 2>"$tmp/err"
got=$?
if [ "$got" != 1 ]; then echo "FAIL second copy: exit $got, wanted 1"; cat "$tmp/err"; fail=1
elif ! grep -q "glimbrook: another copy of the game is using the data folder $data (its lock glimbrook.lock is held by process $pid)" "$tmp/err"; then
  echo "FAIL second copy: no clear line"; cat "$tmp/err"; fail=1
else echo "ok   a second copy is refused while the first runs"
fi
kill -KILL "$pid"
wait "$pid" 2>/dev/null
pid=
timeout 20 "$game" --headless --data-dir "$data" --script "$tmp/quit.txt" >/dev/null 2>"$tmp/err"
got=$?
if [ "$got" != 0 ]; then echo "FAIL after a crash of the first: exit $got, wanted 0"; cat "$tmp/err"; fail=1
else echo "ok   the lock goes with a crashed copy"
fi
timeout 20 "$game" --headless --data-dir "$data" --script "$tmp/quit.txt" >/dev/null 2>"$tmp/err" || { echo "FAIL the lock stayed after a normal end"; fail=1; }
exit $fail
