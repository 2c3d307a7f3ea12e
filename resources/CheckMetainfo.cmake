# Has AppStream judge one metadata file, strictly (see AppStream.cmake).
# Usage: cmake -DMETAINFO=<file.metainfo.xml> -P CheckMetainfo.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT METAINFO)
  message(FATAL_ERROR "usage: cmake -DMETAINFO=<file.metainfo.xml> -P CheckMetainfo.cmake")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/AppStream.cmake)
tegulon_appstream_validate(validate ${METAINFO} problems)
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
message(STATUS "AppStream accepts ${METAINFO}")
