#!/usr/bin/env bash
# The Windows build of the core: GoogleTest from Debian's source package and the project, both
# cross-compiled with MinGW-w64, then every test executable run once under Wine (in a prefix of
# the build's own), first with the Western and then with the Cyrillic ANSI code page active.
#   scripts/windows_suite.sh BUILD_DIR JOBS      (test.sh --windows calls it)
set -euo pipefail
cd "$(dirname "$0")/.."
dir="$1" jobs="$2"
toolchain="$PWD/cmake/mingw-w64-x86_64.cmake"
gtest="$PWD/$dir/googletest"

if [ ! -f "$gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$dir/googletest-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$gtest" >/dev/null
  cmake --build "$dir/googletest-build" -j "$jobs"
  cmake --install "$dir/googletest-build" >/dev/null
fi

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGP_WITH_UI=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$gtest" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/scripts/wine_run.sh" >/dev/null
cmake --build "$dir" -j "$jobs"

# Wine takes the Unix side's character set from the locale: without ru_RU.UTF-8 on this machine
# it would read every non-ASCII name and argument as Latin-1.
if ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf8'; then
  localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
fi
export WINEPREFIX="$PWD/$dir/wine-prefix" WINEDEBUG=-all
scripts/wine_prefix.sh "$WINEPREFIX"
status=0
for locale in C.UTF-8 ru_RU.UTF-8; do
  echo "== Windows tests under Wine, LANG=$locale"
  LANG=$locale LC_ALL=$locale ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300 ||
    status=1
done
wineserver -k 2>/dev/null || true
exit "$status"
