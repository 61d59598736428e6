# nlohmann/json for the tool's --json output: header-only, from the Debian package.
#
# The cross build must not search /usr/include (the host's C library headers would shadow
# MinGW's), so the target's include folder is a folder of the build holding one symlink,
# nlohmann -> the package's header folder, and nothing else of /usr/include.
find_path(OSTREL_NLOHMANN_JSON_DIR nlohmann/json.hpp
          PATHS /usr/include /usr/local/include
          NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT OSTREL_NLOHMANN_JSON_DIR)
  message(FATAL_ERROR "nlohmann/json.hpp not found: install nlohmann-json3-dev (scripts/setup)")
endif()

set(ostrel_json_include ${CMAKE_BINARY_DIR}/third_party/include)
file(MAKE_DIRECTORY ${ostrel_json_include})
if(NOT EXISTS ${ostrel_json_include}/nlohmann)
  file(CREATE_LINK ${OSTREL_NLOHMANN_JSON_DIR}/nlohmann ${ostrel_json_include}/nlohmann SYMBOLIC)
endif()

add_library(ostrel_json INTERFACE IMPORTED GLOBAL)
target_include_directories(ostrel_json SYSTEM INTERFACE ${ostrel_json_include})
