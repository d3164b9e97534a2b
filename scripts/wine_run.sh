#!/usr/bin/env bash
# Runs a Windows program under Wine for the cross build's tests (CMAKE_CROSSCOMPILING_EMULATOR).
# WINEPREFIX comes from the test's environment. Wine now and then loses its server connection
# while starting ("recvmsg: Connection reset by peer"); only that is retried, once.
set -uo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the prefix for this build}"
export WINEPREFIX WINEDEBUG="${WINEDEBUG:--all}"
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
for attempt in 1 2; do
  wine "$@" 2> >(tee "$errors" >&2)
  status=$?
  wait
  if [ "$attempt" -eq 1 ] && grep -q 'recvmsg: Connection reset by peer' "$errors"; then
    echo "wine_run.sh: Wine lost its server while starting; trying once more" >&2
    continue
  fi
  exit "$status"
done
