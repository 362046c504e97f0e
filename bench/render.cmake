# One headless frame of a 500-object display tree.
glorp_bench(render_frame_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_frame.cpp
          ${PROJECT_SOURCE_DIR}/tests/platform/render_fixtures.cpp
  LIBS platform_render SDL2_image::SDL2_image)
