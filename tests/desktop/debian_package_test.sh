#!/usr/bin/env bash
# debian_package_test.sh BUILD_DIR SCRATCH PACKAGE.xgp: builds the Debian package with cpack,
# shows its contents and control fields, checks that its dependencies come from the libraries the
# programs link, unpacks it into a scratch root (dpkg -x, nothing installed on the system) and
# runs grinpack and the editor from there.
set -euo pipefail
build="$1" work="$2" package="$3"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >cpack.log 2>&1; then
  cat cpack.log >&2
  exit 1
fi
deb="$(ls out/*.deb)"
echo "== $(basename "$deb")"
dpkg-deb -c "$deb" | tee contents.txt
dpkg-deb -f "$deb" Package Version Architecture Depends

fail() { echo "FAIL: $*" >&2; exit 1; }
depends="$(dpkg-deb -f "$deb" Depends)"
# The picture module's library counts too: dpkg-shlibdeps sees every linked object in the package.
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libmagick++ \
           qt6-image-formats-plugins tango-icon-theme; do
  grep -qF "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
for path in ./usr/bin/grinpack-tool ./usr/bin/grinpack \
            ./usr/share/applications/org.grinpack.GrinpackTool.desktop \
            ./usr/share/metainfo/org.grinpack.GrinpackTool.metainfo.xml; do
  grep -q " $path\$" contents.txt || fail "$path is not in the package"
done

dpkg -x "$deb" root
cp "$package" pkg.xgp
root/usr/bin/grinpack --help >help.txt
grep -q "^Usage: grinpack " help.txt && grep -q "^  info PACKAGE" help.txt || fail "grinpack --help"
root/usr/bin/grinpack info pkg.xgp | tee info.txt
grep -q "^Records: *2$" info.txt || fail "grinpack info"

# The editor from the unpacked tree, on the package: it says when its window is up and what its
# caption is (the package's path), then it is stopped. Its settings file goes beside it, inside the scratch root.
export QT_QPA_PLATFORM=offscreen GRINPACK_TOOL_REPORT_SHOWN=1 HOME="$work"
root/usr/bin/grinpack-tool pkg.xgp >editor.out 2>editor.err &
editor=$!
for _ in $(seq 200); do
  grep -q '^shown ' editor.out && break
  kill -0 "$editor" 2>/dev/null || break
  sleep 0.1
done
shown=0
grep -qx "shown $work/pkg.xgp" editor.out && shown=1
kill "$editor" 2>/dev/null || true
wait "$editor" 2>/dev/null || true
[ "$shown" -eq 1 ] || { cat editor.out editor.err >&2; fail "the editor did not show the package"; }
echo "grinpack-tool from the unpacked package showed its window on $work/pkg.xgp"
