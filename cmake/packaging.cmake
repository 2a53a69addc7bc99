# What an install holds, and the packages cpack makes of it: on Linux a .deb
# and a .tar.gz (the program, its manual page compressed, the copyright), on
# Windows a .zip (somma.exe, the manual as text and the licence).
#
# Packages of one commit are the same bytes from any build: their files' dates
# come from SOURCE_DATE_EPOCH, by default the time of the commit built.

if(WIN32)
  # A program folder, as Windows users know them.
  install_with_line_table(somma .)
  find_program(SOMMA_GROFF groff REQUIRED)
  add_custom_command(OUTPUT somma.txt
    COMMAND ${CMAKE_COMMAND} -DGROFF=${SOMMA_GROFF} -DPAGE=${PROJECT_SOURCE_DIR}/man/somma.1
            -DOUT=${CMAKE_CURRENT_BINARY_DIR}/somma.txt -P ${PROJECT_SOURCE_DIR}/cmake/text_manual.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/man/somma.1 ${PROJECT_SOURCE_DIR}/cmake/text_manual.cmake
    COMMENT "Writing the manual as text"
    VERBATIM)
  add_custom_target(text_manual ALL DEPENDS somma.txt)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/somma.txt DESTINATION .)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
  set(CPACK_GENERATOR ZIP)
  set(_system windows)
else()
  include(GNUInstallDirs)
  install_with_line_table(somma ${CMAKE_INSTALL_BINDIR})
  # Compressed, as Debian has them; -n keeps the date and name out.
  function(_gzipped source target)
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${name}.gz
      COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${source} ${name}.gz
      DEPENDS ${source}
      VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${name}.gz)
  endfunction()
  _gzipped(${PROJECT_SOURCE_DIR}/man/somma.1 manual_page)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/somma.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # A Debian package has its copyright and its changes.
  _gzipped(${PROJECT_SOURCE_DIR}/packaging/changelog changelog)
  install(FILES packaging/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME somma)
  set(CPACK_GENERATOR DEB TGZ)
  set(_system linux)
endif()

set(CPACK_PACKAGE_NAME somma)
set(CPACK_PACKAGE_VENDOR "The somma developers")
set(CPACK_PACKAGE_CONTACT "somma maintainers <maintainers@users.noreply.c-seed-854cd69e.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "adds two whole numbers by counting, in Italian")
set(CPACK_PACKAGE_DESCRIPTION "An interactive console program that talks Italian: it asks for two whole
numbers, adds them by counting from the first one, one step at a time, and
writes the equation. A run-time error names the function, source line and
file of each calling frame, read from a line table in the program's own file.")
# The machine as its users know it: the build's name, unless the machine
# names itself otherwise for this system (machine.cmake).
if(NOT SOMMA_PACKAGE_MACHINE)
  set(SOMMA_PACKAGE_MACHINE ${SOMMA_MACHINE})
endif()
set(CPACK_PACKAGE_FILE_NAME somma-${PROJECT_VERSION}-${_system}-${SOMMA_PACKAGE_MACHINE})
# What stripping takes, the install writes back: the line table.
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/normalize_staged.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/normalize_deb.cmake)

# The date of the commit built, unless the environment gives one.
set(CPACK_SOMMA_SOURCE_DATE_EPOCH "")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(CPACK_SOMMA_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
elseif(EXISTS ${PROJECT_SOURCE_DIR}/.git)
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE CPACK_SOMMA_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
  endif()
endif()
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package_date.cmake)

# Debian's name of the machine (its machine.cmake); static, so no dependencies.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${SOMMA_DEBIAN_ARCHITECTURE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

include(CPack)
