# cmake -DGROFF=... -DPAGE=somma.1 -DOUT=somma.txt -P text_manual.cmake
# The manual page as plain text with CR LF line ends, for Windows users.
execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou ${PAGE}
                OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE failed)
if(failed OR errors)
  message(FATAL_ERROR "groff could not format ${PAGE}: ${errors}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
