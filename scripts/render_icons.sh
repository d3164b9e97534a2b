#!/usr/bin/env bash
# Renders the program icon's PNG sizes from its SVG (data/icons/), and the Windows icon file made
# of them. Run after changing the SVG and commit the PNGs and the .ico with it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
gp_ensure_packages "${GP_ICON_PACKAGES[@]}"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" data/icons/grinpack-tool.svg -o "data/icons/grinpack-tool-$size.png"
done
# Windows shows 16 to 48 in lists and Explorer, 256 in its large views (kept as PNG there).
icotool -c -o data/icons/grinpack-tool.ico data/icons/grinpack-tool-{16,24,32,48,64}.png \
  -r data/icons/grinpack-tool-256.png
