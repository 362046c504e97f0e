/*
 * Turns the manifest's JSON into a flat list of assets and answers lookups by name or file. load
 * reads a file and hands its text to parse, which copies every entry once per combination of the
 * set elements its name uses, adds page variants, and indexes each result under its name and its
 * file names. The first bad entry ends the parse without a manifest, the reason going to the
 * caller's error string if there is one. The lookups at the end only read the maps that parse
 * filled.
 */
#include "tools/assetgen/Manifest.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace glorp::assets {
namespace {

using nlohmann::json;

// The cast to unsigned char matters: tolower is undefined for negative values, which a plain char
// can hold for bytes above 127.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Reads leniently: a non-array, a short array or a non-number gives 0, so a malformed size ends up
// as 0 pixels and not as an exception.
int intAt(const json& v, size_t i) {
  if (!v.is_array() || v.size() <= i || !v[i].is_number()) return 0;
  return v[i].get<int>();
}

// Strings are taken bare because dump would put quotes around them. Other values, such as true,
// fall through to their JSON text.
std::string textOf(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<long long>());
  return v.dump();
}

// Set names used by the placeholders of a name, in order of first use.
std::vector<std::string> placeholderSets(const std::string& name) {
  std::vector<std::string> sets;
  size_t pos = 0;
  while ((pos = name.find('<', pos)) != std::string::npos) {
    size_t end = name.find('>', pos);
    // A '<' without a closing '>' is plain text, which substitute treats the same way.
    if (end == std::string::npos) break;
    std::string inner = name.substr(pos + 1, end - pos - 1);
    // Without a dot, find gives npos and substr keeps the whole text, so "<outfit>" and
    // "<outfit.id>" both name the set outfit.
    std::string set = inner.substr(0, inner.find('.'));
    // A set used twice must be listed once. Listed twice, it would be looped over inside itself,
    // and a set of 3 would give 9 copies instead of 3.
    if (std::find(sets.begin(), sets.end(), set) == sets.end()) sets.push_back(set);
    pos = end + 1;
  }
  return sets;
}

using Binding = std::vector<std::pair<std::string, const json*>>;

// Fills the placeholders of one text: "<outfit>" takes the bound element's "id" field,
// "<outfit.color>" its "color" field. What comes from an element is not scanned again for
// placeholders.
std::string substitute(const std::string& text, const Binding& binding) {
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t open = text.find('<', pos);
    size_t close = open == std::string::npos ? std::string::npos : text.find('>', open);
    // Covers both a text with no further '<' and one whose last '<' is never closed; the rest is
    // copied as it is.
    if (close == std::string::npos) {
      out += text.substr(pos);
      break;
    }
    out += text.substr(pos, open - pos);
    std::string inner = text.substr(open + 1, close - open - 1);
    size_t dot = inner.find('.');
    std::string set = inner.substr(0, dot);
    std::string field = dot == std::string::npos ? "id" : inner.substr(dot + 1);
    bool replaced = false;
    for (const auto& [name, element] : binding) {
      if (name != set) continue;
      auto it = element->find(field);
      if (it != element->end()) {
        out += textOf(*it);
        replaced = true;
      }
    }
    // An unbound set or a missing field leaves the placeholder standing as written, brackets
    // included.
    if (!replaced) out += text.substr(open, close - open + 1);
    pos = close + 1;
  }
  return out;
}

// A text that is only "<set.field>" takes the field's own value, so a set can
// hand an array (a rectangle, say) to the entries it expands.
const json* wholeField(const std::string& text, const Binding& binding) {
  // The search for a second '<' turns down texts such as "<a.x><b.y>", which begin and end like a
  // single placeholder but are two.
  if (text.size() < 3 || text.front() != '<' || text.back() != '>' || text.find('<', 1) != std::string::npos) return nullptr;
  std::string inner = text.substr(1, text.size() - 2);
  size_t dot = inner.find('.');
  if (dot == std::string::npos) return nullptr;
  for (const auto& [name, element] : binding) {
    if (name != inner.substr(0, dot)) continue;
    auto it = element->find(inner.substr(dot + 1));
    // Only arrays and objects are handed over whole. Strings and numbers go back to substitute,
    // which makes text of them.
    if (it != element->end() && (it->is_array() || it->is_object())) return &*it;
  }
  return nullptr;
}

// Rebuilds a JSON value with its strings filled in, at any depth. Object keys are copied
// unchanged, and numbers, booleans and null pass through.
json substituteAll(const json& v, const Binding& binding) {
  if (v.is_string()) {
    if (const json* whole = wholeField(v.get<std::string>(), binding)) return *whole;
    return substitute(v.get<std::string>(), binding);
  }
  if (v.is_array()) {
    json out = json::array();
    for (const auto& e : v) out.push_back(substituteAll(e, binding));
    return out;
  }
  if (v.is_object()) {
    json out = json::object();
    for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = substituteAll(it.value(), binding);
    return out;
  }
  return v;
}

// Walks the sets like nested loops, one set per depth, and emits a copy once each has an element
// bound. Sets of 3 and 2 elements give 6 copies, the last set varying fastest; no sets give one
// copy. The binding holds pointers into the sets, so these must stay unchanged during the walk.
void expandInto(const json& entry, const json& sets, const std::vector<std::string>& names, size_t depth,
                Binding& binding, std::vector<json>& out) {
  if (depth == names.size()) {
    out.push_back(substituteAll(entry, binding));
    return;
  }
  // The result of find is used unchecked, so each name must already be known to exist in sets;
  // parse checks that before calling.
  for (const auto& element : sets.find(names[depth]).value()) {
    binding.emplace_back(names[depth], &element);
    expandInto(entry, sets, names, depth + 1, binding, out);
    binding.pop_back();
  }
}

// Page variants: the iPad page and the two letterbox borders.
void addVariants(const json& e, std::vector<json>& out) {
  auto variants = e.find("variants");
  if (variants == e.end() || !variants->is_array()) return;
  const std::string name = e.find("name")->get<std::string>();
  for (const auto& v : *variants) {
    if (!v.is_string()) continue;
    if (v.get<std::string>() == "ipad") {
      // The iPad page starts as a full copy, keeping the page's art fields, and changes only its
      // name, size and flag.
      json ipad = e;
      ipad.erase("variants");
      ipad["name"] = name + "_ipad";
      ipad["size"] = json::array({960, 720});
      ipad["ipad"] = true;
      out.push_back(std::move(ipad));
    } else if (v.get<std::string>() == "borders") {
      for (const char* side : {"left", "right"}) {
        // A border starts empty instead, so nothing but the colour carries over from the page. A
        // page "menu" gives "menu_left_border" and "menu_right_border".
        json border = json::object();
        border["name"] = name + "_" + side + "_border";
        border["kind"] = "image";
        border["size"] = json::array({88, 640});
        border["art"] = "border";
        border["side"] = side;
        if (auto c = e.find("color"); c != e.end()) border["color"] = *c;
        out.push_back(std::move(border));
      }
    }
  }
}

AssetEntry toEntry(const json& e, const std::string& pattern) {
  AssetEntry a;
  a.name = e.find("name")->get<std::string>();
  a.kind = e.value("kind", std::string("image"));
  a.pattern = pattern;
  a.desc = e;
  if (a.kind == "sheet") {
    auto frame = e.find("frame");
    a.frameWidth = frame == e.end() ? 0 : intAt(*frame, 0);
    a.frameHeight = frame == e.end() ? 0 : intAt(*frame, 1);
    a.frameCount = e.value("frames", 1);
    int cols = std::min(a.frameCount, kSheetColumns);
    // Rounds up to whole rows: 11 frames give (11 + 7) / 8 = 2 rows and 8 columns, so 64 x 64
    // frames make a 512 x 128 picture. With 3 frames the sheet is just 3 columns wide.
    int rows = (a.frameCount + kSheetColumns - 1) / kSheetColumns;
    a.width = a.frameWidth * cols;
    a.height = a.frameHeight * rows;
    auto seq = e.find("sequence");
    // The is_object test comes first because value() throws on anything that is not an object.
    a.sequenceTime = (seq != e.end() && seq->is_object()) ? seq->value("time", 1000) : 1000;
  } else if (auto size = e.find("size"); size != e.end()) {
    a.width = intAt(*size, 0);
    a.height = intAt(*size, 1);
  }
  return a;
}

// Stores the reason if the caller asked for one; error may be null.
bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

}  // namespace

// A kind not named here counts as a picture and gets a .png.
std::vector<std::string> AssetEntry::files() const {
  if (kind == "sheet") return {name + ".xml", name + ".png"};
  if (kind == "sound" || kind == "music") return {name + ".ogg"};
  if (kind == "font") return {name + ".ttf"};
  return {name + ".png"};
}

// Matches character by character, recursing on the rest of both texts. At a '*' it tries every run
// length from zero up, so "a*.tmx" also matches "a.tmx".
bool globMatch(std::string_view glob, std::string_view text) {
  if (glob.empty()) return text.empty();
  if (glob.front() == '*') {
    for (size_t i = 0; i <= text.size(); ++i) {
      if (globMatch(glob.substr(1), text.substr(i))) return true;
      if (i < text.size() && text[i] == '/') break;
    }
    return false;
  }
  return !text.empty() && glob.front() == text.front() && globMatch(glob.substr(1), text.substr(1));
}

std::optional<Manifest> Manifest::load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    fail(error, "cannot open " + path);
    return std::nullopt;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  return parse(buffer.str(), error);
}

std::optional<Manifest> Manifest::parse(std::string_view text, std::string* error) {
  Manifest m;
  // The false turns exceptions off; bad JSON comes back as a discarded value, tested next.
  m.doc_ = json::parse(text, nullptr, false);
  if (m.doc_.is_discarded() || !m.doc_.is_object()) {
    fail(error, "manifest is not a JSON object");
    return std::nullopt;
  }
  // Stands in for a missing "sets" object. It is a named local because sets is a reference that
  // has to stay valid through the whole expansion.
  const json emptyObject = json::object();
  auto setsIt = m.doc_.find("sets");
  const json& sets = setsIt != m.doc_.end() && setsIt->is_object() ? *setsIt : emptyObject;
  auto assetsIt = m.doc_.find("assets");
  if (assetsIt == m.doc_.end() || !assetsIt->is_array()) {
    fail(error, "manifest has no assets list");
    return std::nullopt;
  }
  for (const auto& entry : *assetsIt) {
    auto nameIt = entry.find("name");
    if (!entry.is_object() || nameIt == entry.end() || !nameIt->is_string()) {
      fail(error, "asset without a name: " + entry.dump());
      return std::nullopt;
    }
    const std::string pattern = nameIt->get<std::string>();
    std::vector<std::string> names = placeholderSets(pattern);
    for (const auto& set : names) {
      auto s = sets.find(set);
      // An empty set is refused as well, since it would make the entry expand to nothing without a
      // word.
      if (s == sets.end() || !s->is_array() || s->empty()) {
        fail(error, "asset " + pattern + " names the unknown set <" + set + ">");
        return std::nullopt;
      }
    }
    m.patterns_.push_back(pattern);
    std::vector<json> expanded;
    Binding binding;
    expandInto(entry, sets, names, 0, binding, expanded);
    std::vector<json> withVariants;
    for (const auto& e : expanded) {
      // The plain page drops "variants", but e keeps it, because addVariants reads the list from
      // e.
      json base = e;
      base.erase("variants");
      withVariants.push_back(std::move(base));
      addVariants(e, withVariants);
    }
    for (const auto& e : withVariants) {
      AssetEntry a = toEntry(e, pattern);
      // The map holds file names too, so an asset named "a.png" also clashes with an earlier image
      // "a".
      if (m.byName_.count(a.name)) {
        fail(error, "asset " + a.name + " is listed twice");
        return std::nullopt;
      }
      // Positions are stored rather than pointers, since assets_ moves its elements as it grows.
      size_t index = m.assets_.size();
      m.byName_[a.name] = index;
      for (const auto& f : a.files()) m.byName_[f] = index;
      m.assets_.push_back(std::move(a));
    }
  }
  if (auto authored = m.doc_.find("authored"); authored != m.doc_.end() && authored->is_array()) {
    for (const auto& g : *authored)
      if (g.is_string()) m.authored_.push_back(g.get<std::string>());
  }
  if (auto sounds = m.doc_.find("soundNames"); sounds != m.doc_.end() && sounds->is_object()) {
    // Keys are lowered here to match the lowered lookup in soundFile; the file names they lead to
    // keep their case.
    for (auto it = sounds->begin(); it != sounds->end(); ++it)
      if (it.value().is_string()) m.soundNames_[lower(it.key())] = it.value().get<std::string>();
  }
  return m;
}

// The pointer leads into assets_, so it is valid only as long as this manifest. It is null when
// nothing matches.
const AssetEntry* Manifest::find(std::string_view nameOrFile) const {
  auto it = byName_.find(std::string(nameOrFile));
  return it == byName_.end() ? nullptr : &assets_[it->second];
}

bool Manifest::contains(std::string_view name) const {
  if (find(name)) return true;
  return std::any_of(authored_.begin(), authored_.end(),
                     [&](const std::string& g) { return globMatch(g, name); });
}

// "Jump" becomes the key "jump" and then "audiofx/jump.ogg", unless soundNames_ maps "jump" to
// another file. The path must belong to a sound or music entry of the manifest; authored globs are
// not consulted.
std::optional<std::string> Manifest::soundFile(std::string_view soundName) const {
  std::string key = lower(soundName);
  std::string file = key;
  if (auto it = soundNames_.find(key); it != soundNames_.end()) file = it->second;
  std::string path = "audiofx/" + file + ".ogg";
  const AssetEntry* a = find(path);
  if (!a || (a->kind != "sound" && a->kind != "music")) return std::nullopt;
  return path;
}

bool Manifest::hasSound(std::string_view soundName) const { return soundFile(soundName).has_value(); }

}  // namespace glorp::assets
