# A level-sized world stepped through the physics layer and by Box2D directly.
glorp_bench(physics_step_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/physics_step.cpp
  LIBS platform_physics box2d::box2d)

# The heavy level's physics step with its contact handlers, beside a bare
# Box2D clone of the same world.
glorp_bench(bench_level_physics
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/level_physics.cpp ${CMAKE_CURRENT_LIST_DIR}/headless_main.cpp
  LIBS glorp_game glorp_script_core box2d::box2d)
add_dependencies(bench_level_physics glorp_assets)
