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
# The installed editor in a folder without settings names the installed
# sample and the command that copies it, before it looks for a terminal.
file(MAKE_DIRECTORY ${dest}/empty)
execute_process(COMMAND ${root}/${BINDIR}/drillset WORKING_DIRECTORY ${dest}/empty INPUT_FILE /dev/null
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
set(sample ${root}/${DATADIR}/HEBREW.FIL)
if(NOT status EQUAL 2 OR NOT err STREQUAL
   "drillset: Runtime error 2: HEBREW.FIL was not found in the current folder; a sample is installed as ${sample}: cp ${sample} .\n")
  message(FATAL_ERROR "drillset without settings from the installed tree: ${status} '${err}'")
endif()
file(REMOVE_RECURSE ${dest})
