#!/usr/bin/env bash
# install_layout_test.sh BUILD_DIR SCRATCH: installs the build into SCRATCH and checks that every
# file is where the freedesktop conventions put it (expected_files.txt, nothing more), that each
# PNG icon has the size its folder names, and that the package type is known by its name once
# the MIME database is built.
set -euo pipefail
build="$1" prefix="$2"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

actual="$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)"
if ! diff <(sort "$here/expected_files.txt") <(echo "$actual"); then
  echo "installed files differ from expected_files.txt (< expected, > installed)" >&2
  exit 1
fi

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for icon in "$prefix"/share/icons/hicolor/*x*/apps/*.png; do
  size="$(basename "$(dirname "$(dirname "$icon")")")"
  read -r w h < <(od -An -tu1 -j16 -N8 "$icon" |
    awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
  [ "${w}x${h}" = "$size" ] || { echo "$icon is ${w}x${h}, not $size" >&2; exit 1; }
done

# The menu entry names the icon that is installed, and the file type the MIME data defines.
desktop="$prefix/share/applications/org.grinpack.GrinpackTool.desktop"
icon="$(sed -n 's/^Icon=//p' "$desktop")"
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || { echo "no icon $icon" >&2; exit 1; }
type="$(sed -n 's/^MimeType=\(.*\);$/\1/p' "$desktop")"
update-mime-database "$prefix/share/mime"
grep -qx "50:$type:\*\.xgp" "$prefix/share/mime/globs2" || {
  echo "globs2 does not map *.xgp to $type:" >&2
  cat "$prefix/share/mime/globs2" >&2
  exit 1
}
[ -f "$prefix/share/mime/application/x-grinpack-package.xml" ]
echo "installed tree as expected:"
echo "$actual"
