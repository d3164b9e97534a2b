#!/usr/bin/env bash
# Makes the Wine prefix PREFIX once (a test fixture: the tests that start Windows programs need
# it, and several Wines starting at once on a missing prefix would each try to make it).
#   scripts/wine_prefix.sh PREFIX [offscreen]
# With "offscreen", Qt programs in the prefix use Qt's offscreen platform: Wine passes no QT_*
# variable from the Unix environment on, so it is set in the prefix's own user environment.
set -euo pipefail
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  if ! wineboot -i >"$log" 2>&1 || ! wineserver -w || [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine_prefix.sh: wineboot could not make $WINEPREFIX; it said:" >&2
    cat "$log" >&2
    exit 1
  fi
fi
if [ "${2:-}" = offscreen ]; then
  wine reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /t REG_SZ /d offscreen /f >/dev/null 2>&1
  wineserver -w
fi
