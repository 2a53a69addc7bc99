# Run by cpack on the staged files before it packs them (CPACK_PRE_BUILD_SCRIPTS):
# every file and directory gets the same date (SOURCE_DATE_EPOCH) and
# permissions that do not depend on the umask of the build, so two builds of
# one commit give packages of the same bytes.
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
if(NOT EXISTS ${root})
  return()
endif()
execute_process(COMMAND chmod -R u+rwX,go+rX,go-w ${root} COMMAND_ERROR_IS_FATAL ANY)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND find ${root} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
