# The post-link step that writes the stabs line table into an executable.
#
# tools/stabwriter is built for the build machine (also in a cross build),
# unless SOMMA_STABWRITER names a prebuilt one.
include(ExternalProject)

set(SOMMA_STABWRITER "$ENV{SOMMA_STABWRITER}" CACHE FILEPATH "A prebuilt stabwriter for the build machine")
set(LLVM_DIR "" CACHE PATH "The LLVM (14 or newer) to build the line-table tool with; empty: the newest installed")

# build_stabwriter(TARGET DIR LLVM_DIR): the tool for the build machine, with
# none of this project's toolchain or flags, against the given LLVM (empty:
# the newest installed). It is configured now, so that this configure says
# which LLVM it took, and stops with the tool's one line where there is none
# it can take.
function(build_stabwriter target dir llvm_dir)
  set(args -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=)
  if(llvm_dir)
    list(APPEND args -DLLVM_DIR=${llvm_dir})
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR}/tools/stabwriter -B ${dir} -G ${CMAKE_GENERATOR} ${args}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE failed)
  if(failed)
    # CMake's own layout of the tool's message, put back on one line.
    if(err MATCHES "\\(message\\):\n(.*)")
      string(REGEX REPLACE "\n\n.*" "" err "${CMAKE_MATCH_1}")
      string(REGEX REPLACE "\n? +" " " err "${err}")
      string(STRIP "${err}" err)
    endif()
    message(FATAL_ERROR "${err}")
  endif()
  string(REGEX MATCH "stabwriter: LLVM [^\n]*" taken "${out}")
  message(STATUS "${taken}")
  ExternalProject_Add(${target}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/stabwriter
    BINARY_DIR ${dir}
    CMAKE_ARGS ${args}
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${dir}/stabwriter
    BUILD_ALWAYS ON)
endfunction()

# SOMMA_STABWRITER_TOOL: the tool the build runs, for the tests that run it too.
if(SOMMA_STABWRITER)
  set(_stabwriter ${SOMMA_STABWRITER})
  add_custom_target(stabwriter_host)
else()
  set(_stabwriter ${CMAKE_BINARY_DIR}/stabwriter/stabwriter)
  build_stabwriter(stabwriter_host ${CMAKE_BINARY_DIR}/stabwriter "${LLVM_DIR}")
endif()
set(SOMMA_STABWRITER_TOOL ${_stabwriter})

# GNU objcopy gives a new PE section no address of its own, so the image would
# not load; llvm-objcopy places it after the others. For ELF it is GNU
# objcopy, whatever the compiler: llvm-objcopy 14 refuses a static glibc
# program (its .rela.plt links to no symbol table).
# In a cross build for another Linux machine, the GNU objcopy of that
# machine's binutils (the build machine's knows only its own).
if(WIN32)
  # Any LLVM's from 14 on, the newest first.
  set(_names llvm-objcopy)
  foreach(version RANGE 30 14 -1)
    list(APPEND _names llvm-objcopy-${version})
  endforeach()
  find_program(SOMMA_SECTION_OBJCOPY NAMES ${_names} REQUIRED)
elseif(CMAKE_CROSSCOMPILING)
  set(SOMMA_SECTION_OBJCOPY ${CMAKE_OBJCOPY})
else()
  find_program(SOMMA_SECTION_OBJCOPY NAMES objcopy REQUIRED)
endif()
set(_section_flags readonly,debug)

# The objcopy command that puts the table written into `dir` into an image,
# in place of any it has.
function(_line_table_objcopy dir out)
  set(${out} ${SOMMA_SECTION_OBJCOPY} --remove-section .stab --remove-section .stabstr
      --add-section .stab=${dir}/stab --set-section-flags .stab=${_section_flags}
      --add-section .stabstr=${dir}/stabstr --set-section-flags .stabstr=${_section_flags}
      PARENT_SCOPE)
endfunction()

# add_line_table(TARGET SOURCE ROUTINE...): after TARGET links, adds .stab and
# .stabstr for the routines (SYMBOL=STABNAME:LINE,...) of SOURCE, named as
# the image's debug information names it (from the source tree). An ELF
# image also gets the table's copy in its loaded .lines section, where the
# runtime keeps room for it: strip keeps that one.
function(add_line_table target source)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}.stabs)
  file(MAKE_DIRECTORY ${dir})
  add_dependencies(${target} stabwriter_host)
  # A new tool writes the table again: the target links again after it.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${_stabwriter})
  _line_table_objcopy(${dir} objcopy)
  if(NOT WIN32)
    set(copy_option --copy=${dir}/copy)
    # The compilers' version strings are no part of the program, and the
    # packages would carry them.
    list(APPEND objcopy --update-section .lines=${dir}/copy --remove-section .comment)
  endif()
  set_target_properties(${target} PROPERTIES SOMMA_TABLE_SOURCE ${source} SOMMA_TABLE_ROUTINES "${ARGN}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${_stabwriter} ${copy_option} $<TARGET_FILE:${target}> ${source} ${dir}/stab ${dir}/stabstr ${ARGN}
    COMMAND ${objcopy} $<TARGET_FILE:${target}>
    COMMENT "Writing the line table of ${target}"
    VERBATIM)
endfunction()

# install_with_line_table(TARGET DESTINATION): installs TARGET and writes its
# table into the installed file again. The table is what the program reads at
# run time, and strip (cmake --install --strip) takes it for debug information.
function(install_with_line_table target destination)
  install(TARGETS ${target} RUNTIME DESTINATION ${destination})
  _line_table_objcopy(${CMAKE_CURRENT_BINARY_DIR}/${target}.stabs objcopy)
  list(JOIN objcopy "\" \"" command)
  # Where install(TARGETS) put it: an absolute destination as it is, a
  # relative one under the prefix; DESTDIR before either.
  install(CODE "
    set(directory \"${destination}\")
    if(NOT IS_ABSOLUTE \"\${directory}\")
      set(directory \"\${CMAKE_INSTALL_PREFIX}/\${directory}\")
    endif()
    set(installed \"\$ENV{DESTDIR}\${directory}/$<TARGET_FILE_NAME:${target}>\")
    execute_process(COMMAND \"${command}\" \"\${installed}\" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"Cannot write the line table into \${installed}\")
    endif()")
endfunction()
