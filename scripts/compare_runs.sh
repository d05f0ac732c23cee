#!/usr/bin/env bash
# Runs two builds of the program on the same studies and compares, byte for
# byte, the report, the console and the exit status of every run.
#
#   bash scripts/compare_runs.sh OLD_PROGRAM NEW_PROGRAM STUDY.dad [STUDY.dad ...]
#
# Typical use: OLD_PROGRAM built from main, NEW_PROGRAM from a branch that must
# not change any output. Prints one line per study and exits 1 when any
# output differs. Each run takes place in a folder of its own, removed at the end.
set -euo pipefail

if [ $# -lt 3 ]; then
  sed -n '2,9p' "$0" >&2
  exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
shift 2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run PROGRAM DIR STUDY: one run in DIR; leaves NAME.res, console, exit there.
run() {
  local program=$1 dir=$2 study=$3 name
  name=$(basename "$study" .dad)
  mkdir -p "$dir"
  cp "$study" "$dir/"
  (cd "$dir" && set +e && echo "$name" | "$program" >console 2>stderr; echo $? >exit)
}

status=0
for study in "$@"; do
  name=$(basename "$study" .dad)
  run "$old" "$work/old/$name" "$study"
  run "$new" "$work/new/$name" "$study"
  verdict="identical"
  for f in "$name.res" console stderr exit; do
    if ! cmp -s "$work/old/$name/$f" "$work/new/$name/$f"; then
      verdict="DIFFERS in $f"
      status=1
      break
    fi
  done
  printf '%-24s %10d bytes  %s\n' "$name" "$(stat -c %s "$work/new/$name/$name.res")" "$verdict"
  rm -rf "$work/old/$name" "$work/new/$name"
done
exit $status
