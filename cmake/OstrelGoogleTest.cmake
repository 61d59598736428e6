# GoogleTest from the Debian sources, built with the same compiler and flags as the
# program, so the native, sanitizer and Windows builds all link the same framework.
set(OSTREL_GOOGLETEST_DIR /usr/src/googletest CACHE PATH "GoogleTest source tree")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${OSTREL_GOOGLETEST_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

include(GoogleTest)

# ostrel_test_suite(NAME <target> [TEST_PREFIX <prefix>] [SOURCES ...] LIBS ...)
# One test program per tested folder; without SOURCES it takes every *_test.cpp of the
# current folder. Tests are listed when ctest runs (so the Windows build needs Wine
# only for testing, not for building).
function(ostrel_test_suite)
  cmake_parse_arguments(ARG "" "NAME;TEST_PREFIX" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  ostrel_apply_defaults(${ARG_NAME})
  ostrel_windows_executable(${ARG_NAME})
  gtest_discover_tests(${ARG_NAME}
    TEST_PREFIX "${ARG_TEST_PREFIX}"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "OSTREL_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${ARG_PROPERTIES})
endfunction()
