# Settings of the emscripten build (scripts/web): the game alone, no tests,
# tools or benchmarks.
set(GLIMBROOK_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(GLIMBROOK_BUILD_BENCH OFF CACHE BOOL "" FORCE)

# nlohmann-json from Debian's headers. Only its own folder is copied in: the
# system include folder must never reach the wasm compiler.
find_path(GLIMBROOK_JSON_HEADERS nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT GLIMBROOK_JSON_HEADERS)
  message(FATAL_ERROR "nlohmann/json.hpp not found: install nlohmann-json3-dev")
endif()
file(COPY ${GLIMBROOK_JSON_HEADERS}/nlohmann DESTINATION ${PROJECT_BINARY_DIR}/web-include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${PROJECT_BINARY_DIR}/web-include)

# The page downloads and compiles all of the code before its first frame:
# the game is built for size and optimised across its files at the link
# (1.21 MB of .wasm gzipped at -O3 became 1.13 MB).
# GLIMBROOK_WEB_OPT=-O2 builds a tree for speed instead, to compare
# (tests/web/bench/opt.mjs).
set(GLIMBROOK_WEB_OPT "-Oz" CACHE STRING "the web build's optimisation level (-Oz for size)")
set(CMAKE_C_FLAGS_RELEASE "${GLIMBROOK_WEB_OPT} -DNDEBUG -flto")
set(CMAKE_CXX_FLAGS_RELEASE "${GLIMBROOK_WEB_OPT} -DNDEBUG -flto")
