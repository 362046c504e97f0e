/*
 * Loads level files and reports which object kinds and vocabulary families they use, and which
 * they leave unused. For each level, the properties of the map, layers, tiles and objects are
 * looked up in the level vocabulary; matches collect family names and misses collect unknown
 * properties. The results land in one LevelCensus per file, and the report combines these records
 * to find what no readable level uses. The vocabulary drives both ends, so a new entry there
 * changes the counting and the list of unused items together.
 */
#include "tools/census/Census.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <sstream>

#include "level/build/LevelVocabulary.h"
#include "platform/codec/Value.h"
#include "platform/system/Random.h"
#include "platform/system/System.h"
#include "tilemap/Zarn.h"

namespace glorp::census {

namespace {

// Gives one text form to values of differing types, so they can be compared with vocabulary
// entries and printed. Null becomes an empty string; arrays and objects become their JSON dump.
std::string text(const platform::Value& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return platform::formatNumber(v.get<double>());
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  return v.is_null() ? "" : v.dump();
}

std::string upper(std::string s) {
  // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
  // first.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The object kinds the vocabulary lists.
const std::set<std::string>& objectKinds() {
  // Built once on first use. The excluded entries describe the map, its parts or objects in
  // general, so they must not be accepted as an object's type.
  static const std::set<std::string> kinds = [] {
    std::set<std::string> k;
    for (const auto& e : level::levelVocabulary())
      if (e.kind != "map" && e.kind != "layer" && e.kind != "tile" && e.kind != "any object") k.insert(std::string(e.kind));
    return k;
  }();
  return kinds;
}

// The kind an object counts as: its type, else its name (Player<n>, Camera,
// Camera<n> by name); empty for objects the level ignores.
std::string kindOf(const tilemap::Object& o) {
  const std::string type = text(o.field("type")), name = text(o.field("name"));
  // Player and Camera are decided by name alone: type "Player" with name "Start" does not count as
  // a player. Another listed type wins over the name, so a ForceZone called "Player1" stays a
  // ForceZone.
  if (objectKinds().count(type) && type != "Player" && type != "Camera") return type;
  static const std::regex player("Player[0-9]+"), camera("Camera[0-9]*");
  if (std::regex_match(name, player)) return "Player";
  if (std::regex_match(name, camera)) return "Camera";
  // A bare "Player" without digits is rejected here as well, while a bare "Camera" has already
  // matched above.
  if (objectKinds().count(name) && name != "Player" && name != "Camera") return name;
  return "";
}

// Records one property in the census. The specific kind is tried first and "any object" only if
// that finds nothing; a double miss is stored as kind.property. Both targets are sets, so repeated
// properties leave a single entry.
void count(LevelCensus& c, std::string_view kind, const std::string& property, const platform::Value& value) {
  if (level::isEditorAttribute(property)) return;
  auto entries = level::vocabularyFor(kind, property, text(value));
  if (entries.empty()) entries = level::vocabularyFor("any object", property, text(value));
  if (entries.empty()) {
    c.unknown.insert(std::string(kind) + "." + property);
    return;
  }
  // One property can match several entries, and each adds its family.
  for (const auto* e : entries) c.families.insert(std::string(e->family));
}

}  // namespace

LevelCensus censusOf(const std::filesystem::path& file, const std::filesystem::path& resourceRoot) {
  LevelCensus c;
  c.name = file.filename().string();
  // A bare file name has an empty parent path, so the current directory stands in as the base.
  const std::filesystem::path base = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  platform::System system(resourceRoot, base);
  platform::Random random;
  // zarn is given pointers to system and random, so both are declared before it and outlive it.
  tilemap::Zarn zarn({.system = &system, .random = &random});
  tilemap::CustomMapOptions options{.tilesetBaseDirectory = resourceRoot, .tilesetRootDirectory = "levelobjects/"};
  std::string error;
  auto map = zarn.loadCustomMap(c.name, base, options, &error);
  if (!map) {
    // A failed load still returns a named record, with a fallback message so that error is never
    // empty; the report uses that field to recognise unreadable levels.
    c.error = error.empty() ? "cannot read it" : error;
    return c;
  }

  for (const auto& [name, property] : map->getProperties()) count(c, "map", name, property->value);
  int slots = 2;
  // A missing, non-numeric or below-1 count keeps the default of 2. The loop caps the slots at 9,
  // so 12 lists nine creatures.
  if (auto n = platform::asNumber(map->getPropertyValue("numGlorpies")); n && *n >= 1) slots = static_cast<int>(*n);
  for (int i = 1; i <= std::min(slots, 9); ++i) {
    platform::Value v = map->getPropertyValue("glorp" + std::to_string(i));
    // Empty slots keep a placeholder so that position in the list still matches the slot number.
    c.creatures.push_back(v.is_null() ? "(none)" : upper(text(v)));
  }

  for (const auto& layer : map->tileLayers) {
    for (const auto& [name, property] : layer->getProperties()) count(c, "layer", name, property->value);
    // Collecting distinct gids first means a tile painted hundreds of times in a layer is looked
    // up once. Cells with gid 0 are empty.
    std::set<double> gids;
    for (const auto& tile : layer->tiles)
      if (tile.gid() > 0) gids.insert(tile.gid());
    for (double gid : gids) {
      tilemap::TileSet* set = map->getTileSetFromGID(platform::Value(gid));
      if (!set) continue;
      for (const auto& p : set->getPropertiesForTile(gid)) count(c, "tile", p->name, p->value);
    }
  }

  for (const auto& layer : map->objectLayers) {
    const bool physics = text(layer->field("name")) == "Physics";
    for (const auto& o : layer->objects) {
      std::string kind = kindOf(*o);
      // Zones count in any object layer; everything else only in "Physics".
      bool zone = kind == "ForceZone" || kind == "EndZone" || kind == "ButtonZone" || kind == "AIZone";
      if (kind.empty() || (!physics && !zone)) continue;
      ++c.kinds[kind];
      // The kind itself adds families, so an object without properties still counts as use.
      for (const auto* e : level::vocabularyFor(kind, "", "")) c.families.insert(std::string(e->family));
      for (const auto& [name, property] : o->getProperties()) count(c, kind, name, property->value);
    }
  }
  return c;
}

std::vector<std::filesystem::path> builtInLevels(const std::filesystem::path& resourceRoot) {
  struct Found {
    int world, level;
    std::filesystem::path path;
  };
  std::vector<Found> found;
  std::error_code ec;
  static const std::regex name("W([0-9]+)L([0-9]+)\\.tmx");
  // With the error code overload, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& e : std::filesystem::directory_iterator(resourceRoot / "levelobjects", ec)) {
    std::smatch m;
    const std::string file = e.path().filename().string();
    if (std::regex_match(file, m, name)) found.push_back({std::stoi(m[1]), std::stoi(m[2]), e.path()});
  }
  // Directory order is unspecified, and sorting by text would put W10L1 before W2L1. Comparing the
  // parsed numbers gives world order, then level order.
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return std::tie(a.world, a.level) < std::tie(b.world, b.level); });
  std::vector<std::filesystem::path> out;
  for (const auto& f : found) out.push_back(f.path);
  return out;
}

std::string censusText(const std::vector<LevelCensus>& levels) {
  std::ostringstream out;
  std::set<std::string> usedFamilies, usedKinds;
  auto join = [](const auto& items) {
    std::string s;
    for (const auto& i : items) s += (s.empty() ? "" : ", ") + i;
    return s.empty() ? std::string("none") : s;
  };
  for (const LevelCensus& c : levels) {
    out << c.name << "\n";
    if (!c.error.empty()) {
      out << "  cannot be read: " << c.error << "\n";
      // An unreadable level adds nothing to the used sets, so its contents cannot hide an unused
      // family.
      continue;
    }
    out << "  creatures: " << join(c.creatures) << "\n";
    std::vector<std::string> kinds;
    for (const auto& [k, n] : c.kinds) {
      kinds.push_back(k + " " + std::to_string(n));
      usedKinds.insert(k);
    }
    out << "  objects: " << join(kinds) << "\n";
    out << "  uses: " << join(c.families) << "\n";
    if (!c.unknown.empty()) out << "  properties the game does not read: " << join(c.unknown) << "\n";
    usedFamilies.insert(c.families.begin(), c.families.end());
  }
  // What no level uses, by the sections of the author's guide.
  std::vector<std::string> kinds;
  for (const auto& k : objectKinds())
    if (!usedKinds.count(k)) kinds.push_back(k);
  out << "\nNo level uses these object kinds: " << join(kinds) << "\n";
  out << "No level uses these families:\n";
  // The vector keeps sections in the order the vocabulary first mentions them, which the map alone
  // would lose by sorting its keys.
  std::vector<std::string> sections;
  std::map<std::string, std::set<std::string>> bySection;
  for (const auto& e : level::levelVocabulary()) {
    const std::string section(e.section), family(e.family);
    if (std::find(sections.begin(), sections.end(), section) == sections.end()) sections.push_back(section);
    if (!usedFamilies.count(family)) bySection[section].insert(family);
  }
  // Indexing creates an empty set for a section whose families are all used, and such sections are
  // left out.
  for (const auto& s : sections)
    if (!bySection[s].empty()) out << "  " << s << ": " << join(bySection[s]) << "\n";
  return out.str();
}

}  // namespace glorp::census
