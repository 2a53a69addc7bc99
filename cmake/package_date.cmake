# Read by cpack for each package: the files' date, from the environment or
# else the commit the build was configured from. A zip holds its dates in
# local time: UTC, so the time zone of the build does not show.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND CPACK_SOMMA_SOURCE_DATE_EPOCH)
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_SOMMA_SOURCE_DATE_EPOCH})
endif()
set(ENV{TZ} UTC)
