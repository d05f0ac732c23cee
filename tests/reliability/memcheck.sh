#!/usr/bin/env bash
# Runs the example studies, the shared cases, three damaged studies and one
# command line of several study names under valgrind's memcheck:
#
#   bash tests/reliability/memcheck.sh PROGRAM
#
# Each study runs in a folder of its own with its typed answers; a memcheck
# error, a leak, an exit status or a console or report byte other than the
# expected ones fails the script.
set -euo pipefail
program=$(cd "$(dirname "${1:?usage: memcheck.sh PROGRAM}")" && pwd)/$(basename "$1")
cd "$(dirname "$0")/../.."
root=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
run_study() {  # name data expected-folder stdin-file
  local name=$1 data=$2 expected=$3 dir="$work/$1"
  mkdir -p "$dir"
  cp "$data" "$dir/"
  cp "$4" "$dir/stdin.txt"
  local status=0
  (cd "$dir" && valgrind --tool=memcheck -q --error-exitcode=99 --leak-check=full \
      --errors-for-leak-kinds=definite,indirect --log-file=memcheck.log \
      "$program" < stdin.txt > console.out 2> console.err) || status=$?
  local base report problems=""
  base=$(basename "$data" .dad)
  report="$dir/$base.res"
  [ -s "$dir/memcheck.log" ] && problems+=" memcheck"
  [ "$status" = "$(cat "$expected/expected.exit")" ] || problems+=" status=$status"
  cmp -s "$dir/console.out" "$expected/expected.console" || problems+=" console"
  cmp -s "$report" "$expected/expected.res" || problems+=" report"
  if [ -n "$problems" ]; then
    echo "FAIL $name:$problems"
    cat "$dir/memcheck.log" 2>/dev/null || true
    failed=1
  else
    echo "ok   $name"
  fi
}

for data in examples/*.dad; do
  name=$(basename "$data" .dad)
  [ -f "tests/examples/$name/expected.res" ] || continue
  printf '%s\n' "$name" > "$work/$name.typed"
  run_study "example-$name" "$root/$data" "$root/tests/examples/$name" "$work/$name.typed"
done
for dir in tests/cases/*/; do
  name=$(basename "$dir")
  data=$(ls "$dir"*.dad | head -1)
  run_study "case-$name" "$root/$data" "$root/$dir" "$root/$dir/stdin.txt"
done

# The failure paths: a data file cut short (24), a bad field (64), no intervals (1).
damaged() {  # name status data-bytes-command
  local name=$1 dir="$work/damaged-$1" status=0
  mkdir -p "$dir"
  eval "$3" > "$dir/tres.dad"
  (cd "$dir" && printf 'tres\n' | valgrind --tool=memcheck -q --error-exitcode=99 --leak-check=full \
      --errors-for-leak-kinds=definite,indirect --log-file=memcheck.log "$program" > /dev/null 2>&1) || status=$?
  if [ -s "$dir/memcheck.log" ] || [ "$status" != "$2" ]; then
    echo "FAIL damaged-$name: status=$status"
    cat "$dir/memcheck.log" 2>/dev/null || true
    failed=1
  else
    echo "ok   damaged-$name"
  fi
}
damaged cut 24 "head -n 12 '$root/examples/tres.dad'"
damaged letter 64 "sed '10s/1.06/1.0x/' '$root/examples/tres.dad'"
damaged blank 1 "printf '\r\n\r\n\r\n'"

# The command line: several studies by name, one of them missing (29, the
# largest status), one failing after the data check's warning (2).
dir="$work/command-line"
mkdir -p "$dir"
cp "$root/examples/modelo.dad" "$dir/"
sed '8s/45.0/80.0/' "$root/examples/modelo.dad" > "$dir/alto.dad"
status=0
(cd "$dir" && valgrind --tool=memcheck -q --error-exitcode=99 --leak-check=full \
    --errors-for-leak-kinds=definite,indirect --log-file=memcheck.log "$program" modelo falta alto.dad \
    > /dev/null 2> console.err < /dev/null) || status=$?
if [ -s "$dir/memcheck.log" ] || [ "$status" != 29 ] || [ "$(grep -c 'talvore: warning' "$dir/console.err")" != 2 ] ||
   ! cmp -s "$dir/modelo.res" "$root/tests/examples/modelo/expected.res"; then
  echo "FAIL command-line: status=$status"
  cat "$dir/memcheck.log" "$dir/console.err" 2>/dev/null || true
  failed=1
else
  echo "ok   command-line"
fi
exit $failed
