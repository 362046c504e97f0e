# The local level-sharing server: glorp-level-server --levels DIR [--port N].
# Debian's cpp-httplib is a compiled library found through pkg-config.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LEVEL_SERVER_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(OpenSSL REQUIRED)
add_library(glorp_level_server_core STATIC
  level_server/LevelFolder.cpp
  level_server/LevelServer.cpp
  level_server/LevelStore.cpp
  level_server/Secrets.cpp)
target_include_directories(glorp_level_server_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(glorp_level_server_core
  PUBLIC platform_codec PkgConfig::LEVEL_SERVER_HTTPLIB SQLite::SQLite3 OpenSSL::SSL OpenSSL::Crypto Threads::Threads
  PRIVATE glorp_warnings)

add_executable(glorp-level-server level_server/main.cpp)
target_link_libraries(glorp-level-server PRIVATE glorp_level_server_core glorp_warnings)
set_target_properties(glorp-level-server PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
