# Building world 1 level 1: load, display, bodies, stage 1 and stage 2.
glorp_bench(bench_level_build
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/level_build.cpp
  LIBS level app)
