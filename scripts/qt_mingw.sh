#!/usr/bin/env bash
# Qt for 64-bit Windows (MinGW-w64), static, built from Debian's own source packages: qtbase with
# the modules the editor needs, and qtimageformats for its picture plug-ins. Built once per
# machine into a cache folder named after the Qt version and a hash of everything that decides
# the result; a later call finds it there. The cache is written under a temporary name and
# renamed when complete, so an interrupted build never looks finished; the 4 GB build tree lives
# in a temporary folder that is removed afterwards.
#   scripts/qt_mingw.sh JOBS     prints the Qt prefix (the last line on stdout)
#   GP_QT_CACHE=DIR              the cache's parent folder (default: the user's cache folder)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$1"
source scripts/packages.sh
# The source versions are part of the cache's key: apt must know them before anything else.
gp_ensure_deb_src
toolchain="$PWD/cmake/mingw-w64-x86_64.cmake"
cache_root="${GP_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/grinpack}"

# The host tools (moc, rcc, uic) come from Debian's Linux Qt, so the sources are of that version.
qt_deb_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
qt_version=${qt_deb_version%%+*}
qt_version=${qt_version%%-*}

qtbase_options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  # Debian's sources leave out Wacom's tablet headers, and its packaging patch would build
  # androiddeployqt for the target.
  -DFEATURE_tabletevent=OFF -DFEATURE_androiddeployqt=OFF
  # Modules the editor does not use.
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  # The libraries Qt carries in its own sources, linked into the program: no DLLs beside it.
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_doubleconversion=OFF
)
imageformats_options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  -DFEATURE_system_tiff=OFF -DFEATURE_system_webp=OFF -DFEATURE_jasper=OFF -DFEATURE_mng=OFF
)
source_packages=(qt6-base qt6-imageformats)

# Everything that decides what is built: the options, the source and compiler versions and this
# script's build steps.
source_versions() {
  local p
  for p in "${source_packages[@]}"; do
    apt-cache showsrc "$p" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1
  done
}
key_text=$(
  printf '%s\n' "${qtbase_options[@]}" -- "${imageformats_options[@]}" -- "$qt_deb_version"
  source_versions
  x86_64-w64-mingw32-g++-posix --version | head -n 1
  sed -n '/^# build:/,$p' "$0"
)
key="qt-mingw-$qt_version-$(printf '%s' "$key_text" | sha256sum | cut -c1-12)"
prefix="$cache_root/$key"

mkdir -p "$cache_root"
# One build at a time per cache: a second caller waits and then finds the first one's result.
exec 9>"$cache_root/.$key.lock"
flock 9
if [ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
  echo "Qt for MinGW: cached in $prefix" >&2
  echo "$prefix"
  exit 0
fi

# build: the steps below are part of the cache key.
echo "Qt for MinGW: not cached, building Qt $qt_version into $prefix (jobs: $jobs)" >&2
started=$SECONDS
work=$(mktemp -d "${TMPDIR:-/tmp}/grinpack-qt.XXXXXX")
partial="$prefix.partial.$$"
trap 'rm -rf "$work" "$partial"' EXIT
log="$work/build.log"
fail() {
  echo "Qt for MinGW: $1 failed; the end of its log:" >&2
  tail -n 60 "$log" >&2
  exit 1
}

(cd "$work" && apt-get source -q "${source_packages[@]}" >"$log" 2>&1) || fail "apt-get source"
qtbase_src=$(echo "$work"/qt6-base-*/)
imageformats_src=$(echo "$work"/qt6-imageformats-*/)

# Host .pc files would bring Linux libraries into the Windows build.
export PKG_CONFIG_LIBDIR=/nonexistent
cmake -S "$qtbase_src" -B "$work/qtbase-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_INSTALL_PREFIX="$partial" "${qtbase_options[@]}" >>"$log" 2>&1 || fail "qtbase configure"
cmake --build "$work/qtbase-build" -j "$jobs" >>"$log" 2>&1 || fail "qtbase build"
cmake --install "$work/qtbase-build" >>"$log" 2>&1 || fail "qtbase install"
rm -rf "$work/qtbase-build"

cmake -S "$imageformats_src" -B "$work/imageformats-build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$partial" \
  -DCMAKE_INSTALL_PREFIX="$partial" "${imageformats_options[@]}" >>"$log" 2>&1 ||
  fail "qtimageformats configure"
cmake --build "$work/imageformats-build" -j "$jobs" >>"$log" 2>&1 || fail "qtimageformats build"
cmake --install "$work/imageformats-build" >>"$log" 2>&1 || fail "qtimageformats install"

# The licences of what the program links from this Qt, for the archive and the installer.
mkdir -p "$partial/licenses"
for licence in LGPL-3.0-only GPL-2.0-only GPL-3.0-only Qt-GPL-exception-1.0 BSD-3-Clause MIT; do
  cp "$qtbase_src/LICENSES/$licence.txt" "$partial/licenses/"
done
cp "$qtbase_src/debian/copyright" "$partial/licenses/qtbase-copyright.txt"
cp "$imageformats_src/debian/copyright" "$partial/licenses/qtimageformats-copyright.txt"

mv "$partial" "$prefix"
echo "Qt for MinGW: built in $((SECONDS - started)) s" >&2
echo "$prefix"
