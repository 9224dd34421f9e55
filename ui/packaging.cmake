# SPDX-License-Identifier: MIT
# Installation of the program and its Debian package.
include(GNUInstallDirs)

install(TARGETS chartis
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  BUNDLE DESTINATION .
)
if(CHARTIS_HAND_OVER)
  install(TARGETS chartis_qt RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/chartis)
endif()
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/chartis.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
)
# The import's table of field codes, to copy and change (the program has it built in).
install(FILES ${PROJECT_SOURCE_DIR}/examples/kodikoi.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/chartis)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/chartis.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
)

# The package's copyright: the program linked with CGAL (the triangulated
# surface) is GPL-3+, its sources MIT.
if(TARGET chartis_terrain)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_PACKAGE_NAME chartis)
set(CPACK_PACKAGE_VENDOR "The chartis authors")
set(CPACK_PACKAGE_CONTACT "The chartis authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Teaching tool: draws a digital topographic map from surveyed points")
set(CPACK_PACKAGE_DESCRIPTION
  "Chartis builds a binary point database from an ASCII list of surveyed points and draws a topographic map from it after a map instruction file: lines in eight styles, point symbols, elevations and a legend. Its user interface is in Greek.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY chartis)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The chartis authors")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Qt 6 runtime libraries, as dpkg-shlibdeps finds them in the binary;
# the fonts are what the windows and canvases write their Greek with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window-system plugins are only recommended by Qt, but the program needs them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-dejavu-extra, qt6-qpa-plugins")
include(CPack)
