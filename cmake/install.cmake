# What `cmake --install` puts where: the four programs in bin/, their manual
# pages in share/man/man1, the sample settings (the built HEBREW.FIL and its
# text form) with the sample font in share/hebrewdrill, and the README and
# the changelog in share/doc/hebrewdrill.
include(GNUInstallDirs)

install(TARGETS drillset fontload waitnote drillsettings RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(DRILL_MAN_PAGES drillset.1 fontload.1 waitnote.1 drillsettings.1)
list(TRANSFORM DRILL_MAN_PAGES PREPEND ${CMAKE_SOURCE_DIR}/man/)
install(FILES ${DRILL_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${CMAKE_BINARY_DIR}/samples/HEBREW.FIL ${CMAKE_SOURCE_DIR}/samples/hebrew.json
              ${CMAKE_SOURCE_DIR}/samples/PROHEB.PRO
        DESTINATION ${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME})
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(DRILL_TESTS)
  # An install into a scratch DESTDIR runs from there.
  add_test(NAME InstallTree.RunsFromTheInstalledTree
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DVERSION=${PROJECT_VERSION}
                   -DBINDIR=${CMAKE_INSTALL_BINDIR} -DMANDIR=${CMAKE_INSTALL_MANDIR}
                   -DDATADIR=${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME}
                   -P ${CMAKE_SOURCE_DIR}/tests/install/checkinstall.cmake)
  # The Debian package holds what the install holds, stripped, and its
  # programs run from it.
  add_test(NAME Package.HoldsTheInstallAndRunsFromIt
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DVERSION=${PROJECT_VERSION}
                   -P ${CMAKE_SOURCE_DIR}/tests/install/checkpackage.cmake)
  set_tests_properties(Package.HoldsTheInstallAndRunsFromIt PROPERTIES RUN_SERIAL ON)
  # The manual pages format without a warning and carry the build's version.
  add_test(NAME ManPages.FormatWithoutWarnings
           COMMAND ${CMAKE_COMMAND} -DVERSION=${PROJECT_VERSION} "-DPAGES=${DRILL_MAN_PAGES}"
                   -P ${CMAKE_SOURCE_DIR}/tests/install/checkmanpages.cmake)
endif()
