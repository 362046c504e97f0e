#include "tilemap/Element.h"

#include "tilemap/LoadContext.h"
#include "tilemap/PropertyReads.h"

namespace tilemap {

namespace {
const PropertyTable kNoProperties;
const Value kNothing;
const Value kNoFields = Value::object();
}  // namespace

Element::Data& Element::data() {
  if (!data_) data_ = std::make_unique<Data>();
  return *data_;
}

std::shared_ptr<Property> Element::setProperty(const std::string& name, const Value& raw) {
  if (auto existing = getProperty(name)) {
    existing->setValue(raw);
    if (rule_ != MirrorRule::Fixed) setField(name, existing->value);
    return existing;
  }
  return addProperty(Property::create(name, raw, ctx_->random));
}

std::shared_ptr<Property> Element::setPropertyFromText(std::string_view name, std::string_view text) {
  notePropertyRead(name);
  // One look-up in the table, for the common case of a new property.
  auto [it, added] = data().props.try_emplace(std::string(name));
  if (!added) return setProperty(it->first, Value(std::string(text)));
  it->second = std::make_shared<Property>(it->first, decodeWithSeed(text, ctx_->random));
  setField(it->first, it->second->value);
  return it->second;
}

std::shared_ptr<Property> Element::getProperty(std::string_view name) const {
  notePropertyRead(name);
  if (!data_) return nullptr;
  auto it = data_->props.find(name);
  return it == data_->props.end() ? nullptr : it->second;
}

Value Element::getPropertyValue(std::string_view name) const {
  auto p = getProperty(name);
  return p ? p->value : Value();
}

const PropertyTable& Element::getProperties() const { return data_ ? data_->props : kNoProperties; }

size_t Element::getPropertyCount() const { return data_ ? data_->props.size() : 0; }

bool Element::hasProperty(std::string_view name) const { return getProperty(name) != nullptr; }

std::shared_ptr<Property> Element::addProperty(std::shared_ptr<Property> property) {
  if (!property) return nullptr;
  setField(property->name, property->value);
  data().props[property->name] = property;
  return property;
}

void Element::removeProperty(std::string_view name) {
  if (!data_) return;
  auto it = data_->props.find(name);
  if (it == data_->props.end()) return;
  data_->props.erase(it);
  if (rule_ == MirrorRule::Map) clearField(name);
}

const Value& Element::field(std::string_view name) const {
  notePropertyRead(name);
  if (!data_) return kNothing;
  const Value* v = platform::find(data_->fields, name);
  return v ? *v : kNothing;
}

void Element::setField(const std::string& name, Value v) {
  if (v.is_null()) {
    clearField(name);
    return;
  }
  data().fields[name] = std::move(v);
}

void Element::clearField(std::string_view name) {
  if (!data_) return;
  auto it = data_->fields.find(name);
  if (it != data_->fields.end()) data_->fields.erase(it);
}

const Value& Element::fields() const { return data_ ? data_->fields : kNoFields; }

}  // namespace tilemap
