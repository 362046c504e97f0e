# cmake -DROOT=<source tree> -P IncludeDirection.cmake
#
# Fails on any include that runs upward or sideways through the game's layers:
#   game/  ->  screens/ community/ level/  ->  app/ tilemap/  ->  platform/
# A folder includes itself and the layers below it, never a sibling of its own
# layer. Nothing outside tools/ includes tools/; the map dump stands on
# tilemap/ and platform/, the asset generator on platform/ at most. Tests,
# benchmarks and the fuzz target may include anything.

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P IncludeDirection.cmake")
endif()

# layer_of(OUT PATH): the layer name of a path relative to ROOT, or "" when the
# path is outside the checked folders.
function(layer_of out path)
  set(layer "")
  foreach(top platform app tilemap level screens community game)
    if(path MATCHES "^${top}/")
      set(layer ${top})
    endif()
  endforeach()
  if(path MATCHES "^tools/mapdump/")
    set(layer tools_mapdump)
  elseif(path MATCHES "^tools/assetgen/")
    set(layer tools_assetgen)
  elseif(path MATCHES "^tools/")
    set(layer tools)
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

# What each layer may include besides its own folder.
set(allowed_platform "")
set(allowed_app platform)
set(allowed_tilemap platform)
set(allowed_level app tilemap platform)
set(allowed_screens app tilemap platform)
set(allowed_community app tilemap platform)
set(allowed_game level screens community app tilemap platform)
set(allowed_tools_mapdump tilemap platform)
set(allowed_tools_assetgen platform)
set(allowed_tools tools tools_mapdump tools_assetgen game level screens community app tilemap platform)

file(GLOB_RECURSE sources RELATIVE ${ROOT}
  ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp
  ${ROOT}/app/*.h ${ROOT}/app/*.cpp
  ${ROOT}/tilemap/*.h ${ROOT}/tilemap/*.cpp
  ${ROOT}/level/*.h ${ROOT}/level/*.cpp
  ${ROOT}/screens/*.h ${ROOT}/screens/*.cpp
  ${ROOT}/community/*.h ${ROOT}/community/*.cpp
  ${ROOT}/game/*.h ${ROOT}/game/*.cpp
  ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp)

set(faults "")
foreach(src ${sources})
  layer_of(from "${src}")
  if(from STREQUAL "")
    continue()
  endif()
  file(STRINGS ${ROOT}/${src} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" target "${line}")
    layer_of(to "${target}")
    if(to STREQUAL "" OR to STREQUAL from)
      continue()
    endif()
    list(FIND allowed_${from} "${to}" at)
    if(at EQUAL -1)
      list(APPEND faults "${src} includes ${target}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes against the layer order:\n  ${text}")
endif()
