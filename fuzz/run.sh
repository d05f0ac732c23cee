#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each for SECONDS seconds, one after the
# other:
#
#   bash fuzz/run.sh SECONDS [TARGET...]     TARGET: reader formatter whole_run description
#
# Seeds come from fuzz/seeds/<target> (the example studies) and the kept
# findings from tests/reliability/fuzz_regressions/<target>; new inputs go to
# $FUZZ_BUILD/corpus/<target>, crashes to $FUZZ_BUILD/artifacts, logs to
# $FUZZ_BUILD/logs. FUZZ_BUILD defaults to build-fuzz; FUZZ_SRC (default src)
# names another copy of the program's sources, e.g. a snapshot taken while
# others edit the tree. Exit status 1 when a target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(reader formatter whole_run description)
build=${FUZZ_BUILD:-build-fuzz}
mkdir -p "$build/logs" "$build/artifacts"
build=$(cd "$build" && pwd)

cxx=${CXX_FUZZ:-clang++}
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -Wall -Wextra -Werror
       -fsanitize=address,undefined -fno-sanitize-recover=all -I "$root/fuzz")

# The layouts of the formatter's target follow the program's sources.
bash fuzz/extract_layouts.sh > "$build/program_layouts.inc"
if ! cmp -s "$build/program_layouts.inc" fuzz/program_layouts.inc; then
  echo "fuzz/program_layouts.inc is out of date; updating it" >&2
  cp "$build/program_layouts.inc" fuzz/program_layouts.inc
fi

# The program's sources, instrumented for the fuzzer, two at a time; an
# object is made again when its source or a header it includes changed.
src=${FUZZ_SRC:-src}
case "$src" in /*) ;; *) src="$root/$src" ;; esac
flags+=(-I "$src")
objdir="$build/obj$(echo "${src#"$root"}" | tr / _)"
mkdir -p "$objdir"
stale() {
  local o=$1 d=${1%.o}.d
  [ -f "$o" ] && [ -f "$d" ] || return 0
  for dep in $(sed -e 's/^[^:]*://' -e 's/\\$//' "$d"); do
    [ "$dep" -nt "$o" ] && return 0
  done
  return 1
}
objects=()
pids=()
# Every source but the programs' entries (the fuzzer has its own main).
for s in $(find "$src" -name '*.cpp' ! -name 'main.cpp' | LC_ALL=C sort); do
  o="$objdir/$(echo "${s#"$src"/}" | sed -e 's/\.cpp$//' -e 's|/|_|g').o"
  objects+=("$o")
  if stale "$o"; then
    "$cxx" "${flags[@]}" -fsanitize=fuzzer-no-link -MMD -c "$s" -o "$o" &
    pids+=($!)
    if [ ${#pids[@]} -ge 2 ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
  fi
done
for p in "${pids[@]}"; do wait "$p"; done

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
found=0
for t in "${targets[@]}"; do
  exe="$build/${t}_fuzz"
  "$cxx" "${flags[@]}" -fsanitize=fuzzer "fuzz/${t}_target.cpp" "${objects[@]}" -o "$exe"
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  seeds=("$root/fuzz/seeds/$t")
  [ -d "$root/tests/reliability/fuzz_regressions/$t" ] && seeds+=("$root/tests/reliability/fuzz_regressions/$t")
  log="$build/logs/$t.log"
  case "$t" in formatter) max_len=1024 ;; *) max_len=16384 ;; esac
  echo "== $t: ${seconds}s, log $log"
  if ! "$exe" "$corpus" "${seeds[@]}" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
      -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" >"$log" 2>&1; then
    found=1
    echo "   FOUND: see $log and $build/artifacts/$t-*"
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" | sed 's/^/   /' || true
  echo "   corpus: $(find "$corpus" -type f | wc -l) inputs"
done
exit $found
