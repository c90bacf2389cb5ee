#!/bin/sh
# The real window under a virtual X server: the game opens its window, a
# script taps play, and a screenshot of the X screen shows the drawn game;
# the window opens at the phone's shape, fitted to two display sizes.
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
# The window opened at the phone's shape inside the display, room left for
# a title bar: on this display and on a laptop's 1366 x 768.
fits() {  # log display-width display-height
  line=$(grep -o 'window [0-9]*x[0-9]* points on a display of [0-9]*x[0-9]*' "$1" | head -n 1)
  [ -n "$line" ] || { echo "no window line in the log"; return 1; }
  echo "$line" | awk -v W="$2" -v H="$3" '{ split($2, w, "x"); split($8, d, "x");
    if (d[1] != W || d[2] != H) { print "the display is " $8 ", not " W "x" H; exit 1 }
    if (w[2] > H - 48 || w[1] > W) { print "the window " $2 " does not fit " $8; exit 1 }
    if (w[1] / w[2] < 0.55 || w[1] / w[2] > 0.575) { print "the window " $2 " is not 9:16"; exit 1 }
    if (w[2] < 600 && w[2] < H - 48) { print "the window " $2 " is lower than the display allows"; exit 1 } }'
}
fits "$dir/out" 1280 1024 || exit 1
printf 'wait 0.5\nquit\n' > "$dir/quit.txt"
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1366x768x24" "$game" --verbose --data-dir "$dir/data" --script "$dir/quit.txt" > "$dir/out2" 2>&1 ||
  { echo "the windowed run on 1366x768 failed"; cat "$dir/out2"; exit 1; }
fits "$dir/out2" 1366 768 || exit 1
[ -n "${SHOT:-}" ] && cp "$dir/x.png" "$SHOT"
exit 0
