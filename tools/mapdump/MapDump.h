#pragma once
// The text form of a loaded map that glorp-mapdump prints.

#include "tilemap/Map.h"

#include <string>

namespace mapdump {

// "map WxH TWxTH orientation", then per tile set "tileset NAME firstgid=N
// tiles=N", per tile layer "layer NAME WxH" and its gids one row a line, per
// object layer "objectgroup NAME objects=N" and "object NAME TYPE x y w h
// {properties}" lines, then "property NAME JSON" for each map property.
std::string dumpMap(const tilemap::Map& map);

}  // namespace mapdump
