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
# The screenshot marks the frame loop running: a signal before it (start-up)
# ends the run at once, which the case at the end tries.
printf 'screenshot %s\ntap-node HomePage/play btn\nwait 3600\n' "$tmp/running.png" >"$tmp/long.txt"

for case in TERM:143 INT:130; do
  sig=${case%%:*} want=${case##*:}
  data="$tmp/data-$sig"
  "$game" --headless --data-dir "$data" --script "$tmp/long.txt" >"$tmp/out" 2>"$tmp/err" &
  pid=$!
  # Running once the script's first frame has drawn its screenshot (about a second).
  rm -f "$tmp/running.png"
  n=0
  while [ ! -f "$tmp/running.png" ] && [ $n -lt 200 ]; do sleep 0.1; n=$((n + 1)); done
  [ -f "$tmp/running.png" ] || { echo "FAIL $sig: the run never reached its frame loop"; cat "$tmp/err"; fail=1; }
  sleep 0.2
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
# During start-up there is no frame to stop at: a script that is a FIFO with
# no writer blocks the start in open(), and a signal must still end the run
# within a second.
mkfifo "$tmp/pipe.txt"
"$game" --headless --data-dir "$tmp/data-start" --script "$tmp/pipe.txt" >"$tmp/out" 2>"$tmp/err" &
pid=$!
# Blocked opening the FIFO (the kernel's wait_for_partner), past main's start.
n=0
while [ "$(cat /proc/$pid/wchan 2>/dev/null)" != wait_for_partner ] && [ $n -lt 100 ]; do sleep 0.1; n=$((n + 1)); done
kill -TERM "$pid"
n=0
while kill -0 "$pid" 2>/dev/null && [ $n -lt 10 ]; do sleep 0.1; n=$((n + 1)); done
if kill -0 "$pid" 2>/dev/null; then
  echo "FAIL start-up: still running 1 s after SIGTERM"; kill -KILL "$pid"; wait "$pid"; pid=; fail=1
else
  wait "$pid"
  got=$?
  pid=
  if [ "$got" != 143 ]; then echo "FAIL start-up: exit $got, wanted 143"; cat "$tmp/err"; fail=1
  elif ! grep -q "glimbrook: stopped by SIGTERM during start-up" "$tmp/err"; then echo "FAIL start-up: no stop line"; cat "$tmp/err"; fail=1
  else echo "ok   SIGTERM during start-up ends the run with exit 143"
  fi
fi
exit $fail
