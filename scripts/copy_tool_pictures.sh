#!/usr/bin/env bash
# Copies the Tango pictures the program's tool buttons use from Debian's tango-icon-theme into
# data/tool-pictures/, which the build makes a Qt resource of (src/widgets/CMakeLists.txt): where
# no icon theme is installed, on Windows above all, the pictures come from there. Run after the
# program starts to use another picture, and commit what it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
gp_ensure_packages tango-icon-theme
theme=/usr/share/icons/Tango
out=data/tool-pictures
names=(document-new document-open document-save document-save-as list-add list-remove
  document-properties go-up go-down go-next go-previous go-first go-last help-browser edit-find
  edit-clear format-justify-fill face-smile dialog-warning edit-undo edit-redo system-log-out
  process-stop)
sizes=(16 32)

rm -rf "$out/Tango"
folders=()
for size in "${sizes[@]}"; do
  for name in "${names[@]}"; do
    found=$(cd "$theme" && ls "${size}x${size}"/*/"$name.png")
    mkdir -p "$out/Tango/$(dirname "$found")"
    cp -L "$theme/$found" "$out/Tango/$found"
    folders+=("$(dirname "$found")")
  done
done
mapfile -t folders < <(printf '%s\n' "${folders[@]}" | sort -uV)

{
  printf '[Icon Theme]\nName=Tango\nComment=The Tango pictures Grinpack Tool uses\n'
  printf 'Directories=%s\n\n' "$(IFS=,; echo "${folders[*]}")"
  for folder in "${folders[@]}"; do
    sed -n "/^\[${folder//\//\\/}\]/,/^\$/p" "$theme/index.theme"
  done
} >"$out/Tango/index.theme"
# Tango is in the public domain; its notice travels with the pictures.
cp /usr/share/doc/tango-icon-theme/copyright "$out/COPYING-Tango.txt"
