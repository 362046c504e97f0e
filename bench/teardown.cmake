# Tearing down a big tile layer (display objects, with and without bodies).
glorp_bench(bench_tile_layer_teardown
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tile_layer_teardown.cpp
  LIBS tilemap platform_engine)
