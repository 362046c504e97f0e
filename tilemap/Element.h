#pragma once
// What the six element kinds of a map (map, tile set, tile layer, object
// layer, object, tile) share: a table of named properties, each mirrored as a
// field of the element under its name, and the eight property operations.
// The kinds differ only in when the mirror field follows the table.

#include "tilemap/Property.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tilemap {

struct LoadContext;

using PropertyTable = std::map<std::string, std::shared_ptr<Property>, std::less<>>;

enum class MirrorRule {
  Map,    // the field follows setProperty and is cleared by removeProperty
  Tile,   // the field follows setProperty and stays on removeProperty
  Fixed,  // the field keeps the value it got when the property was added
};

class Element {
 public:
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;
  Element(Element&&) = default;
  Element& operator=(Element&&) = default;

  // Re-decodes an existing property from raw (no seed rule), or makes a new
  // one (full rule) and adds it. The mirror field follows by the kind's rule.
  std::shared_ptr<Property> setProperty(const std::string& name, const Value& raw);
  // setProperty with a text raw value, as read from a level file.
  std::shared_ptr<Property> setPropertyFromText(std::string_view name, std::string_view text);
  std::shared_ptr<Property> getProperty(std::string_view name) const;
  // The decoded value, or null.
  Value getPropertyValue(std::string_view name) const;
  const PropertyTable& getProperties() const;
  size_t getPropertyCount() const;
  bool hasProperty(std::string_view name) const;
  // Stores the property under its name (shared, not copied), sets the mirror
  // field to its value and answers it.
  std::shared_ptr<Property> addProperty(std::shared_ptr<Property> property);
  void removeProperty(std::string_view name);

  // Mirror fields (and fields the loader sets itself): null when unset.
  const Value& field(std::string_view name) const;
  std::optional<double> numberField(std::string_view name) const { return platform::asNumber(field(name)); }
  void setField(const std::string& name, Value v);
  void clearField(std::string_view name);
  // Every field, as a record.
  const Value& fields() const;

  LoadContext& context() const { return *ctx_; }

 protected:
  Element(LoadContext& ctx, MirrorRule rule) : ctx_(&ctx), rule_(rule) {}
  // Elements are owned as their own kind, never deleted through this base.
  ~Element() = default;

 private:
  struct Data {
    PropertyTable props;
    Value fields = Value::object();
  };
  Data& data();
  LoadContext* ctx_;
  MirrorRule rule_;
  // Made on the first write, so a bare tile costs no table.
  std::unique_ptr<Data> data_;
};

}  // namespace tilemap
