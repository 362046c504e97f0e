#pragma once
// What play keeps for one visit beside the level scene record's own fields:
// the pause menu and help overlay while they are up, the flight spans of
// the achievements, the aura frames, the pan samples, the leaving mark and
// the finger that holds the creature. Lives in the record (LevelScene::play) and goes with it.

#include <optional>
#include <vector>

#include "level/rules/FlightTime.h"
#include "platform/display/Display.h"
#include "platform/runtime/Runtime.h"

namespace glorp::ui {
class Button;
}

namespace glorp::level {

struct PlayState {
  // --- The pause menu (back to front) while it is up, with its two toggles.
  std::vector<platform::Ref<platform::DisplayObject>> pauseMenu{};
  platform::Ref<ui::Button> musicButton{}, soundButton{};
  // The help overlay's closing button while the help picture is up.
  platform::Ref<ui::Button> helpCloseButton{};

  // --- Spans of flight time (achievementCounters' floatStartTime and
  // noTouchStartTime): each remembers the paused time of the flight at its
  // start, so only pauses inside the span are left out.
  std::optional<rules::FlightSpan> floatSpan{};
  std::optional<rules::FlightSpan> noTouchSpan{};

  // Set by the first control of the visit that asks to leave: later controls
  // neither set flags nor leave.
  bool leaving = false;

  // framesLeft of each aura in playerAuras (same index).
  std::vector<int> auraFramesLeft{};

  // --- The finger that picked the creature up: only it drags and flicks.
  std::optional<int> holdingTouch{};
  // A pan's earlier and later samples are held (coordinateTos startX/startY
  // and x/y while aiming).
  bool panEarlier = false;
  bool panLater = false;
};

}  // namespace glorp::level
