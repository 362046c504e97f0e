glorp_test(physics_tests
  SOURCES physics_world_test.cpp physics_contact_test.cpp physics_input_test.cpp physics_joint_test.cpp
  LIBS platform_physics)
