# Makes the packages of the build (cpack) and checks each as a user gets it:
# the files where they belong, the program in it naming its lines in a
# report; a .deb with the right architecture, no dependencies, no lintian
# error (when lintian is installed), and, when this machine can install it,
# installed with dpkg into a root of its own, run from the PATH, its manual
# page shown by man, and removed again without a file left.
#
#   cmake -DBUILD_DIR=... -DWORK=... -DPROGRAM=somma[.exe] -DVERSION=...
#         -DSYSTEM=linux|windows -DMACHINE=... [-DARCHITECTURE=amd64]
#         [-DEMULATOR=...] -P check_packages.cmake

file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND cpack --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK}
                OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cpack failed:\n${out}")
endif()
set(name somma-${VERSION}-${SYSTEM}-${MACHINE})

function(fail what)
  message(FATAL_ERROR "${package}: ${what}")
endfunction()

function(require_files root)
  foreach(file ${ARGN})
    if(NOT EXISTS ${root}/${file})
      fail("${file} is missing")
    endif()
  endforeach()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/../shared/named_line.cmake)

# The files a directory tree holds, relative to it.
function(files_under root out)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${root} ${root}/*)
  list(SORT files)
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

function(check_deb package)
  execute_process(COMMAND dpkg-deb -f ${package} Architecture Depends Pre-Depends
                  OUTPUT_VARIABLE fields COMMAND_ERROR_IS_FATAL ANY)
  if(NOT fields STREQUAL "Architecture: ${ARCHITECTURE}\n")
    fail("fields other than Architecture ${ARCHITECTURE} and no dependencies:\n${fields}")
  endif()
  set(root ${WORK}/deb)
  execute_process(COMMAND dpkg-deb -x ${package} ${root} COMMAND_ERROR_IS_FATAL ANY)
  set(files usr/bin/somma usr/share/man/man1/somma.1.gz usr/share/doc/somma/copyright
            usr/share/doc/somma/changelog.gz usr/share/lintian/overrides/somma)
  files_under(${root} found)
  list(SORT files)
  if(NOT found STREQUAL files)
    fail("holds ${found}, not ${files}")
  endif()
  require_named_line(${root}/usr/bin/somma ${WORK}/input "${package}: its program")

  find_program(LINTIAN lintian)
  if(LINTIAN)
    execute_process(COMMAND ${LINTIAN} ${package} OUTPUT_VARIABLE out ERROR_VARIABLE errors)
    message(STATUS "lintian: ${out}")
    if(out MATCHES "(^|\n)E: ")
      fail("lintian reports errors:\n${out}")
    endif()
  else()
    message(STATUS "lintian is not installed: the package's lint is not checked")
  endif()

  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE host OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT host STREQUAL ARCHITECTURE)
    return()
  endif()
  # Installed and removed in a root of its own, with a dpkg database there.
  set(root ${WORK}/root)
  file(MAKE_DIRECTORY ${root}/var/lib/dpkg/info ${root}/var/lib/dpkg/updates)
  file(TOUCH ${root}/var/lib/dpkg/status)
  set(dpkg dpkg --root=${root} --force-not-root --force-script-chrootless)
  execute_process(COMMAND ${dpkg} -i ${package} OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE failed)
  if(failed)
    fail("dpkg -i failed:\n${out}")
  endif()
  execute_process(COMMAND sh -c "PATH=\"$1:$PATH\"; command -v somma" sh ${root}/usr/bin
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT found STREQUAL "${root}/usr/bin/somma")
    fail("installed, somma is not on the PATH (${found})")
  endif()
  require_named_line(${found} ${WORK}/input "${package}: its program")
  find_program(MAN man)
  if(MAN)
    execute_process(COMMAND env MANPATH=${root}/usr/share/man MANPAGER=cat MANWIDTH=80 ${MAN} somma
                    OUTPUT_VARIABLE page ERROR_VARIABLE errors RESULT_VARIABLE failed)
    # A justified NAME line may have more than one blank between words.
    if(failed OR NOT page MATCHES "somma +[^ ]+ +add +two +whole +numbers")
      fail("man somma gives status ${failed}:\n${errors}${page}")
    endif()
  else()
    message(STATUS "man is not installed: the installed page is not shown")
  endif()
  execute_process(COMMAND ${dpkg} -r somma OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE failed)
  files_under(${root}/usr left)
  if(failed OR left)
    fail("dpkg -r gives status ${failed} and leaves ${left}:\n${out}")
  endif()
endfunction()

function(check_archive package program files)
  set(root ${WORK}/archive)
  file(MAKE_DIRECTORY ${root})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${package} WORKING_DIRECTORY ${root}
                  COMMAND_ERROR_IS_FATAL ANY)
  files_under(${root} found)
  list(TRANSFORM files PREPEND ${name}/)
  list(SORT files)
  if(NOT found STREQUAL files)
    fail("holds ${found}, not ${files}")
  endif()
  require_named_line(${root}/${name}/${program} ${WORK}/input "${package}: its program")
endfunction()

file(GLOB packages ${WORK}/*.deb ${WORK}/*.tar.gz ${WORK}/*.zip)
list(TRANSFORM packages REPLACE "^.*/" "")
if(SYSTEM STREQUAL "windows")
  set(expected ${name}.zip)
else()
  set(expected ${name}.tar.gz somma_${VERSION}_${ARCHITECTURE}.deb)
endif()
list(SORT packages)
list(SORT expected)
if(NOT packages STREQUAL expected)
  message(FATAL_ERROR "cpack made ${packages}, not ${expected}")
endif()

foreach(package ${packages})
  message(STATUS "${package}")
  set(package ${WORK}/${package})
  if(package MATCHES "\\.deb$")
    check_deb(${package})
  elseif(package MATCHES "\\.zip$")
    check_archive(${package} ${PROGRAM} "${PROGRAM};somma.txt;LICENSE.txt")
    # As bytes: file(READ) as text drops every CR.
    file(READ ${WORK}/archive/${name}/somma.txt manual HEX)
    string(REGEX REPLACE "(..)" "\\1 " bytes "${manual}")
    # "SOMMA(1)" first, and a line feed only after a carriage return.
    if(NOT bytes MATCHES "^53 4f 4d 4d 41 28 31 29 .*0d 0a" OR bytes MATCHES "(^|([^0].|0[^d]) )0a")
      fail("somma.txt is not the manual with CR LF line ends")
    endif()
  else()
    check_archive(${package} bin/${PROGRAM} "bin/${PROGRAM};share/man/man1/somma.1.gz;share/doc/somma/copyright;share/doc/somma/changelog.gz;share/lintian/overrides/somma")
  endif()
endforeach()
