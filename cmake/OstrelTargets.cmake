# Helpers shared by every folder's CMakeLists.txt.

function(ostrel_optional_subdirectory dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()

# Warnings and settings every target of ours gets.
function(ostrel_apply_defaults target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  endif()
endfunction()

# ostrel_library(NAME <target> [SOURCES ...] [DEPS ...])
# One static library per source folder. Without SOURCES it takes every .cpp of the
# folder, leaving out *_posix.cpp on Windows and *_win.cpp elsewhere.
function(ostrel_library)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(WIN32)
      list(FILTER ARG_SOURCES EXCLUDE REGEX "_posix\\.cpp$")
    else()
      list(FILTER ARG_SOURCES EXCLUDE REGEX "_win\\.cpp$")
    endif()
  endif()
  add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS})
  ostrel_apply_defaults(${ARG_NAME})
endfunction()

# What every Windows executable of ours gets: the runtime linked in (one self-contained
# file) and the allocator that gives each thread a heap of its own (platform/heaps).
function(ostrel_windows_executable target)
  if(MINGW)
    target_link_options(${target} PRIVATE -static)
    target_link_libraries(${target} PRIVATE ostrel_thread_heaps)
  endif()
endfunction()
