# somma_clang_for(CLANG TRIPLE): clang (clang, clang-19, /opt/...) builds for
# TRIPLE. Only the program's own name changes for C++:
# /opt/clang-19/bin/clang-19 gives /opt/clang-19/bin/clang++-19.
function(somma_clang_for clang triple)
  get_filename_component(dir ${clang} DIRECTORY)
  get_filename_component(name ${clang} NAME)
  string(REGEX REPLACE "^clang" "clang++" clangxx ${name})
  if(dir)
    set(clangxx ${dir}/${clangxx})
  endif()
  set(CMAKE_C_COMPILER ${clang} PARENT_SCOPE)
  set(CMAKE_CXX_COMPILER ${clangxx} PARENT_SCOPE)
  set(CMAKE_ASM_COMPILER ${clang} PARENT_SCOPE)
  foreach(lang C CXX ASM)
    set(CMAKE_${lang}_COMPILER_TARGET ${triple} PARENT_SCOPE)
  endforeach()
endfunction()
