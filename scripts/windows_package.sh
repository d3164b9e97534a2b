#!/usr/bin/env bash
# The portable archive and the installer of the Windows build: the programs, the help page, the
# README, an example package and the notices of everything linked in, put into one folder, then
# zipped and made into a setup program with NSIS.
#   scripts/windows_package.sh BUILD_DIR QT_PREFIX OUT_DIR
# writes OUT_DIR/grinpack-tool-VERSION-windows-x64.zip and ...-setup.exe.
set -euo pipefail
cd "$(dirname "$0")/.."
build="$1" qt="$2" out=$(realpath -m "$3")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name="grinpack-tool-$version-windows-x64"
stage="$out/$name"

rm -rf "$stage"
mkdir -p "$stage/licenses" "$stage/examples"
cp "$build/src/app/grinpack-tool.exe" "$build/src/cli/grinpack.exe" \
  "$build/lib/grinpack-pictures.dll" docs/expression-syntax.html "$stage/"
# The debugging information stays in the build: it would make the programs several times larger.
x86_64-w64-mingw32-strip --strip-debug "$stage"/*.exe "$stage"/*.dll
cp README.md "$stage/README.txt"
cp examples/small-set.xgp "$stage/examples/"
[ -f LICENSE ] && cp LICENSE "$stage/LICENSE.txt"
cp "$qt/licenses/"* data/tool-pictures/COPYING-Tango.txt "$stage/licenses/"
cat >"$stage/licenses/NOTICES.txt" <<EOF
Grinpack Tool $version for Windows links these libraries and data into its programs:

- Qt $(basename "$qt" | cut -d- -f3) (Qt Core, Qt Gui, Qt Widgets and the image format plug-ins), by The Qt
  Company and others, under the GNU Lesser General Public License version 3
  (LGPL-3.0-only.txt). Qt was built from Debian's source packages qt6-base and qt6-imageformats,
  whose copyright files (qtbase-copyright.txt, qtimageformats-copyright.txt) name the libraries
  Qt carries with it (zlib, libpng, libjpeg, FreeType, HarfBuzz, PCRE2, double-conversion,
  libtiff, libwebp) and their licences. The sources are those packages, from
  https://sources.debian.org/; to link the programs with another Qt, build them from this
  program's sources against it (docs/windows-build.md).
- The Tango icons of the tool buttons, in the public domain (COPYING-Tango.txt).
- The C and C++ runtime of MinGW-w64 and GCC, under the GCC Runtime Library Exception.
EOF
# Windows editors expect CR LF in text files.
for text in "$stage"/README.txt "$stage"/licenses/*.txt; do sed -i 's/\r*$/\r/' "$text"; done

# Every file gets the commit's time, so that the same sources give the same archive.
stamp=$(git log -1 --format=%cI 2>/dev/null || date -u +%FT%TZ)
find "$stage" -exec touch -d "$stamp" {} +
rm -f "$out/$name.zip"
(cd "$out" && find "$name" -print | LC_ALL=C sort | zip -qX9 "$name.zip" -@)

# The installer: the same folder, each file listed for the install and the uninstall.
files="$out/installer-files.nsh" unfiles="$out/installer-unfiles.nsh"
: >"$files"
: >"$unfiles"
while IFS= read -r dir; do
  winpath=${dir#"$stage"}
  winpath=${winpath//\//\\}
  echo "SetOutPath \"\$INSTDIR$winpath\"" >>"$files"
  while IFS= read -r file; do
    echo "File \"$file\"" >>"$files"
    echo "Delete \"\$INSTDIR$winpath\\$(basename "$file")\"" >>"$unfiles"
  done < <(find "$dir" -maxdepth 1 -type f | LC_ALL=C sort)
  [ "$dir" = "$stage" ] || echo "RMDir \"\$INSTDIR$winpath\"" >>"$unfiles"
done < <(find "$stage" -type d | LC_ALL=C sort -r)
licence=()
[ -f "$stage/LICENSE.txt" ] && licence=(-DLICENSE_PAGE="$stage/LICENSE.txt")
makensis -V2 -DVERSION="$version" -DOUTFILE="$out/$name-setup.exe" \
  -DICON="$PWD/data/icons/grinpack-tool.ico" -DFILES="$files" -DUNFILES="$unfiles" \
  "${licence[@]}" data/windows/installer.nsi
ls -l "$out/$name.zip" "$out/$name-setup.exe"
