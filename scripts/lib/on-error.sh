# Sourced by the scripts right after their `set -Eeuo pipefail`: a command
# that stops a script prints one line saying which script, which line and
# what failed, so nothing ever exits non-zero in silence. Subshells (command
# substitutions, pipeline parts) stay quiet; the line that used them speaks.
_glimbrook_script=${0#"${PWD}/"}
trap '_rc=$?; [ "$BASH_SUBSHELL" -ne 0 ] || echo "${_glimbrook_script}: failed with status $_rc at line $LINENO: $BASH_COMMAND" >&2' ERR
