#!/usr/bin/env bash
# program_test.sh GRINPACK SCRATCH STATIC_RUNTIME: the grinpack executable as it is run. It needs
# no Qt to start (no Qt library among its dependencies), nor the shared C++ runtime when
# STATIC_RUNTIME is 1, and the theme commands, which decode and write pictures with Qt, still do
# so through the module the program loads when they ask, failures included: the module has the
# shared runtime, and its failures must come back as messages, not as exceptions of the other
# runtime.
set -euo pipefail
grinpack="$1" work="$2" static_runtime="$3"
fail() { echo "FAIL: $*" >&2; exit 1; }

needed="$(readelf -d "$grinpack" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
[ -n "$needed" ] || fail "readelf found no dependencies of $grinpack"
if grep -i '^libQt' <<<"$needed"; then fail "grinpack itself depends on Qt"; fi
if [ "$static_runtime" = 1 ] && grep -E '^lib(stdc\+\+|gcc_s)\.so' <<<"$needed"; then
  fail "grinpack depends on the shared C++ runtime"
fi

# Output that cannot be written makes an otherwise good run fail.
if "$grinpack" --help >/dev/full 2>/dev/null; then fail "--help into a full device exited 0"; fi
"$grinpack" --help | grep -q "^Usage: grinpack" || fail "--help printed no usage line"

rm -rf "$work" && mkdir -p "$work/theme" "$work/out"
cd "$work"
# A 25 by 25 bitmap of 32 bits, every pixel dark blue.
{
  printf 'BM\xfa\x09\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00'
  printf '\x28\x00\x00\x00\x19\x00\x00\x00\x19\x00\x00\x00\x01\x00\x20\x00'
  printf '\x00\x00\x00\x00\xc4\x09\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'
  printf '\x00\x00\x00\x00\x00\x00\x00\x00'
  for _ in $(seq 625); do printf '\x80\x00\x00\x00'; done
} >theme/smile.bmp
printf 'BM\x00\x01 not a bitmap' >theme/broken.bmp
printf 'Name=Program test\nAuthor=tests\n\n[default]\nsmile.bmp :) :-)\nbroken.bmp :(\n' >theme/theme

"$grinpack" import-theme theme/theme pack.xgp >import.txt || fail "import-theme: $(cat import.txt)"
grep -q "1 pictures added to the strip" import.txt || fail "import-theme said: $(cat import.txt)"
grep -q "line 6 (broken.bmp): Unable to read image data" import.txt ||
  fail "import-theme did not report the broken picture: $(cat import.txt)"
"$grinpack" info pack.xgp | grep -q "^Strip images: *1$" || fail "the strip holds no image"
"$grinpack" export-theme pack.xgp pidgin out >export.txt || fail "export-theme: $(cat export.txt)"
[ "$(head -c 8 out/*.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "export-theme wrote no PNG file"
echo "grinpack starts without Qt; its theme commands read and wrote pictures"
