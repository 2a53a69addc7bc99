# Exports the packaging flags of the family SOMMA_DISTRIBUTION_FLAGS names
# (flags/FAMILY) as its packaging tools do, before the languages are enabled:
# a preset includes this by CMAKE_PROJECT_TOP_LEVEL_INCLUDES.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/${SOMMA_DISTRIBUTION_FLAGS} _flags REGEX "^[A-Z]+=")
foreach(_line IN LISTS _flags)
  string(REGEX MATCH "^([A-Z]+)=(.*)$" _ "${_line}")
  set(ENV{${CMAKE_MATCH_1}} "${CMAKE_MATCH_2}")
endforeach()
