#!/bin/sh
# check_layers.sh on a small tree with one upward include of each kind it
# must refuse, beside includes it must let pass: it fails, naming each bad
# line and no good one.
check=$(dirname "$0")/check_layers.sh
dir=$(mktemp -d) || exit 2
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/game/screens" "$dir/game/play" "$dir/game/progress" "$dir/game/services" "$dir/game/board" "$dir/game/solver" "$dir/game/extra" \
  "$dir/engine" "$dir/platform/sdl" "$dir/apps/glimbrook"
put() { printf '%s\n' "$2" >"$dir/$1"; }
put game/screens/Page.cpp '#include "game/screens/PageBase.h"
#include "game/progress/ApplicationModel.h"
#include "engine/Node.h"
// #include "game/play/GameManager.h" in a comment is no include
  #  include "game/play/GameManager.h"'
put game/play/Wiring.cpp '#include "game/play/GameManager.h"
#include "game/screens/Page.h"'
put game/progress/Coins.cpp '#include "game/services/Ads.h"'
put game/services/Review.cpp '#include "game/screens/MusicController.h"'
put game/board/Grid.h '#include "game/solver/SolveStep.h"
#include "game/solver/SolveInput.h"
#include <vector>'
put game/solver/Search.cpp '#include "game/solver/SolveStep.h"
#include "game/board/LevelDesp.h"'
put game/extra/New.cpp '#include "engine/Log.h"'
put engine/Types.h '#include "platform/ValueTypes.h"
#include "game/board/Grid.h"'
put platform/Platform.h '#include "engine/Types.h"'
put platform/sdl/Sdl.cpp '#include "platform/Platform.h"
#include <SDL.h>'
put apps/glimbrook/main.cpp '#include "game/SceneBuilder.h"
#include "platform/sdl/Sdl.h"'
out=$(sh "$check" "$dir")
rc=$?
expected="game/board/Grid.h:2: includes \"game/solver/SolveInput.h\": game/board may not include game/solver, which is above it
game/solver/Search.cpp:2: includes \"game/board/LevelDesp.h\": game/solver core may not include game/board, which is above it
game/extra/New.cpp:1: includes \"engine/Log.h\": its folder is not in the layer order
game/progress/Coins.cpp:1: includes \"game/services/Ads.h\": game/progress and game/services are peers and do not include each other
game/screens/Page.cpp:5: includes \"game/play/GameManager.h\": game/screens may not include game/play, which is above it
game/services/Review.cpp:1: includes \"game/screens/MusicController.h\": game/services may not include game/screens, which is above it
engine/Types.h:2: includes \"game/board/Grid.h\": engine may not include game/board, which is above it
platform/Platform.h:1: includes \"engine/Types.h\": platform may not include engine, which is above it"
fail=0
[ "$rc" -eq 1 ] || { echo "FAIL expected exit 1, got $rc"; fail=1; }
[ "$(printf '%s\n' "$out" | sort)" = "$(printf '%s\n' "$expected" | sort)" ] || {
  echo "FAIL the report differs; got:"; printf '%s\n' "$out"; fail=1; }
exit $fail
