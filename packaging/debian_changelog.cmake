# SPDX-License-Identifier: MIT
# Turns CHANGELOG.md into a Debian changelog, gzipped the way Debian wants it (best compression,
# no name or time stamp), for the package's usr/share/doc/velmora/changelog.gz.
#   cmake -DINPUT=CHANGELOG.md -DOUTPUT=changelog.gz -DPACKAGE=velmora
#         -DMAINTAINER="Name <address>" -P debian_changelog.cmake
# CHANGELOG.md: "## <version> (<YYYY-MM-DD>)" headings, each followed by "- " items whose
# further lines are indented.

file(STRINGS ${INPUT} lines ENCODING UTF-8)
set(text "")
set(open_version "")
set(open_date "")

# Closes the entry being written with its trailer line.
macro(close_entry)
  if(open_version)
    execute_process(COMMAND env LC_ALL=C date -u -R -d "${open_date} 12:00"
      OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "CHANGELOG.md: ${open_date} is not a date")
    endif()
    string(APPEND text "\n -- ${MAINTAINER}  ${stamp}\n")
  endif()
endmacro()

foreach(line IN LISTS lines)
  if(line MATCHES "^## ([^ ]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
    close_entry()
    if(open_version)
      string(APPEND text "\n")
    endif()
    set(open_version ${CMAKE_MATCH_1})
    set(open_date ${CMAKE_MATCH_2})
    string(APPEND text "${PACKAGE} (${open_version}) unstable; urgency=medium\n\n")
  elseif(open_version AND line MATCHES "^- (.*)$")
    string(APPEND text "  * ${CMAKE_MATCH_1}\n")
  elseif(open_version AND line MATCHES "^  +(.*)$")
    string(APPEND text "    ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^## ")
    message(FATAL_ERROR "CHANGELOG.md: a heading that is not \"## <version> (<date>)\": ${line}")
  endif()
endforeach()
close_entry()
if(NOT open_version)
  message(FATAL_ERROR "CHANGELOG.md names no version")
endif()

get_filename_component(plain ${OUTPUT} NAME_WLE)
get_filename_component(dir ${OUTPUT} DIRECTORY)
file(WRITE ${dir}/${plain} "${text}")
execute_process(COMMAND gzip -9 -n -f ${dir}/${plain} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip failed on ${dir}/${plain}")
endif()
