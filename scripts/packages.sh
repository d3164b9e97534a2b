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
GP_BENCH_PACKAGES=(libbenchmark-dev libpugixml-dev libssl-dev libpcre2-dev)
# scripts/render_icons.sh: the PNG icons from the SVG.
GP_ICON_PACKAGES=(librsvg2-bin)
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
