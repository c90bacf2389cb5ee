#!/bin/sh
# SIGTERM and SIGINT end a headless run that is busy in a long wait at the
# next frame, with exit code 128 + the signal and the stores closed cleanly
# (SQLite removes a store's -wal file when its last connection closes).
# Usage: stop_signal.sh GLIMBROOK
set -u
game="$1"
tmp=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fail=0
printf 'tap-node HomePage/play btn\nwait 3600\n' >"$tmp/long.txt"

for case in TERM:143 INT:130; do
  sig=${case%%:*} want=${case##*:}
  data="$tmp/data-$sig"
  "$game" --headless --data-dir "$data" --script "$tmp/long.txt" >"$tmp/out" 2>"$tmp/err" &
  pid=$!
  # Running once the store has taken its first write (about a second).
  n=0
  while [ ! -f "$data/prefs.sqlite3-wal" ] && [ $n -lt 100 ]; do sleep 0.1; n=$((n + 1)); done
  [ -f "$data/prefs.sqlite3-wal" ] || { echo "FAIL $sig: the run never wrote its store"; cat "$tmp/err"; fail=1; }
  kill -"$sig" "$pid"
  # It must be gone within two seconds, long before the wait ends.
  n=0
  while kill -0 "$pid" 2>/dev/null && [ $n -lt 20 ]; do sleep 0.1; n=$((n + 1)); done
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL $sig: still running 2 s after the signal"; kill -KILL "$pid"; wait "$pid"; pid=; fail=1; continue
  fi
  wait "$pid"
  got=$?
  pid=
  if [ "$got" != "$want" ]; then echo "FAIL $sig: exit $got, wanted $want"; cat "$tmp/err"; fail=1; fi
  grep -q "glimbrook: stopped by SIG$sig" "$tmp/err" || { echo "FAIL $sig: no stop line"; cat "$tmp/err"; fail=1; }
  for f in prefs analytics; do
    [ -f "$data/$f.sqlite3" ] || { echo "FAIL $sig: no $f.sqlite3"; fail=1; }
    [ ! -e "$data/$f.sqlite3-wal" ] || { echo "FAIL $sig: $f.sqlite3 was not closed (its -wal file is left)"; fail=1; }
  done
  [ $fail -eq 0 ] && echo "ok   SIG$sig ends the run with exit $want, stores closed"
done
exit $fail
