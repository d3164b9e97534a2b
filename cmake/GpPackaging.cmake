# A Debian package of the editor, the grinpack command and their data: cpack -G DEB in the build
# folder. Its dependencies come from the shared libraries the programs link (dpkg-shlibdeps).
set(CPACK_PACKAGE_NAME grinpack-tool)
set(CPACK_PACKAGE_VENDOR "Grinpack Tool developers")
set(CPACK_PACKAGE_CONTACT "Grinpack Tool developers <grinpack-tool@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for the emoticon packages of an instant-messaging client")
set(CPACK_PACKAGE_DESCRIPTION
    "Grinpack Tool edits emoticon packages (.xgp files) byte for byte in the client's format: names, expressions, paste texts, static images and animated GIFs. The grinpack command lists, extracts, merges and exports packages from a terminal.")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Pictures the Qt image plug-ins read (GIF, JPEG and the rest are plug-ins, not linked libraries),
# and the theme that gives the tool buttons their pictures.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins, tango-icon-theme")
include(CPack)
