#!/bin/sh
# The include arrows of the source tree point down only:
#   apps -> game (SceneBuilder, HelpScene: the scene wiring) -> game/play
#   -> game/screens -> game/progress, game/services -> game/solver (the
#   bridge from the live board: solver input, hint plans, the controller, hooks,
#   whole-board solves, the background solve runner and move reviews), game/levelgen -> game/board -> the solver core (its records and
#   search, standard library only) -> engine -> platform
# A file may include its own folder and any folder below it. Folders on one
# step (progress and services; solver and levelgen) are peers that do not
# include each other. A folder of game/ that is not in the order is an error
# too, so a new one is placed before it is used. Only quoted includes of our
# own folders count; tests, benchmarks and fuzz targets may include anything.
#   check_layers.sh [SOURCE_ROOT]   exit 0 clean, 1 with one line per upward include
root=${1:-.}
cd "$root" || exit 2
files=$(find apps game engine platform -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inl' \) 2>/dev/null | sort)
[ -n "$files" ] || { echo "check_layers.sh: no sources under $root" >&2; exit 2; }
# shellcheck disable=SC2086 # our file names have no spaces
awk '
function layer(p) {
    if (p ~ /^apps\//) return "0 apps"
    if (p ~ /^game\/[^\/]*$/) return "1 game"
    if (p ~ /^game\/play\//) return "2 game/play"
    if (p ~ /^game\/screens\//) return "3 game/screens"
    if (p ~ /^game\/progress\//) return "4 game/progress"
    if (p ~ /^game\/services\//) return "4 game/services"
    if (p ~ /^game\/solver\/(SolveInput|HintPlan|KlotskiController|EngineSolverHooks|LevelSolve|MoveReview|SolveRunner)\./) return "5 game/solver"
    if (p ~ /^game\/solver\//) return "7 game/solver core"
    if (p ~ /^game\/levelgen\//) return "5 game/levelgen"
    if (p ~ /^game\/board\//) return "6 game/board"
    if (p ~ /^game\//) return "? game"
    if (p ~ /^engine\//) return "8 engine"
    if (p ~ /^platform\//) return "9 platform"
    return ""
}
function folder(l) { return substr(l, 3) }
FNR == 1 { from = layer(FILENAME) }
/^[ \t]*#[ \t]*include[ \t]*"/ {
    target = $0
    sub(/^[^"]*"/, "", target)
    sub(/".*$/, "", target)
    to = layer(target)
    if (to == "") next
    why = ""
    if (from ~ /^\?/) why = "its folder is not in the layer order"
    else if (to ~ /^\?/) why = "that folder is not in the layer order"
    else if (to == from) next
    else if (substr(to, 1, 1) < substr(from, 1, 1)) why = folder(from) " may not include " folder(to) ", which is above it"
    else if (substr(to, 1, 1) == substr(from, 1, 1)) why = folder(from) " and " folder(to) " are peers and do not include each other"
    if (why != "") {
        print FILENAME ":" FNR ": includes \"" target "\": " why
        bad = 1
    }
}
END { exit bad }
' $files
