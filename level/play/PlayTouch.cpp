/*
 * Turns each touch into an action that depends on the level's phase: closing the tutorial, panning
 * the map, dragging the creature, launching it or tapping for a boost. onScreenTouch picks the
 * handler; while aiming, aimingTouch tracks up to two fingers and hands over to pickUp when one
 * covers a start point. From then on followFinger records samples of the holding finger, and
 * release judges them as a flick that either launches the creature or puts it back. Pan, glide and
 * drag share the fields of coordinateTos, so the flags panEarlier and panLater tell whether those
 * fields hold pan samples.
 */
#include "level/play/PlayTouch.h"

#include "app/ui/Button.h"
#include "level/build/Factories.h"
#include "level/build/Sprites.h"
#include "level/play/PlayAbilities.h"
#include "level/play/PlayCommon.h"
#include "level/play/PlayEffects.h"
#include "level/record/LevelCore.h"
#include "level/record/LevelScene.h"
#include "level/rules/Abilities.h"
#include "level/rules/Flick.h"
#include "level/rules/Pan.h"
#include "level/rules/Phases.h"
#include "platform/display/RemoveAndReset.h"
#include "platform/engine/Engine.h"
#include "tilemap/Map.h"
#include "tilemap/MapView.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace glorp::level {

namespace {

using platform::TouchPhase;
using rules::Vec2;

bool isEnd(const platform::TouchEvent& e) {
  return e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled;
}

Vec2 pointOf(const platform::TouchEvent& e) { return {e.x, e.y}; }

// flingCoordinates is a flat list of x, y, time triples. The loop takes whole triples only: 7
// stored numbers give two samples and the last number is ignored.
std::vector<rules::FlingSample> flingSamples(const LevelScene& level) {
  std::vector<rules::FlingSample> out;
  const auto& f = level.flingCoordinates;
  for (size_t i = 0; i + 3 <= f.size(); i += 3) out.push_back({f[i], f[i + 1], f[i + 2]});
  return out;
}

// Rewrites the whole list, so samples that the rules dropped from the vector disappear from the
// level too.
void storeFlingSamples(LevelScene& level, const std::vector<rules::FlingSample>& samples) {
  level.flingCoordinates.clear();
  for (const auto& s : samples) {
    level.flingCoordinates.push_back(s.x);
    level.flingCoordinates.push_back(s.y);
    level.flingCoordinates.push_back(s.time);
  }
}

// Marks the record before emptying level.player, since the record can't be reached through that
// handle afterwards.
void removeHeldSprite(LevelScene& level) {
  if (GameObject* rec = level.object(level.player)) {
    rec->wasRemoved = true;
    if (auto* o = rec->display.get()) o->removeSelf();
  }
  level.player = {};
}

// The two lists run in parallel, one frame count per aura, and have to be emptied together.
void removeAuras(LevelScene& level) {
  platform::removeAndClear(level.playerAuras);
  level.play.auraFramesLeft.clear();
}

// The pan's samples as the rules see them.
rules::PanSamples panSamples(const LevelScene& level) {
  rules::PanSamples s;
  // startX and startY are plain numbers that also serve the glide and the drag, so only the flag
  // tells whether they are a pan sample.
  if (level.play.panEarlier) s.earlier = Vec2{level.coordinateTos.startX, level.coordinateTos.startY};
  // The flag is needed besides the two values because a glide stores its step in the same x and y.
  if (level.play.panLater && level.coordinateTos.x && level.coordinateTos.y)
    s.later = Vec2{*level.coordinateTos.x, *level.coordinateTos.y};
  return s;
}

// An absent earlier sample just lowers its flag and leaves startX and startY as they were; an
// absent later one also empties x and y.
void storePanSamples(LevelScene& level, const rules::PanSamples& s) {
  CoordinateTos& c = level.coordinateTos;
  level.play.panEarlier = s.earlier.has_value();
  if (s.earlier) {
    c.startX = s.earlier->x;
    c.startY = s.earlier->y;
  }
  level.play.panLater = s.later.has_value();
  if (s.later) {
    c.x = s.later->x;
    c.y = s.later->y;
  } else {
    c.x.reset();
    c.y.reset();
  }
}

// Empties the scale alone; the point and step stay, as the pan samples use the same fields.
void clearGlide(LevelScene& level) { level.coordinateTos.scale.reset(); }

// Grows both lists as far as the slot, filling gaps with 0: slot 1 on empty lists leaves two
// entries, the first of them 0.
void setRecordedPoint(LevelScene& level, size_t slot, Vec2 p) {
  if (level.pastX.size() <= slot) level.pastX.resize(slot + 1, 0);
  if (level.pastY.size() <= slot) level.pastY.resize(slot + 1, 0);
  level.pastX[slot] = p.x;
  level.pastY[slot] = p.y;
}

Vec2 recordedPoint(const LevelScene& level, size_t slot) {
  if (slot >= level.pastX.size() || slot >= level.pastY.size()) return {};
  return {level.pastX[slot], level.pastY[slot]};
}

void dragMapView(LevelScene& level, TouchPhase phase, Vec2 at) {
  if (!level.map) return;
  level.map->view().drag(platform::TouchEvent{.phase = phase, .x = at.x, .y = at.y});
}

// Slot i of glorpList is picked up.
void pickUp(LevelScene& level, size_t slot, int touchId) {
  level.glorpIndex = static_cast<int>(slot);
  level.glorpName = level.glorpList[slot];
  level.play.holdingTouch = touchId;
  // The samples are tested before they are cleared below. A put-back leaves them in place, so
  // picking the creature up again with samples still stored makes no sound.
  if (level.options.isSoundOn && level.flingCoordinates.empty()) {
    bool alternative = level.glorpName == "OLLY" && level.engine.random().between(0, 1) == 1;
    playLevelSound(level, rules::touchSoundName(level.glorpName, alternative));
  }
  loadPlayerSprites(level);
  hidePowerups(level);
  platform::removeAndClear(level.glorpStandbyIcons);
  play::setPreviewState(level, play::TextMode::Fling);

  level.gamePhase = rules::phase::dragging;
  level.flingCoordinates.clear();
  Vec2 p = play::startPoint(level, slot).value_or(Vec2{});
  Vec2 view = play::viewPosition(level);
  // Adding the view position turns the start point into screen coordinates, the ones touches
  // arrive in; followFinger compares and rotates against this point.
  level.coordinateTos.startX = p.x + view.x;
  level.coordinateTos.startY = p.y + view.y;

  if (auto sprite = initializeObject(level, "player_drag", p.x, p.y - 20, false)) {
    sprite->setRotation(0);
    level.player = level.makeGameObject(sprite);
    if (GameObject* rec = level.object(level.player)) rec->isPlayer = true;
  }
  level.playerSprite = "player_drag";

  // The auras are placed from the creature's position, so level.player must already hold the new
  // sprite.
  removeAuras(level);
  for (rules::Powerup p2 : rules::auraOrder) {
    std::string name{rules::powerupName(p2)};
    if (!play::armed(level, name)) continue;
    std::string key = "powerup_avatar_" + name;
    loadSprite(level, key, key);
    Vec2 at = play::creaturePosition(level);
    if (auto aura = initializeObject(level, key, at.x, at.y - 220, false)) {
      if (p2 == rules::Powerup::Slice) aura->setRotation(-70);
      level.playerAuras.push_back(aura);
      // Pushed only when the aura was created, which keeps this list in step with playerAuras.
      level.play.auraFramesLeft.push_back(22);
    }
  }
}

// The pick-up test: the first slot whose start point the touch covers.
std::optional<size_t> pickUpSlot(const LevelScene& level, Vec2 touch) {
  std::vector<Vec2> points;
  for (size_t i = 0; i < level.glorpList.size(); ++i) {
    auto p = play::startPoint(level, i);
    // Stops at the first slot without a start point: with five creatures and three points, only
    // slots 0 to 2 can be picked up.
    if (!p) break;
    points.push_back(*p);
  }
  return rules::findPickUpSlot(points, play::viewPosition(level), play::mapScale(level), touch);
}

// The position of an id in pastTouchIDs is also its slot in pastX and pastY. Cases 1 to 3 return
// on their own, so case 4 sees either no tracked finger or the one that is panning.
void aimingTouch(LevelScene& level, const platform::TouchEvent& e) {
  auto& ids = level.pastTouchIDs;
  auto tracked = std::find(ids.begin(), ids.end(), e.id);
  // 1. A second finger joins a one-finger pan.
  if (ids.size() == 1 && tracked == ids.end()) {
    // A move or lift from an unknown finger is ignored; it must touch down to join.
    if (e.phase != TouchPhase::Began) return;
    ids.push_back(e.id);
    setRecordedPoint(level, 1, pointOf(e));
    level.play.panLater = false;
    level.coordinateTos.x.reset();
    level.coordinateTos.y.reset();
    clearGlide(level);
    return;
  }
  // 2. Two fingers: the map holds still until one lifts.
  if (ids.size() >= 2) {
    if (tracked == ids.end()) return;
    size_t slot = static_cast<size_t>(tracked - ids.begin());
    if (isEnd(e)) {
      size_t other = slot == 0 ? 1 : 0;
      // Both values are copied out first, because the assigns below overwrite the slots they come
      // from.
      Vec2 keep = recordedPoint(level, other);
      int keepId = ids[other];
      ids.assign(1, keepId);
      level.pastX.assign(1, keep.x);
      level.pastY.assign(1, keep.y);
      // Starts a fresh drag at the remaining finger, so the map continues from there and not from
      // where the drag stood before the second finger joined.
      dragMapView(level, TouchPhase::Began, keep);
      clearGlide(level);
      storePanSamples(level, {.earlier = keep, .later = keep});
    } else if (e.phase == TouchPhase::Moved) {
      Vec2 was = recordedPoint(level, slot);
      // The comparison is with the recorded point, so slow drift adds up: from x 100, a move to
      // 103 is ignored, but one to 106 is recorded.
      if (std::abs(e.x - was.x) > 5 || std::abs(e.y - was.y) > 5) setRecordedPoint(level, slot, pointOf(e));
    }
    return;
  }
  // 3. The end of a one-finger pan: a glide when the finger was moving.
  if (isEnd(e)) {
    ids.clear();
    level.pastX.clear();
    level.pastY.clear();
    // Must be read before the glide overwrites the shared fields.
    rules::PanSamples s = panSamples(level);
    std::optional<rules::Glide> glide =
        s.earlier ? rules::glideAfterLift(s.earlier, pointOf(e), play::mapScale(level)) : std::nullopt;
    if (glide) {
      CoordinateTos& c = level.coordinateTos;
      c.scale = glide->scale;
      c.startX = glide->point.x;
      c.startY = glide->point.y;
      c.x = glide->step.x;
      c.y = glide->step.y;
      // The fields now hold the glide's point and step, so the flags are lowered to keep
      // panSamples from reading them as finger positions.
      level.play.panEarlier = false;
      level.play.panLater = false;
    } else {
      storePanSamples(level, {});
    }
    return;
  }
  // 4. The first finger: a pick-up, or else a pan.
  clearGlide(level);
  ids.assign(1, e.id);
  setRecordedPoint(level, 0, pointOf(e));
  // Tested on moves as well as on the first touch, so a pan that slides over a start point turns
  // into a pick-up.
  if (auto slot = pickUpSlot(level, pointOf(e))) {
    pickUp(level, *slot, e.id);
    return;
  }
  // 5. The pan.
  storePanSamples(level, rules::updatePanSamples(panSamples(level), pointOf(e), e.phase == TouchPhase::Began));
  dragMapView(level, e.phase, pointOf(e));
  if (auto* start = level.startButton.get()) {
    start->setAlpha(rules::startButtonShownWhilePanning(play::viewPosition(level).x, play::mapScale(level)) ? 1 : 0);
  }
}

// The launch of the held creature (phase 4 from here on).
void launch(LevelScene& level, Vec2 release, const rules::FlickAnchor& flick) {
  level.gamePhase = rules::phase::flying;
  checkAchievementsPowerupsOnFlightStart(level);
  playLevelSound(level, "fly");
  play::setPreviewState(level, play::TextMode::Guide);
  // Together with the pause total reset to 0, this starts the clock for unpaused flight time.
  level.flightStartTime = play::now(level);
  level.pauseTimeThisFlight = 0;
  // The kind test is what makes the unchecked cast below valid.
  if (auto* status = level.powerupString[10].get(); status && status->kind() == platform::ObjectKind::Text)
    static_cast<platform::TextObject*>(status)->setText("");

  // Read while the held sprite still exists; removeHeldSprite empties level.player, and the new
  // sprite needs this position.
  Vec2 at = play::creaturePosition(level);
  platform::Group* layer = level.objectGroup();
  if (layer) {
    // An invisible 1 by 1 rectangle serves as the view's focus, so the view can be steered apart
    // from the creature's sprite.
    auto camera = platform::RectShape::create(1, 1);
    camera->setAlpha(0);
    camera->setPosition(at.x, at.y);
    layer->insert(camera);
    level.playerCamera = camera;
    if (level.map) level.map->view().setFocus(level.playerCamera);
  }

  removeHeldSprite(level);
  auto sprite = initializeObject(level, "player_fly", at.x, at.y, false);
  level.playerSprite = "player_fly";
  Vec2 view = play::viewPosition(level);
  // Without an anchor the release point stands in for it, which makes the distance between the two
  // zero.
  Vec2 anchor = flick.anchor ? Vec2{flick.anchor->x, flick.anchor->y} : release;
  // Subtracting the view turns the anchor from screen into map coordinates; the take-off point
  // already is in map coordinates.
  level.lastFlightCoordinates = {anchor.x - view.x, anchor.y - view.y, at.x, at.y};
  level.pastX.assign(1, at.x);
  level.pastY.assign(1, at.y);
  level.lastFlightRecordTime = play::now(level);
  if (!sprite) return;
  sprite->setRotation(rules::launchRotation(release, anchor));
  level.player = level.makeGameObject(sprite);
  if (GameObject* rec = level.object(level.player)) rec->isPlayer = true;
  platform::Body body = play::makeCreatureBody(level, *sprite);
  if (GameObject* rec = level.object(level.player)) rec->body = body;
  rules::Vec2 force = rules::launchForce(release, anchor, flick.distanceSquared,
                                         level.glorpProperties.flingAmount, play::mapScale(level));
  // Comes after the body is created and stored in the record, as the force acts on that body.
  body.applyForceToCenter({force.x, force.y});
  sprite->play(play::now(level));
}

// The release of the held creature: back to its start point, or launched.
void release(LevelScene& level, const platform::TouchEvent& e) {
  Vec2 at = pointOf(e);
  // Judged from the samples gathered by followFinger, with the lift's position and time as the end
  // of the flick.
  rules::FlickAnchor flick = rules::findFlickAnchor(flingSamples(level), at, static_cast<double>(play::now(level)));
  level.pastTouchIDs.clear();
  level.pastX.clear();
  level.pastY.clear();
  level.play.holdingTouch.reset();
  if (!rules::flickPutsBack(flick.distanceSquared, at)) return launch(level, at, flick);

  level.gamePhase = rules::phase::aiming;
  removeAuras(level);
  play::setPreviewState(level, play::TextMode::Preview);
  removeHeldSprite(level);
  // pickUp removed the standby icons, so a put-back has to show the waiting creatures again.
  showOnDeckGlorpies(level);
}

// The held creature follows its finger within the drag window.
void followFinger(LevelScene& level, const platform::TouchEvent& e) {
  CoordinateTos& c = level.coordinateTos;
  // A touch exactly on the start point gives no direction to rotate by and adds no sample.
  if (e.x == c.startX && e.y == c.startY) return;
  Vec2 view = play::viewPosition(level);
  double s = play::mapScale(level);
  // Outside the window neither a sample is stored nor the sprite moved, so the creature waits at
  // its last position inside.
  if (!rules::inDragWindow(pointOf(e), view, s, level.screenWidth, level.screenHeight, level.mapHeight)) return;
  std::vector<rules::FlingSample> samples = flingSamples(level);
  rules::appendFlingSample(samples, {e.x, e.y, static_cast<double>(play::now(level))});
  storeFlingSamples(level, samples);
  platform::DisplayObject* sprite = play::creatureDisplay(level);
  if (!sprite) return;
  sprite->setRotation(rules::dragRotation(pointOf(e), {c.startX, c.startY}));
  Vec2 p = rules::dragPosition(pointOf(e), view, s);
  sprite->setPosition(p.x, p.y);
}

void dismissTutorial(LevelScene& level) {
  platform::removeAndReset(level.tutorialModal);
  play::setAlpha(level.helpButton, 1);
  level.gamePhase = rules::phase::aiming;
}

}  // namespace

// The phase is read once on entry, so one event runs one branch of the chain even when that branch
// changes the phase.
bool onScreenTouch(LevelScene& level, const platform::TouchEvent& e) {
  const double phase = level.gamePhase;
  if (phase == rules::phase::panToStart) {
    startGame(level);
    // The finger that cut the pan short is still down. Its lift merely leads back to the tutorial
    // phase, and a later lift is needed to close the box.
    if (level.gamePhase == rules::phase::tutorial) level.gamePhase = rules::phase::tutorialHeld;
  } else if (phase == rules::phase::tutorialHeld) {
    if (isEnd(e)) level.gamePhase = rules::phase::tutorial;
  } else if (phase == rules::phase::tutorial) {
    std::string picture = level.modalGraphics.empty() ? std::string() : level.modalGraphics.front();
    if (isEnd(e) && rules::tutorialCloseBoxHit(picture, pointOf(e))) dismissTutorial(level);
  } else if (phase == rules::phase::aiming) {
    aimingTouch(level, e);
  } else if (phase == rules::phase::dragging) {
    // Lifts of other fingers don't release the creature; the id must be the one that picked it up.
    if (isEnd(e) && level.play.holdingTouch == e.id) release(level, e);
  } else if (phase == rules::phase::flying) {
    doBoostTap(level, e);
  }
  // Reads the phase afresh, so the event that picks the creature up also moves it, while one that
  // has just released it does not.
  if (level.gamePhase == rules::phase::dragging && level.play.holdingTouch == e.id) followFinger(level, e);
  return true;
}

}  // namespace glorp::level
