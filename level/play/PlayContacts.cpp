// onCollision: the roles of a contact's two bodies, then the agent rules (AI
// zones, fire on an AI object or burning item) or, for the creature and for
// Buttons, pick-ups, end zones, enemies and spears, Buttons, force zones,
// magnet circles, solid contacts and the landing sounds. Also the AI zones'
// commands and the score pop-up.

#include "level/play/PlayContacts.h"

#include "level/build/Factories.h"
#include "level/play/EndScreen.h"
#include "level/play/PlayAchievements.h"
#include "level/play/PlayButtons.h"
#include "level/play/PlayCommon.h"
#include "level/play/PlayEffects.h"
#include "level/play/PlayLoop.h"
#include "level/play/PlayTossEnd.h"
#include "level/record/LevelCore.h"
#include "level/record/LevelScene.h"
#include "level/rules/Breaking.h"
#include "level/rules/Contacts.h"
#include "level/rules/Effects.h"
#include "level/rules/Phases.h"
#include "platform/display/RemoveAndReset.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"

#include <cctype>

namespace glorp::level {

namespace {

using platform::ContactPhase;
using platform::DisplayObject;

// One body of a contact as the rules read it.
struct Party {
  DisplayObject* display = nullptr;
  GameObject* object = nullptr;
  GameZone* zone = nullptr;
  platform::Body body{};
  // True for a body with no display or with a record already marked wasRemoved. onCollision drops
  // the contact if either side has it.
  bool removed = false;
  bool isGhost() const { return object && object->isGhost; }
  bool onFire() const { return object && object->onFire; }
  bool isSensor() const { return body.isSensor(); }
  // Kinematic bodies do not count as solid, so touching one neither stops the no-touch span nor
  // sets off an armed bomb.
  bool isSolid() const {
    platform::BodyType t = body.type();
    return body.valid() && !body.isSensor() && (t == platform::BodyType::Static || t == platform::BodyType::Dynamic);
  }
};

Party partyOf(const LevelScene& level, DisplayObject* ref, const platform::Body& body) {
  Party p;
  LevelScene::BodyRecords records = level.recordsFor(ref, body);
  p.display = records.display;
  p.body = body;
  if (!p.display) {
    p.removed = true;
    return p;
  }
  p.object = records.object;
  p.zone = records.zone;
  p.removed = (p.object && p.object->wasRemoved) || (p.zone && p.zone->wasRemoved);
  return p;
}

rules::RoleBody roleOf(const Party& p) {
  // A zone, or a body without an object record, gets the default flags, so the rules see none of
  // these roles in it.
  if (!p.object) return {};
  return {.isPlayer = p.object->isPlayer,
          .isButton = p.object->isButton,
          .isAIObject = p.object->isAIObject,
          .onFire = p.object->onFire};
}

std::string lowerCase(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Fire touching an AI object (or a burning item touching one): an explosive
// bursts, a breakable breaks.
void burnAgent(LevelScene& level, GameObject& agent, const platform::Body& body) {
  // The explosive test comes first, so an explosive agent bursts even when it also has hit points.
  // Both branches only queue the agent and turn its body into a sensor, which stops it from
  // blocking others until the queue is worked off.
  if (agent.isExplosive) {
    playExplodeSound(level, &agent);
    body.setSensor(true);
    level.toBurst.push_back(agent.id);
    return;
  }
  if (agent.hitPoints && *agent.hitPoints > 0) {
    // Zero hit points keep a second flame that touches the agent before its removal from breaking
    // it and scoring again.
    agent.hitPoints = 0;
    body.setSensor(true);
    level.toDestroy.push_back(agent.id);
    playCrackSound(level, agent, true);
    addBreakPoints(level, agent);
  }
}

// The caller must have checked that item.score is set, since it is read here without a test.
void collectItem(LevelScene& level, GameObject& item) {
  int score = *item.score;
  // Removal is only queued, so the score is cleared at once: another contact before then no longer
  // finds an item to collect and cannot count it twice.
  item.score.reset();
  level.toRemove.push_back(item.id);
  if (item.ghostObject) level.ghostsToRender.push_back(item.ghostObject);
  // The pop-up also adds the points to the level's score, so nothing further down adds them again.
  if (DisplayObject* d = item.display.get()) makeScorePopup(level, score, d->x(), d->y());
  if (rules::collectableKind(score) == rules::Collectable::Cake) {
    AchievementCounters& counters = level.achievementCounters;
    std::optional<int> count{};
    if (counters.cakeOneTossCount) count = static_cast<int>(*counters.cakeOneTossCount);
    // The rule gets the toss's count so far and the awards already marked, and returns the new
    // count with the awards now due. Marking each award after showing it keeps the next cake from
    // asking for it again.
    rules::CakeCounter next =
        rules::countTossCake(count, counters.has("cake_one_toss"), counters.has("cake_5_one_toss"));
    if (next.cakeOneTossCount) counters.cakeOneTossCount = *next.cakeOneTossCount;
    if (next.awardCakeOneToss) {
      showAchievement(level, "cake_one_toss");
      counters.mark("cake_one_toss");
    }
    if (next.awardCake5OneToss) {
      showAchievement(level, "cake_5_one_toss");
      counters.mark("cake_5_one_toss");
    }
    ++level.cakeCount;
    playLevelSound(level, "cake");
    return;
  }
  // Whatever is not a cake by its score counts as a coin.
  ++level.coinCount;
  playLevelSound(level, "coin");
}

// After 1 ms: the magnet's items are collected (the end of the toss is in
// place by then).
void collectMagnetizedSoon(LevelScene& level) {
  level.engine.runtime().addTimer(
      1, [&level] { collideAllMagnetizedObjects(level); }, 1, level.owner);
}

void endToss(LevelScene& level, const Party& other) {
  // The check runs before the phase test, so it happens even when the toss is no longer flying;
  // everything below needs the flying phase.
  noTouchCheck(level);
  if (level.gamePhase != rules::phase::flying) return;
  collectMagnetizedSoon(level);
  // Poison zones, enemies and spears end the toss with "skull", and a plain end zone passes an
  // empty string. Only an end zone's own enterSound is played here.
  bool skull = (other.zone && other.zone->isPoison) || (other.object && (other.object->isEnemy || other.object->isSpear));
  prepareEndScreen(level, skull ? "skull" : "");
  if (other.zone && other.zone->isEndZone && other.zone->enterSound) playLevelSound(level, *other.zone->enterSound);
}

void landingSounds(LevelScene& level, const Party& other) {
  if (other.isSensor()) return;
  if (other.object) {
    removeSoundSustainer(level, *other.object);
    // An object's own hitSound replaces the general landing sounds and is not held back by their
    // time limit.
    if (other.object->hitSound) {
      playLevelSound(level, *other.object->hitSound);
      return;
    }
  }
  platform::TimeMs now = play::now(level);
  if (!rules::landingSoundDue(level.gamePhase, static_cast<double>(now), static_cast<double>(level.lastSFXPlayTimes["land"])))
    return;
  level.lastSFXPlayTimes["land"] = now;
  int r = 1, h = 1;
  // For LOON with r = 2 and h = 4 this plays "glorp_loon_land_2" and "glorp_hit_4", then
  // "glorp_loon_bounce" as an extra for that creature alone.
  r = static_cast<int>(level.engine.random().between(1, 3));
  h = static_cast<int>(level.engine.random().between(1, 4));
  std::string name = lowerCase(level.glorpName);
  playLevelSound(level, "glorp_" + name + "_land_" + std::to_string(r));
  playLevelSound(level, "glorp_hit_" + std::to_string(h));
  if (level.glorpName == "LOON") playLevelSound(level, "glorp_loon_bounce");
}

// The order of the tests decides what a contact means, and each branch but the solid one returns.
// An item with a score is collected before its other flags are looked at, and only contacts that
// match no special role get as far as the solid test and the landing sounds.
void contactBegan(LevelScene& level, const Party& other, bool creatureContact) {
  GameObject* obj = other.object;
  GameZone* zone = other.zone;
  if (obj && obj->score) {
    collectItem(level, *obj);
    return;
  }
  // An inactive end zone ends the handling here, so it does not act as a force zone or a solid
  // body either.
  if (zone && zone->isEndZone && zone->isInactive) return;
  // For FRANKUS an enemy or spear is not harmful, and the contact goes on to the later tests like
  // that of an ordinary object.
  bool harms = obj && (obj->isEnemy || obj->isSpear) && level.glorpName != "FRANKUS";
  if ((zone && zone->isEndZone) || harms) {
    endToss(level, other);
    return;
  }
  if (obj && obj->isButton) {
    pressButton(level, *obj);
    return;
  }
  if (zone && zone->forceAmount) {
    if (zone->isInactive) return;
    if (creatureContact && zone->enterSound) playLevelSound(level, *zone->enterSound);
    auto& list = level.collidingForceZones;
    // The zone is listed once however many contacts begin with it, so its force is not entered
    // twice.
    if (std::find(list.begin(), list.end(), zone->id) == list.end()) list.push_back(zone->id);
    return;
  }
  if (obj && obj->collideObject) {
    level.toRemove.push_back(obj->id);
    // The touched circle is removed, and the object it stands for joins the magnet's list only
    // while it is still live.
    if (level.objects.live(obj->collideObject)) {
      level.magnetizedObjects.push_back({.object = obj->collideObject});
    }
    return;
  }
  if (other.isSolid()) {
    // Once the no_touch award is marked, the span no longer matters and is left alone. Before
    // that, the span is checked first and stopped after, as this touch ends it.
    if (!level.achievementCounters.has("no_touch")) {
      noTouchCheck(level);
      stopNoTouchSpan(level);
    }
    // count comes before at because at throws for a missing key.
    bool bombArmed = level.powerupActive.count("bomb") && level.powerupActive.at("bomb") > 0;
    if (level.glorpName == "DAZE" || bombArmed) {
      // No object is passed, so the plain "explode" sound is used and not the touched body's
      // breakSound. There is no return, so the landing sounds can still follow.
      playExplodeSound(level, nullptr);
      collectMagnetizedSoon(level);
      prepareEndScreen(level, "explode");
    }
  }
  if (creatureContact) landingSounds(level, other);
}

void contactEnded(LevelScene& level, const Party& other, bool creatureContact) {
  if (other.zone && other.zone->forceAmount) {
    auto& list = level.collidingForceZones;
    // Counts down with an unsigned index: the test reads i before lowering it, so a list of 3
    // visits 2, 1, 0 and an empty list visits nothing.
    for (size_t i = list.size(); i-- > 0;) {
      if (list[i] != other.zone->id) continue;
      // The exit sound needs a zone that is still active, but the entry is erased in either case,
      // so a zone switched off while the creature was inside does not stay listed.
      if (!other.zone->isInactive && creatureContact && other.zone->exitSound)
        playLevelSound(level, *other.zone->exitSound);
      list.erase(list.begin() + static_cast<long>(i));
      break;
    }
    return;
  }
  // Leaving a solid body starts the no-touch span anew, the counterpart of the stop in
  // contactBegan.
  if (other.isSolid() && !level.achievementCounters.has("no_touch")) restartNoTouchSpan(level);
}

}  // namespace

void playExplodeSound(LevelScene& level, const GameObject* object) {
  // Tested before the time is stamped, so a silent explosion does not use up the interval for a
  // later audible one.
  if (!level.options.isSoundOn) return;
  platform::TimeMs now = play::now(level);
  if (!rules::explodeSoundDue(static_cast<double>(now), static_cast<double>(level.lastSFXPlayTimes["explode"]))) return;
  level.lastSFXPlayTimes["explode"] = now;
  playLevelSound(level, object && object->breakSound ? *object->breakSound : "explode");
}

void playCrackSound(LevelScene& level, const GameObject& object, bool breaksOrCrossesHalf) {
  if (!level.options.isSoundOn) return;
  platform::TimeMs now = play::now(level);
  rules::CrackSound sound = rules::crackSoundFor(object.breakSound.has_value(), breaksOrCrossesHalf,
                                                 static_cast<double>(now),
                                                 static_cast<double>(level.lastSFXPlayTimes["crack"]));
  // The object's own break sound does not stamp the "crack" time; only the random cracks do, so a
  // break sound does not delay them.
  if (sound == rules::CrackSound::BreakSound) {
    playLevelSound(level, *object.breakSound);
  } else if (sound == rules::CrackSound::RandomCrack) {
    level.lastSFXPlayTimes["crack"] = now;
    int n = static_cast<int>(level.engine.random().between(1, 4));
    playLevelSound(level, "crack_" + std::to_string(n));
  }
}

void addBreakPoints(LevelScene& level, const GameObject& object) {
  // Points come from the starting hit points, not the remaining ones, because burnAgent has
  // already set those to 0.
  int points = rules::getBreakScore(object.maxHitPoints);
  if (DisplayObject* d = object.display.get()) makeScorePopup(level, points, d->x(), d->y());
  level.breakScore += points;
}

// Shows the points and also books them: level.score rises only after the group test, so without an
// object group neither happens.
void makeScorePopup(LevelScene& level, int points, double x, double y) {
  platform::Group* group = level.objectGroup();
  if (!group) return;
  level.score += points;
  if (platform::TextObject* t = level.scoreText.get()) t->setText("Score " + commaFormat(level.score));
  auto text = platform::TextObject::create(rules::scorePopupText(points), level.fontName, 32, 102);
  text->color = platform::Color::rgb255(level.textColorR, level.textColorG, level.textColorB);
  text->setReferencePoint(platform::RefPoint::TopLeft);
  text->setPosition(x, y);
  // The text joins the map's objects, so x and y are coordinates in that group, and addFade then
  // takes it through its fade.
  group->insert(text);
  addFade(level, platform::Ref<DisplayObject>(text), rules::scorePopupFade);
}

// Sorts a contact into roles and passes it on: an agent's contact is dealt with here, while others
// go to contactBegan or contactEnded with the body that was touched. Phases other than began and
// ended are ignored.
void onCollision(LevelScene& level, const platform::ContactEvent& event) {
  if (event.phase != ContactPhase::Began && event.phase != ContactPhase::Ended) return;
  Party first = partyOf(level, event.objectA, event.bodyA);
  Party second = partyOf(level, event.objectB, event.bodyB);
  if (first.removed || second.removed) return;

  // The rules see only flags and answer with sides, not bodies; the side helper turns such an
  // answer back into the matching Party.
  rules::ContactRoles roles = rules::contactRoles(roleOf(first), roleOf(second));
  auto side = [&](rules::Side s) -> Party& { return s == rules::Side::First ? first : second; };

  // Spent fire particles go on the next frame, whatever the roles.
  for (auto [fire, partner] : {std::pair{&first, &second}, std::pair{&second, &first}}) {
    // Both orders are tried, so when two bodies on fire meet, each is judged against the other and
    // both can go.
    if (fire->onFire() && rules::fireParticleSpent(partner->isSensor(), partner->onFire(), partner->isGhost(), partner->removed))
      level.toRemove.push_back(fire->object->id);
  }

  if (roles.agent) {
    // An AI object (or an item touched by fire) only takes commands or
    // burns: it never collects, ends a toss or leaves a zone for the creature.
    if (event.phase != ContactPhase::Began || !roles.other) return;
    Party& agent = side(*roles.agent);
    Party& other = side(*roles.other);
    if (!agent.object) return;
    // An AI zone is tested before fire, so a zone's commands win if a body were both.
    if (other.zone && other.zone->isAIZone) {
      doAICommands(level,
                   AICommands{.walkSpeed = other.zone->walkSpeed,
                              .upSpeed = other.zone->upSpeed,
                              .downSpeed = other.zone->downSpeed,
                              .jumpForce = other.zone->jumpForce,
                              .doReverse = other.zone->doReverse},
                   *agent.object);
    } else if (other.onFire()) {
      burnAgent(level, *agent.object, agent.body);
    }
    return;
  }

  if (!roles.other) return;
  Party& other = side(*roles.other);
  // Ghosts are passed over in both phases, so they neither end a toss nor touch the no-touch span.
  if (other.removed || other.isGhost()) return;
  if (event.phase == ContactPhase::Began) {
    contactBegan(level, other, roles.creatureContact);
  } else {
    contactEnded(level, other, roles.creatureContact);
  }
}

void doAICommands(LevelScene& level, const AICommands& commands, GameObject& aiObject) {
  DisplayObject* d = aiObject.display.get();
  if (!d) return;
  // The state is read in one go before anything is changed, so the rule decides on values that
  // belong together. An alpha of 0 or less counts as hidden.
  rules::AIObjectState state{.velocity = {aiObject.body.linearVelocity().x, aiObject.body.linearVelocity().y},
                             .vx = aiObject.vx,
                             .hasStandSprite = static_cast<bool>(aiObject.standSprite),
                             .isHidden = d->alpha() <= 0,
                             .enemyType = aiObject.enemyType};
  rules::AICommandResult r = rules::doAICommands(
      {.doReverse = commands.doReverse,
       .walkSpeed = commands.walkSpeed,
       .upSpeed = commands.upSpeed,
       .downSpeed = commands.downSpeed,
       .jumpForce = commands.jumpForce},
      state);
  // vx is written back each time; the results below are optional and leave the object as it is
  // when not set.
  aiObject.vx = r.vx;
  if (r.xScale) d->setXScale(*r.xScale);
  if (r.setVelocity) aiObject.body.setLinearVelocity({r.setVelocity->x, r.setVelocity->y});
  // The impulse comes after the velocity, so it adds to the new motion; the other way round,
  // setting the velocity would wipe it out.
  if (r.impulse) aiObject.body.applyLinearImpulse({r.impulse->x, r.impulse->y}, {d->x(), d->y()});
  if (r.standSprite == rules::StandSprite::Remove) {
    platform::removeAndReset(aiObject.standSprite);
  } else if (r.standSprite == rules::StandSprite::Make) {
    std::optional<int> above = depthOf(level, d);
    // One step above the object: at depth 4 the stand sprite is asked for at 5. Without a known
    // depth, none is passed.
    if (above) *above += 1;
    if (auto stand = initializeObject(level, aiObject.enemyType + "_STAND", d->x(), d->y(), false, above)) {
      // Copied after the object's own xScale was set above, so the stand sprite faces the new way
      // after a reverse.
      stand->setXScale(d->xScale());
      stand->setRotation(d->rotation());
      aiObject.standSprite = stand;
      // The flag keeps the id in spriteSyncObjects once, even when stand sprites are made and
      // removed repeatedly.
      if (!aiObject.isSynced) {
        level.spriteSyncObjects.push_back(aiObject.id);
        aiObject.isSynced = true;
      }
    }
  }
  if (r.alpha) d->setAlpha(*r.alpha);
}

}  // namespace glorp::level
