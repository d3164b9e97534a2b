# Debian packages the project uses, by purpose. Sourced by run.sh and test.sh.
GP_BUILD_PACKAGES=(g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libgl-dev
  libmagick++-dev libpng-dev tango-icon-theme fonts-dejavu-core)
# Wine and the MinGW C compiler run the platform's own image-list reader in the normal suite;
# pidgin-data's default smiley theme is imported whole by the theme tests.
GP_TEST_PACKAGES=(libgtest-dev libgmock-dev googletest wine64 gcc-mingw-w64-x86-64 pidgin-data)
# The menu entry, the software-centre data, the MIME database and the Debian package are checked
# with the tools the desktop and Debian use on them.
GP_TEST_PACKAGES+=(desktop-file-utils appstream shared-mime-info dpkg-dev)
# The Windows build of the core, its tests and grinpack.exe, run under Wine (./test.sh --windows).
GP_WINDOWS_PACKAGES=(cmake ninja-build wine64 gcc-mingw-w64-x86-64 g++-mingw-w64-x86-64 googletest
  locales)
# With the editor (./test.sh --windows-editor): Qt for MinGW is built from Debian's own source
# packages (scripts/qt_mingw.sh) with the host tools of the same Qt and the MinGW zlib; NSIS
# makes the installer, which is tried on a screen of its own (Xvfb).
GP_WINDOWS_EDITOR_PACKAGES=(qt6-base-dev-tools libz-mingw-w64-dev dpkg-dev xz-utils nsis zip unzip
  xvfb)
GP_BENCH_PACKAGES=(libbenchmark-dev libpugixml-dev libssl-dev libpcre2-dev)
# scripts/render_icons.sh: the PNG icons from the SVG and the Windows icon file from them.
GP_ICON_PACKAGES=(librsvg2-bin icoutils)
GP_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# gp_ensure_packages NAME...: installs the named packages that dpkg does not know as installed.
gp_ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
}

# gp_ensure_deb_src: adds source entries for Debian's own suites when apt knows no source
# package of Qt (a file of its own under /etc/apt/sources.list.d; nothing else is changed).
gp_ensure_deb_src() {
  apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package:' && return 0
  local codename sudo="" file=/etc/apt/sources.list.d/grinpack-deb-src.sources
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Adding Debian source entries: $file"
  $sudo tee "$file" >/dev/null <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $codename-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  $sudo apt-get update -qq
}
