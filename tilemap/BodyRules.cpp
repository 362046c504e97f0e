/*
 * Turns an element's loosely typed values into the settings of a physics body. filterRecord
 * gathers separate filter properties into one record, the kind of record filterFrom later reads.
 * bodyDefOf builds the definition from which a body can be made, and applyBodyFlags works on a
 * body that already exists. Values that are absent leave the defaults alone, and several kinds of
 * unusable value are logged as well. No state is kept between calls.
 */
#include "tilemap/BodyRules.h"

#include "tilemap/DisplayRules.h"
#include "platform/system/Log.h"

#include <cmath>

namespace tilemap {

namespace {

// filterFrom looks the members up by these same names, so a change here has to be made there too.
constexpr const char* kFilterNames[] = {"categoryBits", "maskBits", "groupIndex"};

// A filter member as 16 bits, when it is a whole number that fits.
std::optional<uint16_t> bits(const Value& record, const char* name) {
  const Value* v = platform::find(record, name);
  if (!v) return std::nullopt;
  auto n = platform::asNumber(*v);
  // The range joins the signed and unsigned 16-bit ranges, so both -1 and 65535 are accepted as
  // ways to write all bits set.
  if (!n || *n != std::floor(*n) || *n < -32768 || *n > 65535) {
    platform::log("Zarn-Banana", std::string("filter ") + name + " " + platform::toDisplayText(*v) +
                                     " is not a whole number from -32768 to 65535; the default is kept");
    return std::nullopt;
  }
  // Goes through a signed 32-bit integer because converting a negative double straight to an
  // unsigned type is undefined. This way -1 becomes 65535.
  return static_cast<uint16_t>(static_cast<int32_t>(*n));
}

}  // namespace

std::optional<Value> filterRecord(const Element& element) {
  bool any = false;
  Value record = Value::object();
  for (const char* name : kFilterNames) {
    if (!element.hasProperty(name)) continue;
    // Set before the null test, so a property that is present but null still yields a record,
    // possibly an empty one, and not nothing.
    any = true;
    const Value& v = element.field(name);
    if (!v.is_null()) record[name] = v;
  }
  if (!any) return std::nullopt;
  return record;
}

platform::Filter filterFrom(const Value& record) {
  platform::Filter f;
  if (!record.is_object()) return f;
  if (auto b = bits(record, "categoryBits")) f.categoryBits = *b;
  if (auto b = bits(record, "maskBits")) f.maskBits = *b;
  // Reads the same 16 bits as signed again: -2 comes back as -2, and 65535 becomes -1.
  if (auto b = bits(record, "groupIndex")) f.groupIndex = static_cast<int16_t>(*b);
  return f;
}

std::optional<bool> flagValue(const Value& v) {
  Value read = lenientBool(v);
  if (read.is_null()) return std::nullopt;
  if (read.is_boolean()) return read.get<bool>();
  return true;
}

platform::BodyDef bodyDefOf(const Element& element) {
  platform::BodyDef def;
  if (auto n = element.numberField("density")) def.density = *n;
  if (auto n = element.numberField("friction")) def.friction = *n;
  if (auto n = element.numberField("bounce")) def.bounce = *n;
  // A radius wins: when there is one, the shape is not looked at.
  if (auto r = element.numberField("radius")) {
    def.shapes.push_back(platform::ShapeDef::circle(*r));
  } else if (const Value& shape = element.field("shape"); shape.is_array()) {
    std::vector<platform::Point> points;
    bool numbers = true;
    // One entry that is not a number rejects the whole list, so no outline is built from half of
    // it.
    for (const auto& v : shape) numbers = numbers && v.is_number();
    if (numbers) {
      // Takes the numbers in pairs and drops an odd one at the end: five numbers give two points.
      // Writing i + 1 < size also keeps an empty list from wrapping below zero.
      for (size_t i = 0; i + 1 < shape.size(); i += 2)
        points.push_back({shape[i].get<double>(), shape[i + 1].get<double>()});
    }
    if (!points.empty()) {
      def.shapes.push_back(platform::ShapeDef::polygon(std::move(points)));
    } else {
      platform::log("Zarn-Banana", std::string("shape ") + platform::toDisplayText(shape) +
                                       " holds no x, y numbers; the body takes its display object's box");
    }
  }
  if (const Value& filter = element.field("filter"); filter.is_object()) def.filter = filterFrom(filter);
  // A definition needs a definite answer, so an absent flag becomes false here.
  def.isSensor = flagValue(element.field("isSensor")).value_or(false);
  return def;
}

void applyBodyFlags(const platform::Body& body, const Element& element) {
  if (auto b = flagValue(element.field("isAwake"))) body.setAwake(*b);
  // Whatever the element says, the body ends up taking part in the world.
  body.setActive(true);
  if (auto b = flagValue(element.field("isBullet"))) body.setBullet(*b);
  if (auto b = flagValue(element.field("isSleepingAllowed"))) body.setSleepingAllowed(*b);
  if (auto b = flagValue(element.field("isFixedRotation"))) body.setFixedRotation(*b);
  if (auto n = element.numberField("angularVelocity")) body.setAngularVelocity(*n);
  if (auto n = element.numberField("linearDamping")) body.setLinearDamping(*n);
  if (auto n = element.numberField("angularDamping")) body.setAngularDamping(*n);
  // An absent type is passed over silently; one that is not text or not a known name is logged.
  if (const Value& type = element.field("bodyType"); !type.is_null()) {
    auto text = platform::asText(type);
    auto parsed = text ? platform::parseBodyType(*text) : std::nullopt;
    if (parsed) {
      body.setType(*parsed);
    } else {
      platform::log("Zarn-Banana", std::string("bodyType ") + platform::toDisplayText(type) +
                                       " is none of static, dynamic, kinematic; the body keeps its type");
    }
  }
  // Unlike in bodyDefOf, an absent flag does not mean false here: the body keeps the sensor
  // setting it has.
  if (auto b = flagValue(element.field("isSensor"))) body.setSensor(*b);
}

bool isBodyParameter(std::string_view name) {
  // Names are compared exactly, including upper and lower case.
  static constexpr std::string_view kSkipped[] = {
      "isAwake",        "isBodyActive",   "isBullet", "isSleepingAllowed", "isFixedRotation",
      "angularVelocity", "linearDamping", "angularDamping", "bodyType", "friction",
      "bounce",         "density",        "points"};
  for (auto s : kSkipped)
    if (s == name) return true;
  return false;
}

}  // namespace tilemap
