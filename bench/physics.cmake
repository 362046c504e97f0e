# A level-sized world stepped through the physics layer and by Box2D directly.
glorp_bench(physics_step_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/physics_step.cpp
  LIBS platform_physics box2d::box2d)
