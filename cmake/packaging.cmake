# A Debian package of what `cmake --install` installs: cpack -G DEB in the
# build directory gives zev_VERSION_ARCH.deb.
set(CPACK_PACKAGE_NAME zev)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ZEV developers")
set(CPACK_PACKAGE_CONTACT "ZEV developers <zev@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen viewer for ASAHI-NET log files in Shift-JIS")
set(CPACK_PACKAGE_DESCRIPTION "ZEV indexes a Shift-JIS (CR LF) log of the ASAHI-NET online service once,
orders its conference articles and mail into reply threads, shows them as a
paged list and each entry page by page, and writes quoted replies and
comments to the user's outbox file. It never changes the log.")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The dependencies come from the binary itself (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
