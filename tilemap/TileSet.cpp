/*
 * Turns a `tileset` element into a TileSet. Attributes go in first, then the children add the
 * picture's attributes and the per-tile properties, and last the source is resolved to a picture
 * path or to another tile-set file, whose root starts the same reading again. A picture that is
 * refused still leaves a usable set, while an external file that fails gives null; both are noted
 * in the load context. No picture is cut while reading: imageSheet does that on first request and
 * remembers the outcome until destroy.
 */
#include "tilemap/TileSet.h"

#include "tilemap/Map.h"
#include "tilemap/ReadProperties.h"

#include "platform/codec/XmlView.h"
#include "platform/display/Display.h"
#include "platform/system/Paths.h"
#include "platform/system/System.h"
#include "platform/system/Log.h"

#include <cmath>
#include <cstdlib>

namespace tilemap {

namespace {

// Gives getPropertiesForTile something lasting to refer to when a gid has no entry, since it
// answers by reference.
const std::vector<std::shared_ptr<Property>> kNoTileProperties;

// The text between the file name's first and second ".".
bool namesTileSetFile(std::string_view source) {
  // The folder part goes first, so a dot in a directory name is not counted: "a.b/ground.tsx" is a
  // tile-set file, while "ground.v2.tsx" yields "v2" and is taken for a picture.
  if (auto slash = source.rfind('/'); slash != std::string_view::npos) source.remove_prefix(slash + 1);
  auto first = source.find('.');
  if (first == std::string_view::npos) return false;
  auto rest = source.substr(first + 1);
  return rest.substr(0, rest.find('.')) == "tsx";
}

// Takes six hex digits with or without a leading "#": "#FF8000" gives 255, 128, 0. A text of
// another length gives nothing.
std::optional<MaskColour> parseMask(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  int parts[3];
  for (int i = 0; i < 3; ++i) {
    std::string piece(text.substr(i * 2, 2));
    char* end = nullptr;
    long v = std::strtol(piece.c_str(), &end, 16);
    // strtol stops at the first character that is no hex digit, so a pair such as "1G" leaves end
    // short of the terminator.
    if (*end != '\0') return std::nullopt;
    parts[i] = static_cast<int>(v);
  }
  return MaskColour{parts[0], parts[1], parts[2]};
}

}  // namespace

TileSet::TileSet(Map& owner) : Element(owner.context(), MirrorRule::Fixed), map(&owner) {}

// givenFirstgid wins over the element's own attribute, and nesting counts the external files
// already followed to get here.
std::unique_ptr<TileSet> TileSet::read(Map& map, platform::XmlNode el, std::optional<double> givenFirstgid,
                                       std::optional<std::string> givenRootDir, int nesting) {
  auto& ctx = map.context();
  auto set = std::make_unique<TileSet>(map);
  readAttributes(*set, el);
  auto firstgid = givenFirstgid ? givenFirstgid : set->numberField("firstgid");
  if (!firstgid) {
    ctx.note("tile set without a numeric firstgid left out");
    return nullptr;
  }
  set->firstgid = *firstgid;
  // The field is written back so that a lookup by name agrees with the member when the number came
  // from the referring element.
  set->setField("firstgid", Value(*firstgid));

  for (platform::XmlNode child : el.children()) {
    if (child.name() == "image") {
      // The picture's attributes are read onto the set itself, which is where source, trans, width
      // and height are looked up below.
      readAttributes(*set, child);
    } else if (child.name() == "tile") {
      auto idText = child.attribute("id");
      auto id = idText ? platform::asNumber(decodeText(*idText)) : std::nullopt;
      if (!id) continue;
      // Keys are global ids: tile 3 of a set starting at 101 is stored under 104, the number
      // getPropertiesForTile is asked for. A second element with the same id adds to the same
      // list.
      auto& list = set->tileProperties[set->firstgid + *id];
      for (platform::XmlNode props : child.children()) {
        if (props.name() != "properties") continue;
        for (platform::XmlNode p : props.children()) {
          if (p.name() != "property") continue;
          auto name = p.attribute("name");
          if (!name) continue;
          auto value = p.attribute("value");
          list.push_back(Property::create(std::string(*name), value ? Value(std::string(*value)) : Value(), ctx.random));
        }
      }
    }
  }
  if (auto trans = platform::asText(set->field("trans"))) set->maskColour = parseMask(*trans);
  else if (auto n = set->numberField("trans")) set->maskColour = parseMask(platform::formatNumber(*n));

  auto source = set->field("source");
  if (source.is_null()) return set;
  std::string sourceText = platform::toDisplayText(source);
  // The first directory available wins: the map's tile-set override, the map's own directory, the
  // resource root, then an empty path.
  std::filesystem::path base = map.tilesetBaseDirectory   ? *map.tilesetBaseDirectory
                               : !map.baseDirectory.empty() ? map.baseDirectory
                               : ctx.system               ? ctx.system->resourceRoot()
                                                          : std::filesystem::path();
  set->baseDir = base.string();
  set->rootDir = givenRootDir ? *givenRootDir : map.tilesetRootDirectory ? *map.tilesetRootDirectory : map.rootDir;
  std::string relative = set->rootDir + sourceText;

  if (namesTileSetFile(sourceText)) {
    // Without this limit, two files naming each other as source would recurse without end.
    if (nesting >= ctx.limits.maxTileSetNesting) {
      ctx.note("tile-set files nested too deeply: " + relative);
      return nullptr;
    }
    auto path = platform::resolveSafe(base, relative);
    if (!path) {
      ctx.note("tile-set file refused: " + relative);
      return nullptr;
    }
    auto text = platform::readFile(*path, ctx.limits.maxFileBytes);
    if (!text) {
      ctx.note("tile-set file missing: " + relative);
      return nullptr;
    }
    auto doc = platform::XmlDocument::parse(*text);
    if (!doc || doc->root().name() != "tileset") {
      ctx.note("tile-set file unreadable: " + relative);
      return nullptr;
    }
    if (ctx.debug) platform::log("Zarn-Lychee", std::string("Loading tile set - ") + relative);
    // The set built so far is dropped; just its firstgid and rootDir carry over. A source inside
    // the external file is therefore looked up from the same folder as the file itself.
    return read(map, doc->root(), set->firstgid, set->rootDir, nesting + 1);
  }

  auto path = platform::resolveSafe(base, relative);
  if (!path) {
    ctx.note("tile-set picture refused: " + relative);
    return set;
  }
  set->imagePath = path->string();
  double tw = set->tileWidth(), th = set->tileHeight();
  double iw = set->numberField("width").value_or(0), ih = set->numberField("height").value_or(0);
  // Partial tiles count here: a 100x64 picture with 32x32 tiles gives 3.125 x 2 = 6.25, where
  // imageSheet cuts 3 x 2 = 6 frames.
  if (tw > 0 && th > 0 && iw > 0 && ih > 0) set->tileCount = (iw / tw) * (ih / th);
  return set;
}

double TileSet::tileWidth() const { return numberField("tilewidth").value_or(0); }
double TileSet::tileHeight() const { return numberField("tileheight").value_or(0); }

const std::vector<std::shared_ptr<Property>>& TileSet::getPropertiesForTile(double gid) const {
  auto it = tileProperties.find(gid);
  return it == tileProperties.end() ? kNoTileProperties : it->second;
}

std::shared_ptr<platform::ImageSheet> TileSet::imageSheet() {
  if (sheetTried_) return sheet_;
  // Set before the checks, so a picture that fails is neither tried nor noted again on later
  // calls.
  sheetTried_ = true;
  if (imagePath.empty()) return nullptr;
  double tw = std::floor(tileWidth()), th = std::floor(tileHeight());
  double iw = std::floor(numberField("width").value_or(0)), ih = std::floor(numberField("height").value_or(0));
  constexpr double kMaxSide = 1 << 16;
  // A side past any picture's (a tile wider than its sheet, or a number
  // beyond int's range) cuts no frame.
  if (tw < 1 || th < 1 || iw < 1 || ih < 1 || iw > kMaxSide || ih > kMaxSide || tw > kMaxSide || th > kMaxSide)
    return nullptr;
  // Each side is floored before multiplying, so leftover strips at the right and bottom add no
  // frame.
  double frames = std::floor(iw / tw) * std::floor(ih / th);
  if (frames > context().limits.maxSheetFrames) {
    context().note("tile-set picture cut into too many frames: " + imagePath);
    return nullptr;
  }
  sheet_ = platform::ImageSheet::grid(imagePath, static_cast<int>(tw), static_cast<int>(th), static_cast<int>(iw),
                                      static_cast<int>(ih));
  return sheet_;
}

// The sheet is disposed even if others still share the pointer. Clearing sheetTried_ lets the next
// imageSheet call make a new one.
void TileSet::destroy() {
  if (sheet_) sheet_->dispose();
  sheet_.reset();
  sheetTried_ = false;
}

}  // namespace tilemap
