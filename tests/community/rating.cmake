# The rating screen against a cpp-httplib back end on 127.0.0.1.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(OpenSSL REQUIRED)
glorp_test(community_rating_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rating_menu_test.cpp
  LIBS community_rating app PkgConfig::CPPHTTPLIB OpenSSL::SSL OpenSSL::Crypto Threads::Threads)
glorp_test(community_share_links_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rating_share_links_test.cpp
  LIBS community_rating)
