#!/usr/bin/env bash
# The Windows installer and archive as a user meets them, under Wine in a fresh prefix with a
# screen of its own (Xvfb), so that the editor runs on Qt's real Windows platform:
# - the archive's grinpack.exe answers --help on a pipe;
# - "setup.exe /S" puts the programs in Program Files and registers .xgp with the editor;
# - the installed editor, started on a package with a non-ASCII name while it may not write its
#   own folder, shows that package, and when closed keeps its settings in the user's %APPDATA%;
# - "uninstall.exe /S" removes what was installed, and a package the user kept there stays.
#   scripts/windows_installer_test.sh PACKAGE_DIR     (PACKAGE_DIR from windows_package.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
packages=$(realpath "$1")
setup=$(echo "$packages"/*-setup.exe)
zip=$(echo "$packages"/*.zip)
work="$packages/installer-test"
rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all LANG=C.UTF-8 LC_ALL=C.UTF-8
fail() {
  echo "windows_installer_test.sh: $*" >&2
  exit 1
}
cleanup() {
  [ -n "${programs:-}" ] && chattr -i "$programs" 2>/dev/null
  [ -n "${programs:-}" ] && chmod u+w "$programs" 2>/dev/null
  wineserver -k 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  true
}
trap cleanup EXIT

scripts/wine_prefix.sh "$WINEPREFIX"
drive_c="$WINEPREFIX/drive_c"

# The archive, unpacked where a user would.
mkdir -p "$drive_c/portable"
unzip -q "$zip" -d "$drive_c/portable"
portable=$(echo "$drive_c"/portable/*/)
out=$(wine "$portable/grinpack.exe" --help </dev/null 2>&1 | tr -d '\r') || fail "grinpack.exe --help failed"
grep -q '^Usage: grinpack' <<<"$out" || fail "grinpack.exe --help said: $out"
echo "the archive's grinpack.exe answers --help"

wine "$setup" /S
wineserver -w
programs="$drive_c/Program Files/Grinpack Tool"
for file in grinpack-tool.exe grinpack.exe grinpack-pictures.dll uninstall.exe \
  expression-syntax.html README.txt licenses/LGPL-3.0-only.txt; do
  [ -f "$programs/$file" ] || fail "setup /S did not install $file"
done
reg_value() { wine reg query "$1" /ve 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p'; }
[ "$(reg_value 'HKLM\Software\Classes\.xgp')" = GrinpackTool.Package ] ||
  fail ".xgp is not registered"
command=$(reg_value 'HKLM\Software\Classes\GrinpackTool.Package\shell\open\command')
[ "$command" = '"C:\Program Files\Grinpack Tool\grinpack-tool.exe" "%1"' ] ||
  fail ".xgp opens with: $command"
echo "setup /S installed the programs and registered .xgp"

# The folder the program was installed in may not be written by the user (root writes anywhere
# unless the folder is immutable).
chmod a-w "$programs"
if touch "$programs/.probe" 2>/dev/null; then
  rm -f "$programs/.probe"
  chattr +i "$programs" 2>/dev/null || echo "(the install folder stays writable here: not root?)"
fi

mkdir -p "$drive_c/pk"
cp examples/small-set.xgp "$drive_c/pk/Смайл.xgp"
display=:$((30 + RANDOM % 60))
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
out="$work/editor.out"
DISPLAY=$display GRINPACK_TOOL_REPORT_SHOWN=1 \
  wine "C:\\Program Files\\Grinpack Tool\\grinpack-tool.exe" 'C:\pk\Смайл.xgp' >"$out" 2>&1 &
editor=$!
for _ in $(seq 600); do
  grep -q '^shown ' "$out" && break
  kill -0 "$editor" 2>/dev/null || break
  sleep 0.1
done
shown=$(sed -n 's/^shown //p' "$out" | tr -d '\r')
[ "$shown" = 'C:/pk/Смайл.xgp' ] || { cat "$out" >&2; fail "the editor showed: '$shown'"; }
# Closed as Windows closes a program at log-off: the window is asked to close.
wine taskkill /im grinpack-tool.exe >/dev/null 2>&1 || true
for _ in $(seq 300); do kill -0 "$editor" 2>/dev/null || break; sleep 0.1; done
kill -0 "$editor" 2>/dev/null && fail "the editor did not close when asked"
settings=$(find "$drive_c/users" -path '*/AppData/Roaming/*' -name grinpack-tool.xdb)
[ -n "$settings" ] || fail "no settings in %APPDATA% (beside the program: $(ls "$programs"))"
grep -q 'Смайл.xgp' "$settings" || fail "the settings do not name the package"
echo "the installed editor showed C:\\pk\\Смайл.xgp and kept its settings in $settings"

chattr -i "$programs" 2>/dev/null || true
chmod u+w "$programs"
cp examples/small-set.xgp "$programs/mine.xgp"
wine "C:\\Program Files\\Grinpack Tool\\uninstall.exe" /S
wineserver -w
for _ in $(seq 100); do [ -f "$programs/grinpack-tool.exe" ] || break; sleep 0.1; done
left=$(cd "$programs" && find . -type f | sort | tr '\n' ' ')
[ "$left" = "./mine.xgp " ] || fail "after uninstall /S the folder holds: $left"
[ -z "$(reg_value 'HKLM\Software\Classes\.xgp')" ] || fail ".xgp is still registered"
echo "uninstall /S removed the programs and the file type, and kept mine.xgp"
