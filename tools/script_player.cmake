# The headless script player: glorp-script SCRIPT.
# What it asks of a running level (found through the engine's scene manager);
# the solver, the benchmarks and the level tests ask the same.
add_library(glorp_level_probe STATIC script_player/LevelProbe.cpp)
target_include_directories(glorp_level_probe PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(glorp_level_probe PUBLIC level platform_engine PRIVATE glorp_warnings)

add_library(glorp_script_core STATIC script_player/ScriptPlayer.cpp)
target_include_directories(glorp_script_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(glorp_script_core PUBLIC platform_engine glorp_level_probe nlohmann_json::nlohmann_json
                      PRIVATE glorp_warnings)

add_executable(glorp-script script_player/main.cpp)
target_link_libraries(glorp-script PRIVATE glorp_script_core glorp_game glorp_warnings)
set_target_properties(glorp-script PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
add_dependencies(glorp-script glorp_assets)
