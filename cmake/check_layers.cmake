# Fails when a source file under src/ includes a header of a folder at the
# same height or above its own in the layer order, or of a folder that is not
# a layer at all. Run as a test:
#   cmake -DSOURCE_DIR=<repo> -DLAYERS="core;defs;..." -P check_layers.cmake
# LAYERS lists the folders from the bottom layer up.
cmake_minimum_required(VERSION 3.25)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src
  ${SOURCE_DIR}/src/*/*.cpp ${SOURCE_DIR}/src/*/*.h)
set(faults 0)
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder ${source})
  list(FIND LAYERS ${folder} own)
  if(own EQUAL -1)
    message("src/${source}: folder ${folder} is not in the layer order")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"/]+)/.*$" "\\1" used "${line}")
    if(used STREQUAL folder)
      continue()
    endif()
    list(FIND LAYERS ${used} height)
    if(height EQUAL -1 OR height GREATER own)
      message("src/${source}: ${folder} may not include ${used} (${line})")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()
list(LENGTH sources count)
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} includes against the layer order")
endif()
message("${count} files follow the layer order: ${LAYERS}")
