/*
 * Stores an element's properties and fields in one vector of slots, each holding a property, a
 * field or both. Text from a level file only marks its slot and leaves the value in the field;
 * recordOf or keepPropertyValue makes the record later. Lookups go through find or slotFor, which
 * use the index once there is one, and sorting waits for an ordered read. Appending, erasing or
 * sorting can move slots, so a slot reference must not be used after any of these.
 */
#include "tilemap/Element.h"

#include "tilemap/LoadContext.h"
#include "tilemap/PropertyReads.h"

#include <algorithm>

namespace tilemap {

namespace {
// field() answers by reference, so an unset name needs a null value that outlives the call.
const Value kNothing;
// Up to this many names a table is searched in turn; beyond, through its index.
constexpr size_t kSearchedInTurn = 24;

// Marked slots are told by this object's address alone. Handles to it are not null, so a marked
// slot passes each test for having a property.
Property kMark("", Value());

// The mark held without a count: copying and dropping it costs nothing.
std::shared_ptr<Property> markHandle() { return std::shared_ptr<Property>(std::shared_ptr<Property>(), &kMark); }
}  // namespace

const Property* detail::propertyMark() { return &kMark; }

detail::Slot* Element::find(std::string_view name) const {
  if (index_) {
    auto it = index_->find(name);
    return it == index_->end() ? nullptr : &slots_[it->second];
  }
  for (detail::Slot& slot : slots_)
    if (slot.name->size() == name.size() && std::string_view(*slot.name) == name) return &slot;
  return nullptr;
}

detail::Slot& Element::slotFor(std::string_view name) {
  // Every slot's name is kept in the same pool, so the name kept is found by address.
  const std::string* kept = ctx_->names.keep(name);
  if (index_) {
    if (detail::Slot* slot = find(name)) return *slot;
  } else {
    for (detail::Slot& slot : slots_)
      if (slot.name == kept) return slot;
  }
  // Compared before the append, while back() is still the previous name: "a", "c" stays sorted,
  // and a following "b" clears the flag.
  if (sorted_ && !slots_.empty() && *slots_.back().name > *kept) sorted_ = false;
  detail::Slot& slot = slots_.emplace_back(detail::Slot{kept, nullptr, Value()});
  // The index is first built at the 25th name, and that pass takes in the slot just appended.
  if (index_) index_->emplace(*slot.name, static_cast<uint32_t>(slots_.size() - 1));
  else if (slots_.size() > kSearchedInTurn) indexSlots();
  return slot;
}

void Element::erase(detail::Slot& slot) {
  // The last slot takes its place: the order is put right when next read.
  const size_t at = static_cast<size_t>(&slot - slots_.data());
  // This must come before the move below, which overwrites the slot's name.
  if (index_) index_->erase(*slot.name);
  if (at + 1 != slots_.size()) {
    // Erasing slot 1 of 4 moves slot 3 into its place, and the index is then pointed at 1. The
    // last slot itself is just popped, which keeps the order.
    slot = std::move(slots_.back());
    sorted_ = false;
    if (index_) (*index_)[*slot.name] = static_cast<uint32_t>(at);
  }
  slots_.pop_back();
}

const std::shared_ptr<Property>& Element::recordOf(detail::Slot& slot) const {
  if (detail::isMarked(slot)) slot.property = ctx_->properties.make(*slot.name, slot.field);
  return slot.property;
}

void Element::keepPropertyValue(detail::Slot& slot) {
  // The field is about to be replaced, so the record may take its value.
  if (detail::isMarked(slot)) slot.property = ctx_->properties.make(*slot.name, std::move(slot.field));
}

void Element::setFieldOf(detail::Slot& slot, Value v) {
  keepPropertyValue(slot);
  slot.field = std::move(v);
  // A slot with neither field nor property has no use; the reference is dead after this.
  if (slot.field.is_null() && !slot.property) erase(slot);
}

std::shared_ptr<Property> Element::redecode(detail::Slot& slot, const Value& raw) {
  // The record has to exist before the new value is set: under Fixed the field keeps the old
  // value, so the two part here. Holders of the record see the change, as it is updated in place.
  const std::shared_ptr<Property>& property = recordOf(slot);
  property->setValue(raw);
  if (rule_ != MirrorRule::Fixed) slot.field = property->value;
  return property;
}

void Element::sortSlots() const {
  std::sort(slots_.begin(), slots_.end(),
            [](const detail::Slot& a, const detail::Slot& b) { return *a.name < *b.name; });
  sorted_ = true;
  // Sorting changes positions, which are what the index stores.
  if (index_) indexSlots();
}

void Element::indexSlots() const {
  if (!index_) index_ = std::make_unique<Index>();
  index_->clear();
  index_->reserve(slots_.size());
  // The keys are views of the pooled names, so they stay valid when the slots move.
  for (size_t i = 0; i < slots_.size(); ++i) index_->emplace(*slots_[i].name, static_cast<uint32_t>(i));
}

std::shared_ptr<Property> Element::setProperty(const std::string& name, const Value& raw) {
  notePropertyRead(name);
  // A name that has only a field counts as new and gets its property through addProperty, in the
  // same slot.
  if (detail::Slot* slot = find(name); slot && slot->property) return redecode(*slot, raw);
  return addProperty(Property::create(name, raw, ctx_->random));
}

void Element::setPropertyFromText(std::string_view name, std::string_view text) {
  notePropertyRead(name);
  detail::Slot& slot = slotFor(name);
  if (slot.property) {
    redecode(slot, Value(std::string(text)));
    return;
  }
  slot.property = markHandle();
  ++propertyCount_;
  slot.field = decodeWithSeed(text, ctx_->random);
}

std::shared_ptr<Property> Element::getProperty(std::string_view name) const {
  notePropertyRead(name);
  detail::Slot* slot = find(name);
  return slot ? recordOf(*slot) : nullptr;
}

Value Element::getPropertyValue(std::string_view name) const {
  notePropertyRead(name);
  const detail::Slot* slot = find(name);
  // Reads a marked value straight from the field, without making a record.
  return slot && slot->property ? detail::propertyValue(*slot) : Value();
}

PropertyTable Element::getProperties() const {
  if (!sorted_) sortSlots();
  // The table hands out the records themselves.
  for (detail::Slot& slot : slots_) recordOf(slot);
  return {slots_.data(), slots_.data() + slots_.size(), propertyCount_};
}

bool Element::hasProperty(std::string_view name) const {
  notePropertyRead(name);
  const detail::Slot* slot = find(name);
  return slot && slot->property;
}

std::shared_ptr<Property> Element::addProperty(std::shared_ptr<Property> property) {
  if (!property) return nullptr;
  detail::Slot& slot = slotFor(property->name);
  // Tested before the property is stored, so replacing one does not count it twice.
  if (!slot.property) ++propertyCount_;
  slot.property = property;
  slot.field = property->value;
  return property;
}

void Element::removeProperty(std::string_view name) {
  detail::Slot* slot = find(name);
  if (!slot || !slot->property) return;
  slot->property.reset();
  --propertyCount_;
  // Under the other rules the value stays behind as a plain field, and the slot with it.
  if (rule_ == MirrorRule::Map) slot->field = nullptr;
  if (slot->field.is_null()) erase(*slot);
}

const Value& Element::field(std::string_view name) const {
  notePropertyRead(name);
  detail::Slot* slot = find(name);
  return slot ? slot->field : kNothing;
}

void Element::setField(std::string_view name, Value v) {
  // Null means unset, so no slot is made for it.
  if (v.is_null()) {
    clearField(name);
    return;
  }
  detail::Slot& slot = slotFor(name);
  // If a marked property is 5 and its field is set to 9, the record made here keeps the 5.
  keepPropertyValue(slot);
  slot.field = std::move(v);
}

void Element::clearField(std::string_view name) {
  if (detail::Slot* slot = find(name)) setFieldOf(*slot, Value());
}

}  // namespace tilemap
