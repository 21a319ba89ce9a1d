# The Debian package (cpack -G DEB, see scripts/package-deb.sh). Its dependencies
# are read from the built programs by dpkg-shlibdeps; only what the programs load
# at run time without linking it is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kt30418-configurator)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Configurator of the KT30418 BACnet master / Modbus slave converter")
set(CPACK_PACKAGE_DESCRIPTION
    "Desktop program and command-line tool that create the configurations of the KT30418 \
converter (BACnet master / Modbus slave), check and compile them, and send them to the device.")
set(CPACK_PACKAGE_CONTACT "KT30418 Configurator team <kt30418@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The HTTP library of the new-version check is loaded when the check runs; Qt's
# own texts (message box buttons, file dialog) come from Qt's translation files.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85.0), qt6-translations-l10n")
# Qt loads its platform plugin (xcb, in libqt6gui6, which shlibdeps finds) and
# the man page is read with man-db; bash-completion picks up the completion.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "man-db, bash-completion")
include(CPack)
