#!/usr/bin/env bash
# Renders the program icon's PNG sizes from its SVG (data/icons/). Run after changing the SVG and
# commit the PNGs with it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
gp_ensure_packages "${GP_ICON_PACKAGES[@]}"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" data/icons/grinpack-tool.svg -o "data/icons/grinpack-tool-$size.png"
done
