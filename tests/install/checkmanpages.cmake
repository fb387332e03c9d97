# Every manual page formats with groff without a warning and names the
# build's version in its title line.
foreach(page ${PAGES})
  execute_process(COMMAND groff -man -Tutf8 -ww ${page} RESULT_VARIABLE status OUTPUT_QUIET
                  ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "${page}: groff ${status}: ${warnings}")
  endif()
  file(STRINGS ${page} title REGEX "^\\.TH ")
  if(NOT title MATCHES "\"hebrewdrill ${VERSION}\"")
    message(FATAL_ERROR "${page}: the title line does not name version ${VERSION}: ${title}")
  endif()
endforeach()
