/*
 * Moves name and value pairs from XML attributes, property children and JSON config files onto an
 * element. The first two hand their texts to setPropertyFromText; a configFile child instead
 * starts a recursive read, in which a file's references are applied before its own keys. Parsed
 * files are kept in the load context's cache, while the set of visited references lives for one
 * applyConfigFile call.
 */
#include "tilemap/ReadProperties.h"

#include "tilemap/LoadContext.h"

#include "platform/codec/XmlView.h"
#include "platform/system/Paths.h"
#include "platform/system/System.h"

#include <algorithm>
#include <cctype>

namespace tilemap {

// Counts first, so that the table gets its room once, before the first attribute is set.
void readAttributes(Element& element, platform::XmlNode el, size_t moreNames) {
  size_t count = moreNames;
  for ([[maybe_unused]] platform::XmlAttribute a : el.attributes()) ++count;
  element.reserveNames(count);
  for (platform::XmlAttribute a : el.attributes()) element.setPropertyFromText(a.name(), a.value());
}

void readProperties(Element& element, platform::XmlNode properties, bool onlyPropertyChildren) {
  // The table grows geometrically, so it is not sized first: a walk to
  // count the children would cost about as much as reading them.
  for (platform::XmlNode child : properties.children()) {
    if (onlyPropertyChildren && child.name() != "property") continue;
    auto name = child.attribute("name");
    if (!name) continue;
    auto value = child.attribute("value");
    if (*name == "configFile") applyConfigFile(element, value ? Value(std::string(*value)) : Value());
    else if (value) element.setPropertyFromText(*name, *value);
    else element.setProperty(std::string(*name), Value());
  }
}

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is defined for unsigned char values and EOF, so a char above 127 must not
           // reach it as a negative number.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The record of a config file, or null; cached for the load.
const Value& readConfig(LoadContext& ctx, const std::string& reference) {
  static const Value kNothing;
  if (!ctx.system) return kNothing;
  std::filesystem::path root = ctx.system->resourceRoot();
  std::string_view name = reference;
  // "Documents|a.json" gives a.json under the documents directory. With an unknown prefix the bar
  // stays in the name, which is then resolved under the resource root.
  if (auto bar = name.find('|'); bar != std::string_view::npos) {
    std::string_view prefix = name.substr(0, bar);
    if (equalsIgnoringCase(prefix, "documents")) {
      root = ctx.system->documentsDir();
      name.remove_prefix(bar + 1);
    } else if (equalsIgnoringCase(prefix, "resource")) {
      name.remove_prefix(bar + 1);
    }
  }
  auto path = platform::resolveSafe(root, name);
  if (!path) {
    ctx.note("config file refused: " + reference);
    return kNothing;
  }
  auto key = path->string();
  if (auto it = ctx.configCache.find(key); it != ctx.configCache.end()) return it->second;
  Value record;
  if (auto text = platform::readFile(*path, ctx.limits.maxConfigFileBytes)) {
    auto v = platform::parseJson(*text);
    if (v && v->is_object()) record = std::move(*v);
    else ctx.note("config file is no JSON record: " + reference);
  } else {
    ctx.note("config file missing: " + reference);
  }
  // A missing or malformed file is cached too, as null, so it is read and noted once per load.
  return ctx.configCache.emplace(key, std::move(record)).first->second;
}

void applyConfig(Element& element, const Value& text, int nesting, std::set<std::string>& visited) {
  auto& ctx = element.context();
  auto reference = platform::asText(text);
  if (!reference) return;
  if (nesting >= ctx.limits.maxConfigNesting) {
    ctx.note("config files nested too deeply: " + *reference);
    return;
  }
  // Nothing leaves the set during a read, so a reference named by two different files is applied
  // only the first time, cycle or not. Reference texts are compared, before a path is resolved.
  if (!visited.insert(*reference).second) {
    ctx.note("config file read twice (cycle): " + *reference);
    return;
  }
  // Copy: nested reads may add to the cache.
  Value record = readConfig(ctx, *reference);
  if (!record.is_object()) return;
  if (const Value* list = platform::find(record, "configFiles"); list && list->is_array())
    for (const auto& item : *list) applyConfig(element, item, nesting + 1, visited);
  if (const Value* next = platform::find(record, "configFile")) applyConfig(element, *next, nesting + 1, visited);
  // The configFile key is itself set as a property here, after the file it names was applied.
  for (const auto& [key, value] : record.items())
    if (key != "configFiles") element.setProperty(key, value);
}

}  // namespace

void applyConfigFile(Element& element, const Value& text) {
  std::set<std::string> visited;
  applyConfig(element, text, 0, visited);
}

}  // namespace tilemap
