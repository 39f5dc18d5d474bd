# `make package`: a Debian package through CPack, its Depends computed by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hopp)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Hopp developers <hopp@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find and open files fast from an in-memory index")
# CPack puts the summary first and indents these lines itself.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Hopp keeps an index of every file and folder below the folders you choose,"
  "lives in the notification area and pops up a small search window: type"
  "words, press Enter, and the matching entries are listed newest first."
  "The hopp-find command searches the same index from a terminal or a script.")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${HOPP_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils")
# Wanted but not needed: a Japanese font shows the shipped Japanese language (Hopp runs without
# one), and the Wayland platform plug-in lets Qt talk to a Wayland session directly instead of
# through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-wayland, fonts-vlgothic | fonts-noto-cjk | fonts-ipafont-gothic | fonts-takao-gothic")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
