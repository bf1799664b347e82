# A Debian package of the results server alone: cpack -G DEB in a build folder
# configured with -DHEXHIVE_GUI=OFF -DHEXHIVE_TESTS=OFF -DHEXHIVE_RESULTS_PACKAGE=ON
# -DCMAKE_INSTALL_PREFIX=/usr (make deb-results does all of it, with Debian's
# hardening flags, and runs lintian).
include(GNUInstallDirs)

set(_debian ${PROJECT_SOURCE_DIR}/assets/debian)
set(_results ${_debian}/results)
set(_doc ${CMAKE_INSTALL_DATADIR}/doc/hexhive-results)

foreach(_pair "${_debian}/changelog;changelog.gz" "${_results}/hexhive-results.1;hexhive-results.1.gz")
  list(GET _pair 0 _source)
  list(GET _pair 1 _packed)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${_packed}
                     COMMAND gzip -9 -n -c ${_source} > ${CMAKE_CURRENT_BINARY_DIR}/${_packed}
                     DEPENDS ${_source})
  list(APPEND _packed_files ${CMAKE_CURRENT_BINARY_DIR}/${_packed})
endforeach()
add_custom_target(hexhive_results_package_docs ALL DEPENDS ${_packed_files})

# The package holds the "results" component only; the game's tools stay out.
install(FILES ${_debian}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${_doc}
        COMPONENT results)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/hexhive-results.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT results)
install(FILES ${_results}/hexhive-results.default ${_results}/nginx-site.conf
        DESTINATION ${_doc}/examples COMPONENT results)
install(FILES ${_results}/hexhive-results.service DESTINATION /lib/systemd/system
        COMPONENT results)
set(CPACK_COMPONENTS_ALL results)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_RESULTS_PACKAGE_NAME hexhive-results)
set(CPACK_DEBIAN_RESULTS_FILE_NAME DEB-DEFAULT)

set(CPACK_PACKAGE_NAME hexhive-results)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "HexHive developers")
set(CPACK_PACKAGE_CONTACT "HexHive developers <hexhive@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "results server for the HexHive puzzle game")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[The web server that the game's Publish button talks to: it records each
published result once, shows the best results of each level as pages and as
JSON, and answers a health check. Results are kept in a SQLite file or in a
PostgreSQL database shared by several server processes. Comes with a systemd
service that runs it as a user of its own, and an example nginx site.]])
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
