# Tests of platform_net against cpp-httplib servers on 127.0.0.1 inside the
# test process. Debian's cpp-httplib is a compiled library with its own
# defines, found through pkg-config; OpenSSL makes the test certificates.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(OpenSSL REQUIRED)
glorp_test(platform_net_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/net_client_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/net_url_test.cpp
  LIBS platform_net PkgConfig::CPPHTTPLIB OpenSSL::SSL OpenSSL::Crypto Threads::Threads)
