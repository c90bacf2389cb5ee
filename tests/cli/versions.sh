#!/bin/sh
# Every program answers --version with its name and the project's version
# (one place: project() in CMakeLists.txt) and --help with its usage and
# exit code 0, on stdout.
# Usage: versions.sh VERSION PROGRAM...
set -u
version="$1"
shift
fail=0
for prog in "$@"; do
  name=$(basename "$prog")
  out=$("$prog" --version 2>/dev/null)
  rc=$?
  if [ $rc -ne 0 ] || [ "$out" != "$name $version" ]; then
    echo "FAIL $name --version: exit $rc, printed '$out', wanted '$name $version'"; fail=1
  else
    echo "ok   $name --version"
  fi
  out=$("$prog" --help 2>/dev/null)
  rc=$?
  if [ $rc -ne 0 ] || ! printf '%s\n' "$out" | grep -q "^usage: $name"; then
    echo "FAIL $name --help: exit $rc, stdout '$(printf '%s' "$out" | head -1)'"; fail=1
  else
    echo "ok   $name --help"
  fi
done
exit $fail
