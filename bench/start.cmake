# Start to the first presented frame, the game beside a bare SDL window.
add_library(bench_first_present_shim SHARED ${CMAKE_CURRENT_LIST_DIR}/start/first_present_shim.cpp)
target_link_libraries(bench_first_present_shim PRIVATE SDL2::SDL2 ${CMAKE_DL_LIBS} glorp_warnings)
add_executable(bench_bare_window ${CMAKE_CURRENT_LIST_DIR}/start/bare_window.cpp)
target_link_libraries(bench_bare_window PRIVATE SDL2::SDL2 glorp_warnings)
glorp_bench(bench_start_up SOURCES ${CMAKE_CURRENT_LIST_DIR}/start/start_up.cpp LIBS)
target_compile_definitions(bench_start_up PRIVATE
  GLORP_FIRST_PRESENT_SHIM="$<TARGET_FILE:bench_first_present_shim>"
  GLORP_BARE_WINDOW="$<TARGET_FILE:bench_bare_window>"
  GLORP_BINARY_DIR="${PROJECT_BINARY_DIR}")
add_dependencies(bench_start_up bench_first_present_shim bench_bare_window glorp-zida)
