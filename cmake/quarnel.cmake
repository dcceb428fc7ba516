# Helpers shared by the subsystem folders.

# quarnel_library(NAME [DEPS lib...] [SYSTEM_LIBS lib...])
# Builds quarnel_NAME from every .cpp in src/NAME/, leaving out the source
# file of the other platform.
function(quarnel_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SYSTEM_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${name}/*.cpp)
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_linux\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  add_library(quarnel_${name} STATIC ${sources})
  target_include_directories(quarnel_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(quarnel_${name} PUBLIC ${ARG_DEPS})
  # System libraries stay out of the users' compile flags; a static library
  # still passes them on to the final link.
  target_link_libraries(quarnel_${name} PRIVATE ${ARG_SYSTEM_LIBS})
endfunction()

# quarnel_tests(NAME [DEPS lib...])
# Builds test_NAME from every *_test.cpp in tests/NAME/ and registers each
# GoogleTest case with CTest.
function(quarnel_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE quarnel_test_support ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  # Discovery splits a list-valued property into separate arguments, so the
  # two variables go in two properties of one entry each.
  gtest_discover_tests(test_${name}
    PROPERTIES ENVIRONMENT "QUARNEL_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
      ENVIRONMENT_MODIFICATION "QUARNEL_BUILD_DIR=set:${CMAKE_BINARY_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()
