# glorp-mapdump: prints a level file as the tile-map loader reads it (for people and tests).
add_library(glorp_mapdump_lib STATIC mapdump/MapDump.cpp)
target_link_libraries(glorp_mapdump_lib PRIVATE glorp_warnings PUBLIC tilemap)
add_executable(glorp-mapdump mapdump/main.cpp)
target_link_libraries(glorp-mapdump PRIVATE glorp_mapdump_lib glorp_warnings)
set_target_properties(glorp-mapdump PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
