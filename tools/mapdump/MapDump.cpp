/*
 * Prints a loaded map as plain text in a fixed order: the map line, tile sets, tile layers with
 * their gids, object layers with their objects, then map properties. Header fields go through
 * word, so an absent one still fills its place as "-", while property values go through json. Tile
 * layers come before object layers whatever their order in the map.
 */
#include "tools/mapdump/MapDump.h"

#include <sstream>

namespace mapdump {

namespace {

using platform::Value;

// A field as one word: absent prints "-".
std::string word(const Value& v) { return v.is_null() ? "-" : platform::toDisplayText(v); }

// Indent -1 keeps the value on one line, and the replace handler swaps invalid UTF-8 for a
// replacement character where the default would throw.
std::string json(const Value& v) { return v.dump(-1, ' ', false, Value::error_handler_t::replace); }

Value propertyRecord(const tilemap::Element& e) {
  // Starts as an object rather than null, so an element without properties prints "{}".
  Value record = Value::object();
  for (const auto& [name, p] : e.getProperties()) record[name] = p->value;
  return record;
}

}  // namespace

std::string dumpMap(const tilemap::Map& map) {
  std::ostringstream out;
  out << "map " << word(map.field("width")) << "x" << word(map.field("height")) << " "
      << word(map.field("tilewidth")) << "x" << word(map.field("tileheight")) << " "
      << word(map.field("orientation")) << "\n";
  for (const auto& set : map.tileSets)
    out << "tileset " << word(set->field("name")) << " firstgid=" << platform::formatNumber(set->firstgid)
        << " tiles=" << platform::formatNumber(set->tileCount) << "\n";
  for (const auto& layer : map.tileLayers) {
    out << "layer " << word(layer->field("name")) << " " << word(layer->field("width")) << "x"
        << word(layer->field("height")) << "\n";
    // An absent width counts as 0 and puts all cells on one row. The range is tested as a double
    // because converting one too large for size_t is undefined. Width 3 with 7 cells gives rows of
    // 3, 3 and 1.
    double w = layer->numberField("width").value_or(0);
    // A declared width beyond the cells read (or beyond any size) is one row.
    size_t rowLength = w >= 1 && w < static_cast<double>(layer->tiles.size()) ? static_cast<size_t>(w)
                                                                               : layer->tiles.size();
    size_t column = 0;
    for (const auto& tile : layer->tiles) {
      out << (column == 0 ? "" : " ") << platform::formatNumber(tile.gid());
      if (++column == rowLength) {
        out << "\n";
        column = 0;
      }
    }
    // Ends a last row that came out short; a full row has already written its line end and reset
    // column.
    if (column != 0) out << "\n";
  }
  for (const auto& layer : map.objectLayers) {
    out << "objectgroup " << word(layer->field("name")) << " objects=" << layer->objects.size() << "\n";
    for (const auto& o : layer->objects)
      out << "object " << word(o->field("name")) << " " << word(o->field("type")) << " " << word(o->field("x"))
          << " " << word(o->field("y")) << " " << word(o->field("width")) << " " << word(o->field("height")) << " "
          << json(propertyRecord(*o)) << "\n";
  }
  for (const auto& [name, p] : map.getProperties()) out << "property " << name << " " << json(p->value) << "\n";
  return out.str();
}

}  // namespace mapdump
