#!/usr/bin/env bash
# format.sh CLANG_FORMAT fix|check: the project's C++ files in the committed .clang-format style.
# fix rewrites them; check lists those that differ and exits 1 when there are any.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=$1 mode=$2
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests bench fuzz -name '*.cpp' -o -name '*.h')
if [ "$mode" = fix ]; then
  "$tool" -i --style=file "${files[@]}"
  exit 0
fi
bad=0
for f in "${files[@]}"; do
  if ! "$tool" --style=file "$f" | cmp -s - "$f"; then
    echo "not formatted: $f"
    bad=1
  fi
done
exit $bad
