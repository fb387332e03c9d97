# Builds the Debian package of the build with CPack and checks it: the files
# of the install, stripped programs, the fields a package manager reads, and
# the programs run from the unpacked package.
set(work ${BUILD_DIR}/package-test)
file(REMOVE_RECURSE ${work})
execute_process(COMMAND cpack --config ${BUILD_DIR}/CPackConfig.cmake -B ${work}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB debs ${work}/*.deb)
list(LENGTH debs count)
if(NOT status EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack: ${status}\n${out}\n${err}")
endif()
message(STATUS "package: ${debs}")

execute_process(COMMAND dpkg-deb -c ${debs} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
foreach(file bin/drillset bin/fontload bin/waitnote bin/drillsettings share/man/man1/drillset.1
             share/man/man1/fontload.1 share/man/man1/waitnote.1 share/man/man1/drillsettings.1
             share/hebrewdrill/HEBREW.FIL share/hebrewdrill/hebrew.json share/hebrewdrill/PROHEB.PRO
             share/doc/hebrewdrill/README.md share/doc/hebrewdrill/CHANGELOG.md)
  string(FIND "${listing}" " ./usr/${file}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not in the package: /usr/${file}\n${listing}")
  endif()
endforeach()

execute_process(COMMAND dpkg-deb -f ${debs} Package Version Architecture Depends Recommends
                OUTPUT_VARIABLE fields RESULT_VARIABLE status)
foreach(expected "Package: hebrewdrill" "Version: ${VERSION}" "Depends: " "libc6" "libpng" "libfribidi"
                 "Recommends: unifont")
  string(FIND "${fields}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package's fields lack '${expected}':\n${fields}")
  endif()
endforeach()

set(root ${work}/root)
execute_process(COMMAND dpkg-deb -x ${debs} ${root} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x: ${status}")
endif()
foreach(program drillset fontload waitnote drillsettings)
  execute_process(COMMAND readelf -S ${root}/usr/bin/${program} OUTPUT_VARIABLE sections)
  string(FIND "${sections}" ".symtab" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${program} is not stripped in the package")
  endif()
endforeach()

execute_process(COMMAND ${root}/usr/bin/drillsettings --version OUTPUT_VARIABLE out RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT out STREQUAL "drillsettings ${VERSION}\n")
  message(FATAL_ERROR "drillsettings --version from the package: ${status} '${out}'")
endif()
execute_process(COMMAND ${root}/usr/bin/waitnote INPUT_FILE /dev/null RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "waitnote from the package: ${status}")
endif()
execute_process(COMMAND ${root}/usr/bin/drillsettings dump ${root}/usr/share/hebrewdrill/HEBREW.FIL
                RESULT_VARIABLE status OUTPUT_VARIABLE out)
string(FIND "${out}" "\"codePage\"" at)
if(NOT status EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "drillsettings dump of the packaged sample: ${status}")
endif()
file(REMOVE_RECURSE ${work})
