#pragma once
// A game zone: an invisible rectangle made from a ForceZone, EndZone,
// ButtonZone or AIZone map object, with the fields of its kind. Its body
// (none for a ButtonZone) lies in map coordinates like every other body.

#include <optional>
#include <string>
#include <variant>

#include "level/record/GameObject.h"
#include "level/record/RecordPool.h"
#include "platform/display/Display.h"
#include "platform/physics/Body.h"

namespace glorp::level {

struct GameZone;
using GameZoneId = Handle<GameZone>;

struct GameZone {
  GameZoneId id{};

  // --- Display and body. The display is set once, when the record is made
  // (bodies keep their record on their tag: LevelScene::recordsFor).
  platform::Ref<platform::RectShape> display{};
  platform::Body body{};
  bool wasRemoved = false;
  // The map object's rectangle (top-left corner, size) in map px; the
  // zone's position text is its top-left corner.
  double x = 0, y = 0, width = 0, height = 0;

  // --- ForceZone.
  std::optional<double> forceAmount{};  // marks a force zone
  std::optional<double> forceAngle{};   // degrees
  bool anyVAngle = false;
  std::optional<double> vAngleCW{}, vAngleCCW{};

  // --- EndZone.
  bool isEndZone = false;
  bool isPoison = false;

  // --- ButtonZone.
  bool isButtonZone = false;
  bool removeOnButton = false;

  // --- AIZone: the commands, each absent unless given.
  bool isAIZone = false;
  std::optional<double> walkSpeed{}, upSpeed{}, downSpeed{}, jumpForce{};
  bool doReverse = false;

  // --- Named ForceZone, EndZone, ButtonZone.
  std::optional<std::string> zoneName{};
  bool isInactive = false;
  std::optional<std::string> enterSound{};
  std::optional<std::string> exitSound{};
};

// An entry of `buttonZones`: a zone or a game object that carries a zone
// name a Button can act on.
using ButtonTarget = std::variant<GameZoneId, GameObjectId>;

}  // namespace glorp::level
