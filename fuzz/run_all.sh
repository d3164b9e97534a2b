#!/usr/bin/env bash
# Runs every fuzz target of a GP_FUZZ build for SECONDS each, all at once (one process per target),
# each on a working copy of its corpus folder so the saved seeds stay as committed. Prints the
# executions and the time of each target; fails when any target found a crash, a leak, a timeout
# or ran out of memory. Crashing inputs are left as BUILD/fuzz-out/<target>/crash-*.
#   bash fuzz/run_all.sh BUILD_DIR SECONDS [TARGET...]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?usage: run_all.sh BUILD_DIR SECONDS [TARGET...]}"
seconds="${2:?usage: run_all.sh BUILD_DIR SECONDS [TARGET...]}"
shift 2
build="$(cd "$build" && pwd)" || exit 1
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in "$here"/corpus/*/; do
    name="$(basename "$dir")"
    [ -x "$build/fuzz/$name" ] && targets+=("$name")
  done
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build/fuzz" >&2; exit 1; }

out="$build/fuzz-out"
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$here/../tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

pids=()
for t in "${targets[@]}"; do
  work="$out/$t"
  rm -rf "$work"
  mkdir -p "$work/corpus"
  cp "$here/corpus/$t"/* "$work/corpus/"
  dict=()
  [ -f "$here/dict/$t.dict" ] && dict=(-dict="$here/dict/$t.dict")
  (
    cd "$work" || exit 1
    start=$(date +%s)
    "$build/fuzz/$t" corpus "${dict[@]}" -max_total_time="$seconds" -timeout=25 \
      -rss_limit_mb=2560 -max_len=65536 -print_final_stats=1 -artifact_prefix="$work/" \
      > "$work/log.txt" 2>&1
    echo "$? $(( $(date +%s) - start ))" > "$work/result"
  ) &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done

failed=0
printf '%-20s %8s %14s %10s %8s  %s\n' target seconds executions exec/s corpus result
for t in "${targets[@]}"; do
  work="$out/$t"
  rc=1 took=?
  [ -f "$work/result" ] && read -r rc took < "$work/result"
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log.txt" | grep -o '[0-9]*$' | tail -1)
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$work/log.txt" | grep -o '[0-9]*$' | tail -1)
  units=$(find "$work/corpus" -type f | wc -l)
  crashes=$(find "$work" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  result=ok
  if [ "$rc" -ne 0 ] || [ "$crashes" -gt 0 ]; then
    result="FAILED (exit $rc, $crashes artifacts; see $work/log.txt)"
    failed=1
  fi
  printf '%-20s %8s %14s %10s %8s  %s\n' "$t" "$took" "${execs:-?}" "${rate:-?}" "$units" "$result"
done
exit $failed
