#!/bin/sh
# The real window under a virtual X server: the game opens its window, a
# script taps play, and a screenshot of the X screen shows the drawn game.
# SHOT=FILE keeps the screenshot.
set -u
game="$1"
for tool in xvfb-run import identify; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup installs it)"; exit 1; }
done
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat > "$dir/play.txt" <<EOS
wait 1
tap-node HomePage/play btn
wait 4
quit
EOS
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  "$1" --verbose --data-dir "$2/data" --script "$2/play.txt" > "$2/out" 2>&1 &
  pid=$!
  # Grab the X screen every half second until something is drawn or the
  # game has ended: a slow start (a sanitizer build on a busy machine) may
  # show its first frame after several seconds.
  i=0
  while [ $i -lt 60 ] && kill -0 $pid 2>/dev/null; do
    sleep 0.5
    if import -window root "$2/shot.png" 2>/dev/null; then
      mv "$2/shot.png" "$2/x.png"
      m=$(identify -format "%[fx:mean]" "$2/x.png")
      awk -v m="$m" "BEGIN { exit !(m > 0.05) }" && break
    fi
    i=$((i + 1))
  done
  wait $pid
' sh "$game" "$dir"
rc=$?
[ "$rc" -eq 0 ] || { echo "the windowed run failed ($rc)"; cat "$dir/out"; exit 1; }
[ -s "$dir/x.png" ] || { echo "no screenshot"; cat "$dir/out"; exit 1; }
grep -q 'game_start' "$dir/out" || { echo "play did not start a level"; cat "$dir/out"; exit 1; }
# Black where nothing is drawn; the window covers a good part of the screen.
mean=$(identify -format '%[fx:mean]' "$dir/x.png")
awk -v m="$mean" 'BEGIN { exit !(m > 0.05) }' || { echo "the screen is (nearly) black: mean $mean"; exit 1; }
[ -n "${SHOT:-}" ] && cp "$dir/x.png" "$SHOT"
exit 0
