# Installs the build into a scratch DESTDIR and runs programs from there.
set(dest ${BUILD_DIR}/install-test)
set(prefix /usr/local)
file(REMOVE_RECURSE ${dest})
set(ENV{DESTDIR} ${dest})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
set(root ${dest}${prefix})

foreach(file ${BINDIR}/drillset ${BINDIR}/fontload ${BINDIR}/waitnote ${BINDIR}/drillsettings
             ${MANDIR}/man1/drillset.1 ${MANDIR}/man1/fontload.1 ${MANDIR}/man1/waitnote.1
             ${MANDIR}/man1/drillsettings.1 ${DATADIR}/HEBREW.FIL ${DATADIR}/hebrew.json ${DATADIR}/PROHEB.PRO)
  if(NOT EXISTS ${root}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

foreach(program waitnote drillsettings)
  execute_process(COMMAND ${root}/${BINDIR}/${program} --version RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT out STREQUAL "${program} ${VERSION}\n")
    message(FATAL_ERROR "${program} --version from the installed tree: ${status} '${out}' '${err}'")
  endif()
endforeach()

# The wait notice without a terminal ends with 0; the installed tool reads
# the installed sample settings.
execute_process(COMMAND ${root}/${BINDIR}/waitnote INPUT_FILE /dev/null RESULT_VARIABLE status
                OUTPUT_QUIET ERROR_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "waitnote from the installed tree: ${status}")
endif()
execute_process(COMMAND ${root}/${BINDIR}/drillsettings dump ${root}/${DATADIR}/HEBREW.FIL
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "drillsettings dump of the installed sample: ${status}")
endif()
file(REMOVE_RECURSE ${dest})
