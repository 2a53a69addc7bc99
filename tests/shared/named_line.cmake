# require_named_line(PROGRAM SCRATCH WHAT): PROGRAM (run by EMULATOR, when
# set) stops with 106 at the first prompt on a bad number and its report
# names the line; otherwise the check fails, naming WHAT. SCRATCH is a file
# it may write.
function(require_named_line program scratch what)
  file(WRITE ${scratch} "abc\r\n")
  execute_process(COMMAND ${EMULATOR} ${program} INPUT_FILE ${scratch}
                  OUTPUT_VARIABLE out RESULT_VARIABLE status)
  if(NOT status EQUAL 106 OR NOT out MATCHES "  \\$[0-9A-F]+  main,  line 38 of somma\\.cpp")
    message(FATAL_ERROR "${what}: status ${status}, report:\n${out}")
  endif()
endfunction()
