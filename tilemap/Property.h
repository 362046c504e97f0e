#pragma once
// A named, decoded value of a level-file element, and the decoding rule every
// attribute and property text goes through.

#include "platform/codec/Value.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace platform {
class Random;
}

namespace tilemap {

using platform::Value;

// Reads text as JSON (null gives nothing); text that is no JSON is read as the
// content of a JSON string (escapes applied); text failing that too stays as it is.
Value decodeText(std::string_view text);
// The full rule: a "seed:<generator>[:<args>]" text is computed by its
// generator (with random; a null random leaves seed texts as texts), anything
// else goes through decodeText.
Value decodeWithSeed(std::string_view text, platform::Random* random);

class Property {
 public:
  // Decodes raw by the full rule when it is a text; any other value is kept.
  static std::shared_ptr<Property> create(std::string name, const Value& raw, platform::Random* random);
  Property(std::string name, Value value) : name(std::move(name)), value(std::move(value)) {}

  const std::string& getName() const { return name; }
  const Value& getValue() const { return value; }
  // Decodes raw again, without the seed rule (a value that is no text is kept).
  void setValue(const Value& raw);

  std::string name;
  Value value;
};

// Where the loader makes the Property records of one map: carved from a few
// large blocks instead of one allocation each. The blocks go when the store
// and every record made from it are gone (level code may keep a record past
// its map). A copy of a store starts empty; a moved store keeps its blocks.
class PropertyStore {
 public:
  PropertyStore() = default;
  PropertyStore(const PropertyStore&) {}
  PropertyStore& operator=(const PropertyStore& other);
  PropertyStore(PropertyStore&& other) noexcept : blocks_(std::exchange(other.blocks_, nullptr)) {}
  PropertyStore& operator=(PropertyStore&& other) noexcept;
  ~PropertyStore();

  std::shared_ptr<Property> make(const std::string& name, Value value);

 private:
  struct Blocks;
  template <class T>
  friend struct StoreAllocator;
  Blocks* blocks_ = nullptr;
};

}  // namespace tilemap
