glorp_test(platform_core_tests
  SOURCES runtime_test.cpp scene_test.cpp input_test.cpp display_test.cpp frame_file_test.cpp paths_test.cpp
          log_test.cpp late_library_test.cpp memory_test.cpp
  LIBS platform_runtime platform_scene platform_input platform_display platform_system)
