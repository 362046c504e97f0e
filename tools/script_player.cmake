# The headless script player: glorp-script SCRIPT.
add_library(glorp_script_core STATIC script_player/ScriptPlayer.cpp)
target_include_directories(glorp_script_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(glorp_script_core PUBLIC platform_engine nlohmann_json::nlohmann_json PRIVATE glorp_warnings)

add_executable(glorp-script script_player/main.cpp)
target_link_libraries(glorp-script PRIVATE glorp_script_core glorp_game glorp_warnings)
set_target_properties(glorp-script PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
add_dependencies(glorp-script glorp_assets)
