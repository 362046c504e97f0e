# Asset pipeline: the manifest library, the generator that writes the resource
# root from assets/manifest.json, and the contact sheet for looking at the art.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GLORP_VORBIS REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)

set(GLORP_ASSETGEN_DIR ${CMAKE_CURRENT_LIST_DIR}/assetgen)

# glorp_manifest: loads the manifest and answers contains(name) with patterns
# expanded (the check test and a strict scenario run use it).
add_library(glorp_manifest STATIC ${GLORP_ASSETGEN_DIR}/Manifest.cpp)
target_include_directories(glorp_manifest PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(glorp_manifest PUBLIC JSON_USE_IMPLICIT_CONVERSIONS=0
  GLORP_MANIFEST_PATH="${PROJECT_SOURCE_DIR}/assets/manifest.json")
target_link_libraries(glorp_manifest PUBLIC nlohmann_json::nlohmann_json PRIVATE glorp_warnings)

add_library(glorp_assetgen_lib STATIC
  ${GLORP_ASSETGEN_DIR}/Canvas.cpp
  ${GLORP_ASSETGEN_DIR}/Creature.cpp
  ${GLORP_ASSETGEN_DIR}/Art.cpp
  ${GLORP_ASSETGEN_DIR}/Scenery.cpp
  ${GLORP_ASSETGEN_DIR}/SheetArt.cpp
  ${GLORP_ASSETGEN_DIR}/Sound.cpp
  ${GLORP_ASSETGEN_DIR}/Generator.cpp)
target_link_libraries(glorp_assetgen_lib
  PUBLIC glorp_manifest SDL2::SDL2 SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf PkgConfig::GLORP_VORBIS Threads::Threads
  PRIVATE glorp_warnings)

add_executable(glorp-assetgen ${GLORP_ASSETGEN_DIR}/main.cpp)
target_link_libraries(glorp-assetgen PRIVATE glorp_assetgen_lib glorp_warnings)

# Runs on every build; the generator skips what is already up to date and
# copies the committed files of assets/ (levels, tile-set files) beside the rest.
add_custom_target(glorp_assets ALL
  COMMAND glorp-assetgen --manifest ${PROJECT_SOURCE_DIR}/assets/manifest.json
          --source ${PROJECT_SOURCE_DIR}/assets --out ${GLORP_ASSET_DIR}
  DEPENDS glorp-assetgen
  COMMENT "Generating the resource root ${GLORP_ASSET_DIR}"
  VERBATIM)

# glorp-contact-sheet OUT.png: a page of sample assets, for a person to look at.
add_executable(glorp-contact-sheet ${GLORP_ASSETGEN_DIR}/ContactSheet.cpp)
target_link_libraries(glorp-contact-sheet PRIVATE glorp_manifest SDL2::SDL2 SDL2_image::SDL2_image
  SDL2_ttf::SDL2_ttf pugixml::pugixml glorp_warnings)
target_compile_definitions(glorp-contact-sheet PRIVATE GLORP_ASSET_DIR="${GLORP_ASSET_DIR}")
set_target_properties(glorp-contact-sheet PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(glorp-contact-sheet glorp_assets)
