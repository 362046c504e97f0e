#pragma once
// Small readers and writers that every part of the level uses: the clock,
// the creature, the map's view and scale, the start points, the armed
// powerups, the preview state of texts and tiles, the creature's body and
// the button helpers. The HUD's show and hide are LevelCore.h's; sounds that
// follow the level's sound switch are PlayEffects.h's (playLevelSound).

#include <optional>
#include <string>
#include <string_view>

#include "app/ui/Button.h"
#include "level/record/LevelScene.h"
#include "level/rules/Vec2.h"
#include "platform/display/Display.h"
#include "platform/physics/Body.h"

namespace glorp::level::play {

// The game clock (ms).
platform::TimeMs now(const LevelScene& level);

// The creature's record and display while it exists (not removed), or null.
GameObject* creature(const LevelScene& level);
platform::DisplayObject* creatureDisplay(const LevelScene& level);
// Its position in map px ((0, 0) without one).
rules::Vec2 creaturePosition(const LevelScene& level);
// Its body (empty without one).
platform::Body creatureBody(const LevelScene& level);

// The map's view: the screen position of map point (0, 0), and its scale.
rules::Vec2 viewPosition(const LevelScene& level);
double mapScale(const LevelScene& level);
// The letterbox origin (0, or negative).
rules::Vec2 screenOrigin(const LevelScene& level);
// The first start point's map position ((0, 0) without one).
rules::Vec2 firstStartPoint(const LevelScene& level);
// The map point of start slot i.
std::optional<rules::Vec2> startPoint(const LevelScene& level, size_t slot);

// A map property is set (present and not false).
bool mapFlag(const LevelScene& level, std::string_view name);

// Alpha of a control, when it exists.
void setAlpha(const platform::Ref<platform::DisplayObject>& object, double alpha);
template <class T>
void setAlpha(const platform::Ref<T>& object, double alpha) {
  if (auto* o = object.get()) o->setAlpha(alpha);
}
// Brings an object to the front of its group.
void toFront(platform::DisplayObject* object);

// The powerup armed for the next toss.
bool armed(const LevelScene& level, std::string_view powerup);
void setArmed(LevelScene& level, std::string_view powerup, bool on);

// The preview state of the level: while a toss is readied and aimed every
// Text shows its previewText, showInPreviewOnly objects are shown and the
// "onPreviewOnly" tiles too; while a creature is held, Texts show their
// flingText and those objects and tiles hide. In flight Texts show their
// guideText (nothing else changes).
enum class TextMode { Preview, Fling, Guide };
void setPreviewState(LevelScene& level, TextMode mode);

// The creature's body on its sprite: the level's density, bounce and
// friction, the polygon playerShape, never sleeping, a bullet.
platform::Body makeCreatureBody(LevelScene& level, platform::DisplayObject& sprite);

// A noPanIfMoving object within reach of the creature still moves (right or
// down); removed entries are dropped on the way, the scan stops at the first.
bool nearbyObjectMoves(LevelScene& level, rules::Vec2 creature);

// The group above gameGroup that holds the button widgets (the scene's view).
platform::Group* buttonLayer(LevelScene& level);
// A button handler that calls fn on "release" only.
ui::ButtonHandler onRelease(LevelScene& level, void (*fn)(LevelScene&));

}  // namespace glorp::level::play
