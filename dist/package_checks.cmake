# Read by cpack before it makes a package. A Debian package belongs in
# /usr, and the programs find their data only where they were configured
# to be installed, so the build itself must be configured for /usr.
if(CPACK_GENERATOR STREQUAL "DEB" AND
   NOT CPACK_PACKAGING_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR
    "A Debian package installs into /usr, but this build is configured for "
    "'${CPACK_PACKAGING_INSTALL_PREFIX}': configure a build with "
    "-DCMAKE_INSTALL_PREFIX=/usr (scripts/package.sh does).")
endif()
