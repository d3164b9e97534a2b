#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: a normal build and one with
# AddressSanitizer and UndefinedBehaviorSanitizer.
#   ./test.sh                 all tests, both builds
#   ./test.sh --bench         also build and run the benchmarks (Release build in build-bench/)
#   ./test.sh --fuzz SECONDS  also run every fuzz target for SECONDS each (clang build in build-fuzz/)
#   ./test.sh --windows       only the Windows build of the core, its tests and grinpack.exe
#                             (MinGW-w64 in build-windows/), each test executable run once under
#                             Wine, with the Western and then the Cyrillic ANSI code page active
#   ./test.sh --windows-editor  the same with the editor, against a Qt for MinGW built once per
#                             machine, then the archive and the installer (docs/windows-build.md)
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh

bench=0 fuzz_seconds=0 windows=0
while [ $# -gt 0 ]; do
  case "$1" in
    --bench) bench=1 ;;
    --fuzz) fuzz_seconds="${2:?--fuzz needs a number of seconds}"; shift ;;
    --windows) windows=1 ;;
    --windows-editor) windows=2 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
  shift
done

jobs=$(nproc)
if [ "$windows" -eq 1 ]; then
  gp_ensure_packages "${GP_WINDOWS_PACKAGES[@]}"
  exec bash scripts/windows_suite.sh build-windows "$jobs"
fi
if [ "$windows" -eq 2 ]; then
  gp_ensure_packages "${GP_WINDOWS_PACKAGES[@]}" "${GP_WINDOWS_EDITOR_PACKAGES[@]}"
  exec bash scripts/windows_editor_suite.sh build-windows "$jobs"
fi

# CI also compiles the benchmarks in the normal build (without running them), so that a change
# that breaks one is seen when it is made.
ci_bench=OFF
[ "${CI:-}" = true ] && ci_bench=ON
packages=("${GP_BUILD_PACKAGES[@]}" "${GP_TEST_PACKAGES[@]}")
[ "$bench" -eq 1 ] || [ "$ci_bench" = ON ] && packages+=("${GP_BENCH_PACKAGES[@]}")
[ "$fuzz_seconds" -gt 0 ] && packages+=("${GP_FUZZ_PACKAGES[@]}")
gp_ensure_packages "${packages[@]}"

# CI builds with warnings as errors; a local run only shows them.
werror=OFF
[ "${CI:-}" = true ] && werror=ON
run_suite() {  # run_suite BUILD_DIR CMAKE_ARGS...
  local dir="$1"; shift
  cmake -S . -B "$dir" -G Ninja -DGP_WERROR="$werror" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGP_BENCH="$ci_bench"
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DGP_SANITIZE=ON

if [ "$bench" -eq 1 ]; then
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DGP_BENCH=ON -DGP_WITH_UI=ON >/dev/null
  cmake --build build-bench -j "$jobs"
  for b in build-bench/bench/bench_*; do
    [ -x "$b" ] && "$b" --benchmark_counters_tabular=true
  done
fi

if [ "$fuzz_seconds" -gt 0 ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGP_FUZZ=ON -DGP_WITH_UI=ON >/dev/null
  cmake --build build-fuzz -j "$jobs"
  bash fuzz/run_all.sh build-fuzz "$fuzz_seconds"
fi
