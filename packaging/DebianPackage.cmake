# cpack -G DEB in the build folder: a package of everything installed above,
# its dependencies read from the libraries the programs link (dpkg-shlibdeps,
# from dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME scrubwell)
set(CPACK_PACKAGE_VENDOR "The Scrubwell team")
set(CPACK_PACKAGE_CONTACT "The Scrubwell team <${SCRUBWELL_SUPPORT_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Scrubwell cleans the world save files (worldfiles, *.scp) of game-world\n"
    "servers: it streams the file, leaves out every object that the chosen\n"
    "filters select (item codes, named map rectangles, a facet) and copies the\n"
    "rest to a new file. The package holds the window (scrubwell) and the\n"
    "terminal front end (scrubwell-batch).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SCRUBWELL_WEB_ADDRESS}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its window system plugins at run time, so no linked library names
# them, and libqt6gui6 only recommends them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
include(CPack)
