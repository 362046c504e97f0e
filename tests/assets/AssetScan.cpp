/*
 * Finds assets that source code and level files name but the manifest does not hold. scanProject
 * walks the folders and passes each file's text to scanSource or scanLevel, which turn the names
 * they recognise into manifest paths or sound names. Each name goes through need, which adds a
 * finding when the lookup fails. Findings are collected in reading order, and a name missing in
 * two places is reported twice.
 */
#include "tests/assets/AssetScan.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace glorp::assets {

namespace fs = std::filesystem;

namespace {

// Takes the result of the lookup, not the manifest, so the same helper serves files and sounds.
// Here where is the place that names the asset and name is what is missing.
void need(bool ok, const std::string& where, const std::string& name, std::vector<Finding>& out) {
  if (!ok) out.push_back({where, name});
}

// A property text as the level loader decodes it, for the plain cases that
// can name an asset: a JSON string gives its content, other text stays as is.
std::string decoded(const std::string& raw) {
  // The length check keeps a lone quote from being taken for a string. Parsing is told not to
  // throw, so broken JSON comes back as discarded and the raw text is used. For example "coin"
  // with its quotes gives coin, while 12 stays 12.
  if (raw.size() >= 2 && raw.front() == '"') {
    nlohmann::json v = nlohmann::json::parse(raw, nullptr, false);
    if (!v.is_discarded() && v.is_string()) return v.get<std::string>();
  }
  return raw;
}

std::string propertyText(const pugi::xml_node& p) {
  pugi::xml_attribute v = p.attribute("value");
  // The value attribute wins whenever it exists, even if empty; the element's own text is read
  // only when there is no such attribute.
  return decoded(v ? v.value() : p.text().get());
}

// Searching backwards from position 0 can match only at the start, which makes this a prefix test.
bool isSeed(const std::string& v) { return v.rfind("seed:", 0) == 0; }

}  // namespace

// Works on plain text with patterns and does not parse C++, so a name in a comment counts as well,
// and a name put together at run time is not seen. The patterns are static because building a
// regex is costly and this runs once per file.
std::vector<Finding> scanSource(const std::string& text, const std::string& where, const Manifest& m) {
  std::vector<Finding> out;
  static const std::regex literal(
      "\"((?:menus|buttons|levelbuttons|achievements|resizeables|levelobjects|sprites|audiofx|fonts)/"
      "[A-Za-z0-9_./-]*\\.(?:png|xml|ogg|ttf))\"");
  // A comma or closing bracket must follow the literal. That leaves out calls such as
  // getSound("crack_" + n), where the quoted part is not a whole name.
  static const std::regex sound("\\b(?:getSound|loadSound|switchMusic)\\(\\s*\"([^\"]+)\"\\s*[,)]");
  // loadSprite(scene, key, fileName, ...): the file name is the third argument.
  static const std::regex sprite("\\bloadSprite\\(\\s*[^,()]*,\\s*[^,()]*,\\s*\"([^\"]+)\"\\s*[,)]");
  static const std::regex storeSprite("\\bloadStoreSprite\\(\\s*\"([^\"]+)\"\\s*[,)]");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator(); ++it)
    need(m.contains((*it)[1].str()), where, (*it)[1].str(), out);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), sound); it != std::sregex_iterator(); ++it)
    need(m.hasSound((*it)[1].str()), where, "sound " + (*it)[1].str(), out);
  // Both patterns capture a bare file name in group 1, so one loop serves them: "orb" is looked up
  // as sprites/orb.xml and reported as sprites/orb.
  for (const auto* re : {&sprite, &storeSprite})
    for (auto it = std::sregex_iterator(text.begin(), text.end(), *re); it != std::sregex_iterator(); ++it)
      need(m.contains("sprites/" + (*it)[1].str() + ".xml"), where, "sprites/" + (*it)[1].str(), out);
  return out;
}

std::vector<Finding> scanLevel(const std::string& xml, const std::string& where, const Manifest& m) {
  std::vector<Finding> out;
  pugi::xml_document doc;
  // Without a document there is nothing to look through, so the unreadable file itself becomes the
  // single finding.
  if (!doc.load_string(xml.c_str())) {
    out.push_back({where, "(not a readable XML file)"});
    return out;
  }
  pugi::xml_node root = doc.document_element();
  // An empty path means that nothing was named and is passed over. The second argument lets a
  // finding point at the map or at one object.
  auto image = [&](const std::string& path, const std::string& at) {
    if (!path.empty()) need(m.contains(path), at, path, out);
  };
  // Tile sets, inline or as the root of a .tsx file.
  std::vector<pugi::xml_node> tilesets;
  // In a .tsx file the root is itself the tile set, while a map holds tile sets as children.
  // Gathering both lets one loop handle either kind.
  if (std::string(root.name()) == "tileset") tilesets.push_back(root);
  for (pugi::xml_node t : root.children("tileset")) tilesets.push_back(t);
  for (pugi::xml_node t : tilesets) {
    if (pugi::xml_attribute src = t.attribute("source")) image("levelobjects/" + std::string(src.value()), where);
    for (pugi::xml_node img : t.children("image")) image("levelobjects/" + std::string(img.attribute("source").value()), where);
  }
  for (pugi::xml_node p : root.child("properties").children("property")) {
    std::string name = p.attribute("name").value(), v = propertyText(p);
    // An empty value names no asset, and one beginning with "seed:" is not a file name, so neither
    // is looked up.
    if (v.empty() || isSeed(v)) continue;
    if (name == "tutorialModal") image("levelobjects/" + v + ".png", where + " map");
    if (name == "cakeSprite") image("sprites/" + v + ".xml", where + " map");
  }
  static const std::set<std::string> soundProps{"hitSound", "untilHitSound", "breakSound", "enterSound", "exitSound"};
  for (pugi::xml_node group : root.children("objectgroup")) {
    for (pugi::xml_node o : group.children("object")) {
      // The type attribute decides the kind; the name stands in only when that attribute is
      // absent.
      std::string kind = o.attribute("type") ? o.attribute("type").value() : o.attribute("name").value();
      std::string at = where + " " + kind + " at " + o.attribute("x").value() + "x" + o.attribute("y").value();
      // These two are gathered first and used after the loop, because a button's file names need
      // both and its properties may come in either order. Without a facing of left, down or right,
      // "up" stays.
      std::string spriteSet, facing = "up";
      for (pugi::xml_node p : o.child("properties").children("property")) {
        std::string name = p.attribute("name").value(), v = propertyText(p);
        if (v.empty() || isSeed(v)) continue;
        // What spriteFile refers to depends on the kind of object: an image in resizeables for the
        // three shapes, a sprite XML for a Sprite. For other kinds it is not checked.
        if (name == "spriteFile" && (kind == "Orb" || kind == "Block" || kind == "PolygonStart"))
          image("resizeables/" + v + ".png", at);
        else if (name == "spriteFile" && kind == "Sprite")
          image("sprites/" + v + ".xml", at);
        else if (name == "popSpriteFile" || name == "damagedSpriteFile" || name == "resizeableFile")
          image("resizeables/" + v + ".png", at);
        else if (soundProps.count(name))
          need(m.hasSound(v), at, "sound " + v, out);
        else if (name == "spriteSet" && kind == "Button")
          spriteSet = v;
        else if (name == "facing" && (v == "left" || v == "down" || v == "right"))
          facing = v;
      }
      // A button needs two images. The set "red" facing left asks for resizeables/red_left_out.png
      // and resizeables/red_left_in.png, and each can be reported by itself.
      if (!spriteSet.empty()) {
        image("resizeables/" + spriteSet + "_" + facing + "_out.png", at);
        image("resizeables/" + spriteSet + "_" + facing + "_in.png", at);
      }
    }
  }
  return out;
}

// Entries of dirs are relative to root and searched with their subfolders; levelDir is used as
// given and searched at its top level only. Folders that do not exist are skipped without a
// finding.
std::vector<Finding> scanProject(const std::string& root, const std::vector<std::string>& dirs,
                                 const std::string& levelDir, const Manifest& m) {
  std::vector<Finding> out;
  auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  for (const auto& d : dirs) {
    fs::path dir = fs::path(root) / d;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) continue;
    // The error-code forms make a failure while walking end this folder's loop quietly, keeping
    // the findings made so far, where the plain ++ would throw.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      std::string ext = it->path().extension().string();
      if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      auto found = scanSource(read(it->path()), fs::relative(it->path(), root).string(), m);
      out.insert(out.end(), found.begin(), found.end());
    }
  }
  std::error_code ec;
  if (fs::is_directory(levelDir, ec)) {
    for (const auto& e : fs::directory_iterator(levelDir, ec)) {
      std::string ext = e.path().extension().string();
      // Maps and separate tile sets go through the same scan, which tells them apart by their root
      // element.
      if (ext != ".tmx" && ext != ".tsx") continue;
      auto found = scanLevel(read(e.path()), e.path().filename().string(), m);
      out.insert(out.end(), found.begin(), found.end());
    }
  }
  return out;
}

}  // namespace glorp::assets
