# Writes the DOS side's protocol.inc from src/bridge/protocol_table.h, run at
# build time by cmake/dos.cmake:
#     cmake -DTABLE=.../protocol_table.h -DOUTPUT=.../protocol.inc -P protocol-inc.cmake
# A word becomes a NASM %define of its quoted text, a number an %assign (which
# the DOS side's texts can also write out, with %num). Any line
# that is neither an entry, a comment nor blank stops the build, so that an
# entry the script cannot read is never left out silently.
file(STRINGS ${TABLE} lines)
string(CONCAT text "; The words and numbers shared with karvelo-bridge, generated from\n"
  "; src/bridge/protocol_table.h by cmake/protocol-inc.cmake: change them there.\n\n")
set(entries 0)
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^//")
    continue()
  endif()
  if(line MATCHES "^KV_WORD\\(([A-Za-z0-9_]+), ([A-Z0-9_]+), (\"[A-Za-z0-9 ]+\")\\)$")
    string(APPEND text "%define ${CMAKE_MATCH_2} ${CMAKE_MATCH_3}\n")
  elseif(line MATCHES "^KV_NUMBER\\([a-z:_]+, ([A-Za-z0-9_]+), ([A-Z0-9_]+), ([0-9]+)\\)$")
    string(APPEND text "%assign ${CMAKE_MATCH_2} ${CMAKE_MATCH_3}\n")
  else()
    message(FATAL_ERROR "${TABLE}: not an entry of the protocol table: ${line}")
  endif()
  math(EXPR entries "${entries} + 1")
endforeach()
if(entries EQUAL 0)
  message(FATAL_ERROR "${TABLE}: no entry")
endif()
file(WRITE ${OUTPUT} "${text}")
