# The manual page formats without a single warning.
find_program(SOMMA_GROFF groff)
if(SOMMA_GROFF)
  add_test(NAME man.formats_without_warnings
    COMMAND sh -c "out=$(${SOMMA_GROFF} -man -ww -z \"$1\" 2>&1); printf %s \"$out\"; test -z \"$out\""
            sh ${PROJECT_SOURCE_DIR}/man/somma.1)
else()
  add_test(NAME man.formats_without_warnings COMMAND sh -c "echo 'groff is not installed'; exit 77")
  set_tests_properties(man.formats_without_warnings PROPERTIES SKIP_RETURN_CODE 77)
endif()
