#!/usr/bin/env bash
# Makes the Wine prefix PREFIX once (a test fixture: the tests that start Windows programs need
# it, and several Wines starting at once on a missing prefix would each try to make it).
#   scripts/wine_prefix.sh PREFIX
set -euo pipefail
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi
