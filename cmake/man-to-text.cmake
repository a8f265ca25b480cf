# Renders one manual page as plain ASCII text with CR LF line ends:
#   cmake -DGROFF=groff -DPAGE=doc/karvelo.1 -DOUT=karvelo.txt -P man-to-text.cmake
# Overstrikes and escape sequences are left out (-P -cbou), so the text reads
# the same in any editor.
execute_process(COMMAND ${GROFF} -t -man -Tascii -P -cbou ${PAGE}
  OUTPUT_VARIABLE text RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff could not render ${PAGE}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
