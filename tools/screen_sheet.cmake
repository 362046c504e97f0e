# The contact sheet of every screen: the tour scripts in tools/screens/ are
# played by the script player (strict: no missing asset, no fixed-size picture
# drawn at another size), their snapshots go to build/screens/, and
# glorp-screen-sheet lays them onto build/screens.png.
#   cmake --build build --target glorp-screens
add_executable(glorp-screen-sheet screen_sheet/main.cpp)
target_link_libraries(glorp-screen-sheet PRIVATE SDL2::SDL2 SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf glorp_warnings)
target_compile_definitions(glorp-screen-sheet PRIVATE GLORP_ASSET_DIR="${GLORP_ASSET_DIR}")
set_target_properties(glorp-screen-sheet PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

set(GLORP_SCREEN_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/screens)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/screens)
add_custom_target(glorp-screens
  COMMAND ${CMAKE_COMMAND} -DPLAYER=$<TARGET_FILE:glorp-script> -DSHEET=$<TARGET_FILE:glorp-screen-sheet>
          -DSCRIPTS=${GLORP_SCREEN_SCRIPTS} -DWORK=${PROJECT_BINARY_DIR} -DASSETS=${GLORP_ASSET_DIR}
          -P ${GLORP_SCREEN_SCRIPTS}/MakeSheet.cmake
  DEPENDS glorp-script glorp-screen-sheet
  COMMENT "Playing every screen into ${PROJECT_BINARY_DIR}/screens.png"
  VERBATIM)
