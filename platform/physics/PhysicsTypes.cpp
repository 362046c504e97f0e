/*
 * Maps body types and draw modes to their names and back; naming falls through to "dynamic" and
 * "normal" for a value outside the other cases, while parsing answers nothing for an unknown name,
 * so a misspelt word does not turn into a default.
 */
#include "platform/physics/PhysicsTypes.h"

namespace platform {

const char* bodyTypeName(BodyType t) {
  switch (t) {
    case BodyType::Static: return "static";
    case BodyType::Kinematic: return "kinematic";
    case BodyType::Dynamic: break;
  }
  return "dynamic";
}

std::optional<BodyType> parseBodyType(std::string_view name) {
  if (name == "static") return BodyType::Static;
  if (name == "dynamic") return BodyType::Dynamic;
  if (name == "kinematic") return BodyType::Kinematic;
  return std::nullopt;
}

const char* drawModeName(DrawMode m) {
  switch (m) {
    case DrawMode::Hybrid: return "hybrid";
    case DrawMode::Debug: return "debug";
    case DrawMode::Normal: break;
  }
  return "normal";
}

std::optional<DrawMode> parseDrawMode(std::string_view name) {
  if (name == "normal") return DrawMode::Normal;
  if (name == "hybrid") return DrawMode::Hybrid;
  if (name == "debug") return DrawMode::Debug;
  return std::nullopt;
}

}  // namespace platform
