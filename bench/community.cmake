# The community browser's frame with a listing of 5 and of 500 cards, against
# a cpp-httplib server in the benchmark (Debian's is found through pkg-config).
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(OpenSSL REQUIRED)
glorp_bench(bench_community_listing
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/community_listing.cpp ${CMAKE_CURRENT_LIST_DIR}/headless_main.cpp
  LIBS community app platform_render PkgConfig::BENCH_HTTPLIB OpenSSL::SSL OpenSSL::Crypto Threads::Threads)
add_dependencies(bench_community_listing glorp_assets)
