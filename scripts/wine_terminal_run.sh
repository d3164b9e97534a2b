#!/usr/bin/env bash
# Runs a Windows program under Wine on a terminal of its own, for the tests that need a working
# console: Wine gives a program one only when it runs on a terminal, and a test's output is a
# pipe. The terminal's cursor and colour sequences are taken out of what it printed (Wine moves
# the cursor one column on for a blank).
#   scripts/wine_terminal_run.sh PROGRAM.exe [ARGS...]
set -uo pipefail
run="$(dirname "$0")/wine_run.sh"
command=$(printf '%q ' "$run" "$@")
script -qec "$command" /dev/null </dev/null | sed -e 's/\x1b\[1C/ /g' -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g'
exit "${PIPESTATUS[0]}"
