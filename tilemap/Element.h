#pragma once
// What the six element kinds of a map (map, tile set, tile layer, object
// layer, object, tile) share: a table of named properties, each mirrored as a
// field of the element under its name, and the eight property operations.
// The kinds differ only in when the mirror field follows the table.

#include "tilemap/Property.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tilemap {

struct LoadContext;

namespace detail {
// One name of an element: its property (null when only a field has the
// name) and its field (null when unset). An element keeps one small vector
// of these, so a property costs no node of its own. The name is kept once
// per map, in its LoadContext's names.
//
// A property read from a level file gets no record of its own until one is
// asked for: until then it stands as the shared mark below and its value is
// the field's (which it equals until either changes).
struct Slot {
  const std::string* name;
  std::shared_ptr<Property> property;
  Value field;
};
const Property* propertyMark();
inline bool isMarked(const Slot& slot) { return slot.property.get() == propertyMark(); }
// The property's value: the record's, or for a marked property the field's.
inline const Value& propertyValue(const Slot& slot) { return isMarked(slot) ? slot.field : slot.property->value; }
}  // namespace detail

// An element's properties in name order, read in place: (name, property)
// pairs. Adding or removing a property or field of the element ends it.
class PropertyTable {
 public:
  using Entry = std::pair<const std::string&, const std::shared_ptr<Property>&>;
  class iterator {
   public:
    using value_type = Entry;
    using reference = Entry;
    using difference_type = std::ptrdiff_t;
    using iterator_category = std::forward_iterator_tag;
    iterator() = default;
    iterator(const detail::Slot* at, const detail::Slot* end) : at_(at), end_(end) { skipFields(); }
    Entry operator*() const { return {*at_->name, at_->property}; }
    iterator& operator++() {
      ++at_;
      skipFields();
      return *this;
    }
    iterator operator++(int) {
      iterator was = *this;
      ++*this;
      return was;
    }
    bool operator==(const iterator& other) const { return at_ == other.at_; }

   private:
    void skipFields() {
      while (at_ != end_ && !at_->property) ++at_;
    }
    const detail::Slot* at_ = nullptr;
    const detail::Slot* end_ = nullptr;
  };

  PropertyTable() = default;
  PropertyTable(const detail::Slot* begin, const detail::Slot* end, size_t count)
      : begin_(begin), end_(end), count_(count) {}
  iterator begin() const { return {begin_, end_}; }
  iterator end() const { return {end_, end_}; }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

 private:
  const detail::Slot* begin_ = nullptr;
  const detail::Slot* end_ = nullptr;
  size_t count_ = 0;
};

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
  // setProperty with a text raw value, as read from a level file. A new
  // property gets its record only when one is asked for.
  void setPropertyFromText(std::string_view name, std::string_view text);
  std::shared_ptr<Property> getProperty(std::string_view name) const;
  // The decoded value, or null.
  Value getPropertyValue(std::string_view name) const;
  PropertyTable getProperties() const;
  // Each property's name and value, in name order, read in place: no record
  // is made or handed out. f must not change the element.
  template <class F>
  void forEachPropertyValue(F&& f) const {
    if (!sorted_) sortSlots();
    for (const detail::Slot& slot : slots_)
      if (slot.property) f(*slot.name, detail::propertyValue(slot));
  }
  size_t getPropertyCount() const { return propertyCount_; }
  bool hasProperty(std::string_view name) const;
  // Stores the property under its name (shared, not copied), sets the mirror
  // field to its value and answers it.
  std::shared_ptr<Property> addProperty(std::shared_ptr<Property> property);
  void removeProperty(std::string_view name);
  // Room for count more names, for a reader that knows how many are coming.
  void reserveNames(size_t count) {
    if (slots_.size() + count > slots_.capacity()) slots_.reserve(std::max(slots_.size() + count, 2 * slots_.capacity()));
  }

  // Mirror fields (and fields the loader sets itself): null when unset.
  const Value& field(std::string_view name) const;
  std::optional<double> numberField(std::string_view name) const { return platform::asNumber(field(name)); }
  void setField(std::string_view name, Value v);
  void clearField(std::string_view name);

  LoadContext& context() const { return *ctx_; }

 protected:
  Element(LoadContext& ctx, MirrorRule rule) : ctx_(&ctx), rule_(rule) {}
  // Elements are owned as their own kind, never deleted through this base.
  ~Element() = default;

 private:
  using Index = std::unordered_map<std::string_view, uint32_t>;

  detail::Slot* find(std::string_view name) const;
  // The slot of name, appended (no property, no field) when there is none.
  detail::Slot& slotFor(std::string_view name);
  void erase(detail::Slot& slot);
  void setFieldOf(detail::Slot& slot, Value v);
  // The slot's record, made for a marked property.
  const std::shared_ptr<Property>& recordOf(detail::Slot& slot) const;
  // A marked property gets its record before the field changes on its own.
  void keepPropertyValue(detail::Slot& slot);
  std::shared_ptr<Property> redecode(detail::Slot& slot, const Value& raw);
  void sortSlots() const;
  void indexSlots() const;

  LoadContext* ctx_;
  MirrorRule rule_;
  // Slots are kept in the order they came and put in name order when the
  // table is read in order; a table grown large also gets an index by name.
  mutable bool sorted_ = true;
  uint32_t propertyCount_ = 0;
  mutable std::vector<detail::Slot> slots_;
  mutable std::unique_ptr<Index> index_;
};

}  // namespace tilemap
