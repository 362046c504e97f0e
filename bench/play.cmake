# World 1, level 1 played with its recorded solution: a frame of game logic
# and physics, its physics step alone, and the frame drawn headless.
glorp_bench(bench_play_frame
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/play_frame.cpp ${CMAKE_CURRENT_LIST_DIR}/headless_main.cpp
  LIBS glorp_game glorp_script_core platform_render SDL2_image::SDL2_image)
add_dependencies(bench_play_frame glorp_assets)
