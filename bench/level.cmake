# Building world 1 level 1: load, display, bodies, stage 1 and stage 2.
glorp_bench(bench_level_build
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/level_build.cpp
  LIBS level app)
# A level at every cap, piled on one point, and crates falling into one heap
# after the start: their slowest frames and peak memory.
glorp_bench(bench_level_caps
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/level_caps.cpp ${CMAKE_CURRENT_LIST_DIR}/headless_main.cpp
  LIBS glorp_game glorp_script_core box2d::box2d)
add_dependencies(bench_level_caps glorp_assets)
