#!/usr/bin/env bash
# The Windows build: Qt for MinGW-w64 (built once per machine, scripts/qt_mingw.sh), GoogleTest
# from Debian's source package and the project with the editor, all cross-compiled; every test
# executable run once under Wine (in a prefix of the build's own), first with the Western and then
# with the Cyrillic ANSI code page active; then the portable archive and the installer, which is
# tried in a fresh prefix (scripts/windows_installer_test.sh).
# Not yet what ./test.sh --windows runs (that is scripts/windows_suite.sh, the core alone): see
# docs/windows-build.md for what is still open.
#   scripts/windows_editor_suite.sh BUILD_DIR JOBS   (test.sh --windows-editor calls it)
#   GP_FIXTURES_DIR=DIR                          the shared fixtures, when not beside the tree
set -euo pipefail
cd "$(dirname "$0")/.."
dir="$1" jobs="$2"
toolchain="$PWD/cmake/mingw-w64-x86_64.cmake"
gtest="$PWD/$dir/googletest"
started=$SECONDS

qt=$(scripts/qt_mingw.sh "$jobs" | tail -n 1)

if [ ! -f "$gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$dir/googletest-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$gtest" >/dev/null
  cmake --build "$dir/googletest-build" -j "$jobs"
  cmake --install "$dir/googletest-build" >/dev/null
fi

# The host's .pc files describe Linux libraries: none of them may reach the Windows build.
PKG_CONFIG_LIBDIR=/nonexistent cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGP_WITH_UI=ON -DGP_WITH_MAGICK=OFF ${GP_FIXTURES_DIR:+-DGP_FIXTURES_DIR="$GP_FIXTURES_DIR"} \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$gtest;$qt" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/scripts/wine_run.sh" >/dev/null
cmake --build "$dir" -j "$jobs"
echo "== Windows build done in $((SECONDS - started)) s"

# Wine takes the Unix side's character set from the locale: without ru_RU.UTF-8 on this machine
# it would read every non-ASCII name and argument as Latin-1.
if ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf8'; then
  localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
fi
export WINEPREFIX="$PWD/$dir/wine-prefix" WINEDEBUG=-all
scripts/wine_prefix.sh "$WINEPREFIX" offscreen
# One server for the whole run, and Wine's own background programs (services, devices, the
# desktop) started by a first program here, before any test: started by a test they would keep
# its output open, and CTest would wait on it until the run ends or the test times out.
wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1
status=0
for locale in C.UTF-8 ru_RU.UTF-8; do
  echo "== Windows tests under Wine, LANG=$locale"
  LANG=$locale LC_ALL=$locale ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300 ||
    status=1
done
wineserver -k 2>/dev/null || true

echo "== The portable archive and the installer"
scripts/windows_package.sh "$dir" "$qt" "$dir/package"
scripts/windows_installer_test.sh "$dir/package" || status=1
echo "== Windows suite done in $((SECONDS - started)) s"
exit "$status"
