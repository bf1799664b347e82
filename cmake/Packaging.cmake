# A Debian package of the game: cpack -G DEB in a build folder configured with
# -DCMAKE_INSTALL_PREFIX=/usr -DHEXHIVE_INSTALL_GAMEDIR=games (make deb does all
# of it and runs lintian).
include(GNUInstallDirs)

set(_debian ${PROJECT_SOURCE_DIR}/assets/debian)
set(_doc ${CMAKE_INSTALL_DATADIR}/doc/hexhive)

# Debian wants the changelog and the manual pages compressed, without a time stamp.
foreach(_pair "changelog;changelog.gz" "hexhive.6;hexhive.6.gz"
              "hexhive-scores.6;hexhive-scores.6.gz")
  list(GET _pair 0 _source)
  list(GET _pair 1 _packed)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${_packed}
                     COMMAND gzip -9 -n -c ${_debian}/${_source} > ${CMAKE_CURRENT_BINARY_DIR}/${_packed}
                     DEPENDS ${_debian}/${_source})
  list(APPEND _packed_files ${CMAKE_CURRENT_BINARY_DIR}/${_packed})
endforeach()
add_custom_target(hexhive_package_docs ALL DEPENDS ${_packed_files})

install(FILES ${_debian}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${_doc})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/hexhive.6.gz ${CMAKE_CURRENT_BINARY_DIR}/hexhive-scores.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_PACKAGE_NAME hexhive)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "HexHive developers")
set(CPACK_PACKAGE_CONTACT "HexHive developers <hexhive@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "puzzle game of coloured balls on a hexagonal board")
# The synopsis comes from the summary; this is the long description below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[Select a ball, then a free cell: a little walking character carries the ball
there along a shortest path of free cells. Complete rings of six, lines of
five to nine, and four-ball stars and diamonds of one colour to clear them for
points. Three levels, a best-results table for each, and a window shaped like
a hexagon that is dragged by its rim.]])
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries come from the program itself; the font is looked up by name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
