# The level solver: glorp-solve LEVEL.tmx.
add_library(glorp_solve_core STATIC solve/Play.cpp solve/PlayRunner.cpp solve/WorkerPool.cpp solve/BeamSearch.cpp)
target_link_libraries(glorp_solve_core PUBLIC glorp_script_core glorp_game nlohmann_json::nlohmann_json
  PRIVATE glorp_warnings)

add_executable(glorp-solve solve/main.cpp)
target_link_libraries(glorp-solve PRIVATE glorp_solve_core glorp_warnings)
set_target_properties(glorp-solve PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
add_dependencies(glorp-solve glorp_assets)
