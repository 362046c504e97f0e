# Tests of platform_render: headless drawing checked pixel by pixel. The
# pictures they draw are written at run time.
glorp_test(platform_render_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_snapshot_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/render_draw_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/render_fixtures.cpp
  LIBS platform_render SDL2_image::SDL2_image)
