/*
 * Records an earned award in the settings, shows its pop-up and asks the game network to unlock
 * it. The saved setting is also the guard against repeats, so showAchievement tests it first and
 * writes it before the pop-up and the unlock. The scene's achievementBlock tells whether a pop-up
 * is up: while it is set, a new award goes to retryLater, which comes back through the same entry
 * point until the slot is free or the scene's record is gone. Timers end a pop-up, and each first
 * checks that the scene still holds the block it was made for.
 */
#include "level/play/PlayAchievements.h"

#include "app/Achievements.h"
#include "app/GameServices.h"
#include "app/Settings.h"
#include "app/ui/ImageDef.h"
#include "level/play/PlayCommon.h"
#include "level/play/PlayEffects.h"
#include "platform/display/RemoveAndReset.h"
#include "platform/engine/Engine.h"
#include "platform/system/Log.h"

#include <memory>

namespace glorp::level {

namespace {

using platform::DisplayObject;
using platform::Ref;
using platform::TransitionDef;

constexpr const char* kPopupImage = "achievements/achievement_popup.png";
constexpr const char* kPopupIcon = "achievements/icon_stars.png";
constexpr double kBlockWidth = 360, kBlockHeight = 75;
constexpr double kIconWidth = 51, kIconHeight = 48;
constexpr double kTextWidth = 278;
constexpr double kTextSize = 34;

bool isEarned(GameServices& services, const std::string& id) {
  return platform::truthy(services.settings().retrieve(achievementKey(id)));
}

// The setting, saved at once.
void record(GameServices& services, const std::string& id, bool withPopup) {
  SettingsStore& settings = services.settings();
  settings.store(achievementKey(id), platform::Value(true));
  settings.save();
  platform::log("level", std::string("achievement ") + id + " earned" + (withPopup ? "" : " (level left: no pop-up)"));
  services.engine().trace("achievement " + id);
}

// The network's copy, when the player is signed in.
void unlock(GameServices& services, const std::string& id) {
  if (services.achievements().isLoggedIntoGameCenter())
    services.gameNetwork().unlockAchievement({.identifier = achievementIdentifier(id), .showsCompletionBanner = true});
}

// The scene is still on screen: its pause button exists and there is a
// view to show the pop-up in.
bool sceneShown(const LevelScene& level) { return level.pauseButton && level.sceneView; }

// The pop-up is still the one these parts make up.
bool stillShown(const LevelScene& level, const Ref<DisplayObject>& block) {
  // Compares the block itself, so a timer left from one pop-up does not touch a later one. The
  // null test rejects an empty block before the comparison.
  return block && level.achievementBlock == block;
}

void slide(LevelScene& level, const Ref<DisplayObject>& part, double y) {
  level.engine.runtime().addTransition(part, TransitionDef{.time = kAchievementSlideMs, .y = y, .owner = level.owner});
}

void removePopup(LevelScene& level) {
  platform::removeAndReset(level.achievementBlock, level.achievementIcon, level.achievementText);
}

void showPopup(LevelScene& level, const std::string& name) {
  platform::Group* view = level.sceneView.get();
  rules::Vec2 origin = play::screenOrigin(level);
  // The visible screen's bottom-right corner.
  const double right = level.screenWidth + origin.x;
  const double bottom = level.screenHeight + origin.y;

  // On a 1024 by 768 screen with origin (0, 0) the block starts at (664, 768), just below the
  // edge, and slides to y 693, where its 75 px reach exactly to the bottom.
  auto block = ui::topLeftImage({.file = kPopupImage,
                                 .left = right - 360,
                                 .top = bottom,
                                 .width = kBlockWidth,
                                 .height = kBlockHeight,
                                 .name = "achievementBlock"});
  auto icon = ui::topLeftImage({.file = kPopupIcon,
                                .left = right - 340,
                                .top = bottom + 20,
                                .width = kIconWidth,
                                .height = kIconHeight,
                                .name = "achievementIcon"});
  auto text = platform::TextObject::create(name, level.fontName, kTextSize, kTextWidth);
  text->name = "achievementText";
  text->color = {1, 1, 1, 1};
  text->setReferencePoint(platform::RefPoint::TopLeft);
  // Placed while the reference is still top-left, so these numbers give the left edge and the top.
  // The wrap width of 278 px ends 2 px short of the right edge.
  text->setPosition(right - 280, bottom + 30);
  // The text slides by its vertical centre.
  text->setReferencePoint(platform::RefPoint::CenterLeft);

  level.achievementBlock = view->insert(block);
  level.achievementIcon = view->insert(icon);
  level.achievementText = view->insert(text);
  Ref<DisplayObject> b = level.achievementBlock, i = level.achievementIcon, t = level.achievementText;

  playLevelSound(level, "achievement_reached");

  slide(level, b, bottom - 75);
  slide(level, i, bottom - 60);
  slide(level, t, bottom - 30);

  platform::Runtime& runtime = level.engine.runtime();
  LevelScene* lp = &level;
  runtime.addTimer(
      kAchievementToFrontMs,
      [lp, b, i, t] {
        if (!stillShown(*lp, b)) return;
        // The block is lifted first and the text last, which keeps the icon and the text above the
        // block.
        for (const Ref<DisplayObject>* part : {&b, &i, &t}) play::toFront(part->get());
      },
      1, level.owner);
  // The slide out takes 500 ms from here, so it ends at 3500 ms, when the last timer removes the
  // parts.
  runtime.addTimer(
      kAchievementSlideOutMs,
      [lp, b, i, t, bottom] {
        if (!stillShown(*lp, b)) return;
        slide(*lp, b, bottom);
        slide(*lp, i, bottom + 20);
        slide(*lp, t, bottom + 30);
      },
      1, level.owner);
  runtime.addTimer(
      kAchievementGoneMs,
      [lp, b] {
        // Emptying achievementBlock is what lets a waiting award through on its next try.
        if (stillShown(*lp, b)) removePopup(*lp);
      },
      1, level.owner);
}

// A try again in a second. The timer belongs to the services, not the visit,
// so an award is not lost when the scene goes away before its turn.
void retryLater(LevelScene& level, GameServices& services, const std::string& id) {
  // The timer can fire after the level record is gone, so it captures a weak handle to the visit
  // and no reference to the level.
  std::weak_ptr<LevelScene*> visit = level.alive;
  GameServices* sp = &services;
  services.engine().runtime().addTimer(
      kAchievementRetryMs,
      [visit, sp, id] {
        if (auto alive = visit.lock()) {
          // The whole test runs again. An award that met a pop-up 200 ms after its start tries at
          // 1200, 2200 and 3200 ms, finds the block still set each time, and gets through at 4200.
          showAchievement(**alive, id);
        } else if (!isEarned(*sp, id)) {
          record(*sp, id, false);
          unlock(*sp, id);
        }
      },
      1, services.owner());
}

}  // namespace

std::string achievementName(const std::string& id) {
  for (const Achievement& a : achievementCatalogue())
    if (a.id == id) return a.name;
  return "";
}

void showAchievement(LevelScene& level, const std::string& id) {
  GameServices& services = level.services;
  if (isEarned(services, id)) return;
  // A waiting award is not saved yet, so the same id can be queued twice; the later try then finds
  // it earned and stops.
  if (level.achievementBlock) {
    retryLater(level, services, id);
    return;
  }
  // Read once, so that the log text in record and the choice to show the pop-up agree.
  const bool shown = sceneShown(level);
  record(services, id, shown);
  if (shown) showPopup(level, achievementName(id));
  unlock(services, id);
}

}  // namespace glorp::level
