# Installing the game as a desktop application: `cmake --install build --prefix P`
# puts the executable in P/bin and the desktop entry, the icon and the AppStream
# metainfo under P/share, where desktops and software centres look for them.
# `cpack -G DEB` in the build folder wraps the same files in a Debian package.
# The game reads nothing from the source tree at run time: its data is built in,
# its fonts come from the Debian font packages and the player's files live in the
# data and config folders.
include(GNUInstallDirs)

set(CITYBUS_APP_ID com.example.citybus)
install(TARGETS citybus RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES dist/citybus.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES dist/citybus.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES dist/${CITYBUS_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME citybus)
set(CPACK_PACKAGE_VENDOR "citybus developers")
set(CPACK_PACKAGE_CONTACT "citybus developers <citybus@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D city-bus driving game")
set(CPACK_PACKAGE_DESCRIPTION "Pick a bus and one of eleven city routes, stop at the stops, carry passengers, \
stay clear of red lights and traffic, and get paid at the finish.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The linked libraries come from dpkg-shlibdeps. It cannot see what is opened at
# run time: the fonts, loaded by path, SDL, opened on first use, and OpenGL, which
# SDL and libepoxy load themselves (GLX under X11, EGL under Wayland and the
# offscreen driver).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-wqy-microhei, libsdl2-2.0-0, libgl1, libegl1")
# The rate button opens the store page with xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)

# Installs into a throwaway prefix and checks what a desktop needs from it.
add_test(NAME install.desktop_files
  COMMAND ${CMAKE_SOURCE_DIR}/tests/install/check_install.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${CITYBUS_APP_ID})
# It opens a window, like the window tests: see there why sanitizer builds skip leaks.
if(CITYBUS_SANITIZE)
  set_tests_properties(install.desktop_files PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
endif()
