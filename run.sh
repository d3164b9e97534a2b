#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
gp_ensure_packages "${GP_BUILD_PACKAGES[@]}" "${GP_TEST_PACKAGES[@]}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
if [ -x build/src/app/grinpack-tool ]; then
  exec build/src/app/grinpack-tool "$@"
fi
# Until the editor window exists: show the example package through the command-line tool.
build/src/cli/grinpack info examples/small-set.xgp
build/src/cli/grinpack list examples/small-set.xgp
