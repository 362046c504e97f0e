# The level census: glorp-census [LEVEL.tmx ...].
add_library(glorp_census_core STATIC census/Census.cpp)
target_link_libraries(glorp_census_core PUBLIC level tilemap PRIVATE glorp_warnings)

add_executable(glorp-census census/main.cpp)
target_link_libraries(glorp-census PRIVATE glorp_census_core glorp_warnings)
set_target_properties(glorp-census PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
add_dependencies(glorp-census glorp_assets)
