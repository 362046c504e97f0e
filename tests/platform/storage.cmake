glorp_test(storage_tests
  SOURCES documents_lock_test.cpp storage_box_test.cpp storage_crash_test.cpp
  LIBS platform_storage)
