// Achievements earned in play, on a hand-made level record of a headless
// game: the award's pop-up, sound, saved setting and game-network unlock,
// awards that wait for a shown pop-up, and the award rules carried out by
// the play functions that test them (the work queues, contacts, the launch
// and the level end).

#include "app/Achievements.h"
#include "level/play/PlayContacts.h"
#include "level/play/PlayEffectsQueues.h"

#include "app/GameServices.h"
#include "app/Settings.h"
#include "app/ui/Button.h"
#include "level/play/EndScreen.h"
#include "level/play/PlayAbilities.h"
#include "level/play/PlayAchievements.h"
#include "level/play/PlayEffects.h"
#include "level/record/LevelCore.h"
#include "level/record/LevelScene.h"
#include "level/rules/Contacts.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/app/game_fixture.h"
#include "tests/level/record_fixture.h"
#include "tilemap/Map.h"
#include "tilemap/ObjectLayer.h"
#include "tilemap/Zarn.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glorp::level {
namespace {

using platform::Value;

// The map has 48 x 24 tiles of 32 units, so it spans 1536 x 768, and holds a single object layer.
// The layer's name matters: newRecord looks it up as "Physics" and asserts that it exists, and
// object() then inserts its shapes there.
constexpr const char* kEmptyMap =
    "<map version=\"1.0\" orientation=\"orthogonal\" width=\"48\" height=\"24\" tilewidth=\"32\" tileheight=\"32\">"
    "<objectgroup name=\"Physics\"/></map>";

// The helpers replace state at three depths. boot() restarts the game with empty settings,
// newRecord() swaps the level record but keeps the game and its settings, and exitScene() takes
// away the pop-up parts and the pause button while the record and its timers stay. Tests drive the
// play functions directly and read the outcome from the saved settings, the trace and the requests
// sent to the game network. No scene manager is involved, so record and view are built and torn
// down by hand.
class AchievementAwards : public ::testing::Test {
 protected:
  void SetUp() override { boot(); }
  void TearDown() override { dropRecord(); }

  // A game (window of the options) with a level record of world 1 level 1
  // on an empty map, shown: the scene's view holds a pause button.
  void boot(test::GameOptions options = {}) {
    // Has to come before the restart: dropRecord cancels timers through the engine pointer, which
    // still refers to the engine of the previous start. On the first boot there is no record and
    // the call returns at once.
    dropRecord();
    // Both traces are emptied so that awards(), timesOf() and count() see nothing of an earlier
    // case in tests that boot in a loop.
    game.trace.clear();
    game.timedTrace.clear();
    game.start(options);
    // Each case starts from an empty box (the documents outlive restarts).
    game.services->settings().clear();
    // saved() looks at the saved values, so the cleared box is also written out; otherwise an
    // award saved by an earlier case could still be found there.
    game.services->settings().save();
    engine = game.engine.get();
    // Rebuilt at each boot because it is constructed from the engine and the services, which have
    // just been started anew.
    parts = std::make_unique<glorp::test::RecordParts>(*engine, *game.services);
    newRecord();
  }

  // A fresh record on the same game (the next visit).
  void newRecord() {
    // A no-op when called from boot(), which has already dropped the record; it matters when a
    // test calls newRecord() itself to begin another visit.
    dropRecord();
    scene = parts->newRecord();
    // The owner groups the record's timers, so that dropRecord can cancel them together.
    scene->owner = engine->runtime().newOwner();
    engine->physics().setContinuous(false);
    engine->physics().start();
    std::string error;
    scene->map = parts->zarn.loadMapFromText(kEmptyMap, "levelobjects/test.tmx", engine->system().resourceRoot(),
                                             nullptr, &error);
    // A failed ASSERT leaves just this helper, not the test that called it, so a failure here
    // leaves behind a record without view or object layer.
    ASSERT_TRUE(scene->map) << error;
    auto world = parts->zarn.createVisual(*scene->map);
    parts->zarn.buildPhysical(*scene->map);
    auto view = platform::Group::create();
    engine->stage().root().insert(view);
    view->insert(world);
    scene->sceneView = view;
    scene->visual = world;
    scene->objectLayer = scene->map->getObjectLayer(Value("Physics"));
    ASSERT_NE(scene->objectGroup(), nullptr);
    auto pause = ui::Button::create(*engine, {.defaultSrc = "buttons/spacer.png", .defaultX = 40, .defaultY = 40,
                                              .x = 20, .y = 20, .id = std::string("PauseButton")});
    view->insert(pause);
    scene->pauseButton = pause;
    const platform::Stage& stage = engine->stage();
    // The origin is negative when the window is wider than the content, so subtracting it twice
    // adds the strip on both sides: a content width of 960 with an origin of -88 gives 960 + 176 =
    // 1136.
    scene->screenWidth = platform::Stage::kContentWidth - 2 * stage.screenOriginX();
    scene->screenHeight = platform::Stage::kContentHeight - 2 * stage.screenOriginY();
    scene->worldNum = 1;
    scene->levelNum = 1;
    // One cake is enough to win, which is why the level-end tests set cakeCount to 1 before they
    // check for awards.
    scene->numCakesRequired = 1;
    scene->glorpName = "OLLY";
    scene->glorpList = {"OLLY", "OLLY", "OLLY"};
    scene->flightStartTime = 1;
  }

  // As the scene manager removes a scene: its timers go, then the record.
  void dropRecord() {
    // Lets the function run twice in a row, as when a test has dropped the record itself and
    // TearDown follows.
    if (!scene) return;
    // Timers go first, while the record still exists; one that fired after the reset below would
    // work on a freed record.
    engine->runtime().cancelOwner(scene->owner);
    if (auto* v = scene->sceneView.get()) v->removeSelf();
    if (scene->map) scene->map->destroy();
    scene.reset();
  }

  // What the level scene's exit does to the record's controls.
  void exitScene() {
    // The references may be empty, since a pop-up is not always showing; get() then yields null
    // and the reset changes nothing.
    for (platform::Ref<platform::DisplayObject>* r :
         {&scene->achievementBlock, &scene->achievementIcon, &scene->achievementText}) {
      if (auto* o = r->get()) o->removeSelf();
      r->reset();
    }
    if (auto* p = scene->pauseButton.get()) p->removeSelf();
    scene->pauseButton.reset();
  }

  void signIn() {
    // The order counts: the network is initialised, then the sign-in is fired and a frame run
    // before the logged-in state is asserted.
    game.services->achievements().initNetwork();
    ASSERT_TRUE(game.network->fireSignIn());
    engine->runtime().runFrame();
    ASSERT_TRUE(game.services->achievements().isLoggedIntoGameCenter());
    // Drops what signing in itself requested, so unlocks() reports just the requests made
    // afterwards.
    game.network->clearRequests();
  }

  std::vector<std::string> unlocks() const {
    std::vector<std::string> out;
    for (auto& r : game.network->requests()) {
      // Requests of other kinds are skipped. An unlock whose banner flag is missing reads as false
      // and fails the expectation below, so the flag has to be sent explicitly.
      if (r.name != "unlockAchievement") continue;
      EXPECT_EQ(r.params.value("showsCompletionBanner", false), true);
      out.push_back(r.params.value("identifier", ""));
    }
    return out;
  }

  bool saved(const std::string& id) const {
    // The value is optional: an id that was never saved, or one saved as something other than
    // true, counts as not earned.
    auto v = game.services->settings().savedValue(achievementKey(id));
    return v && *v == Value(true);
  }
  // The awards made, in order, as the trace shows them.
  std::vector<std::string> awards() const {
    // A line counts when it begins with "achievement ", which is 12 characters long, so
    // "achievement break" yields "break". The sound's line "sound achievement_reached" does not
    // begin that way and is left out.
    std::vector<std::string> out;
    for (auto& t : game.trace)
      if (t.rfind("achievement ", 0) == 0) out.push_back(t.substr(12));
    return out;
  }
  // The clock times at which the trace holds a line.
  std::vector<int64_t> timesOf(const std::string& line) const {
    // A timed line is two characters, the time, a space and the plain trace line. With a time of
    // 1200 the space is at index 6, so substr(2, 4) gives "1200" and the rest from index 7 is
    // compared with the line asked for.
    std::vector<int64_t> out;
    for (auto& t : game.timedTrace) {
      auto space = t.find(' ');
      if (t.substr(space + 1) == line) out.push_back(std::stoll(t.substr(2, space - 2)));
    }
    return out;
  }

  // A game object on the object layer with a body.
  GameObjectId object(const std::function<void(GameObject&)>& fields = {}, double x = 200, double y = 200,
                      bool isStatic = false) {
    // The shape is made first, because both the game object and the body are built on it. The
    // fields callback runs after the body is attached, so it can change that too; the default is
    // an empty function and is skipped.
    auto box = platform::RectShape::create(20, 20);
    box->setPosition(x, y);
    scene->objectGroup()->insert(box);
    GameObjectId id = scene->makeGameObject(box);
    GameObject& r = *scene->object(id);
    r.body = engine->physics().addBody(
        *box, platform::BodyDef{.type = isStatic ? platform::BodyType::Static : platform::BodyType::Dynamic});
    if (fields) fields(r);
    scene->gameObjects.push_back(id);
    return id;
  }
  GameObjectId creature() {
    // Flagged as the player and also stored as scene->player, so that a contact can be made in its
    // name.
    GameObjectId id = object([](GameObject& o) { o.isPlayer = true; }, 400, 200);
    scene->player = id;
    return id;
  }
  // Hands a contact straight to onCollision, without waiting for the physics to produce one. Both
  // ids must belong to live objects, as the lookups are dereferenced unchecked.
  void contact(platform::ContactPhase phase, GameObjectId a, GameObjectId b) {
    platform::ContactEvent e;
    e.phase = phase;
    e.objectA = scene->object(a)->display.get();
    e.bodyA = scene->object(a)->body;
    e.objectB = scene->object(b)->display.get();
    e.bodyB = scene->object(b)->body;
    onCollision(*scene, e);
  }
  void collectCake(GameObjectId who) {
    // The score of rules::cakePoints makes the object a cake to the contact code. Each call
    // creates a new one, so five calls are five separate cakes.
    contact(platform::ContactPhase::Began, who, object([](GameObject& o) { o.score = rules::cakePoints; }));
  }

  // Stands for a toss. Tests call it more than once where a first launch and a later one differ:
  // counts of one toss restart, and the running cord count is read or written.
  void launch() { checkAchievementsPowerupsOnFlightStart(*scene); }
  void runMs(int64_t ms) { game.runMs(ms); }

  test::GameFixture game;
  platform::Engine* engine = nullptr;
  std::unique_ptr<glorp::test::RecordParts> parts;
  std::unique_ptr<LevelScene> scene;
};

// --- The award.

TEST_F(AchievementAwards, ThePopUpSlidesInAndOutWithItsSoundAndTheSettingSavedAtOnce) {
  // The corner of the visible screen in the default window, from which the expected positions are
  // measured.
  const double right = 960, bottom = 640;
  showAchievement(*scene, "break");
  EXPECT_TRUE(saved("break"));
  EXPECT_EQ(awards(), std::vector<std::string>{"break"});
  EXPECT_EQ(game.count("sound achievement_reached"), 1);

  // Held here so the parts can still be asked whether they were removed once
  // the scene has let them go.
  const auto heldBlock = scene->achievementBlock.lock();
  const auto heldText = scene->achievementText.lock();
  auto* block = heldBlock.get();
  auto* icon = scene->achievementIcon.get();
  auto* text = static_cast<platform::TextObject*>(heldText.get());
  ASSERT_TRUE(block && icon && text);
  EXPECT_EQ(block->parent(), scene->sceneView.get());
  EXPECT_EQ(static_cast<platform::ImageObject*>(block)->path, "achievements/achievement_popup.png");
  EXPECT_EQ(static_cast<platform::ImageObject*>(icon)->path, "achievements/icon_stars.png");
  EXPECT_EQ(text->text(), "Demolition");
  EXPECT_EQ(text->font, scene->fontName);
  EXPECT_EQ(text->size, 34);
  EXPECT_EQ(text->wrapWidth, 278);
  EXPECT_EQ(text->color, (platform::Color{1, 1, 1, 1}));
  // Just below the visible screen.
  EXPECT_EQ(block->contentBounds().xMin, right - 360);
  EXPECT_EQ(block->contentBounds().yMin, bottom);
  EXPECT_EQ(icon->contentBounds().xMin, right - 340);
  EXPECT_EQ(icon->contentBounds().yMin, bottom + 20);
  EXPECT_EQ(text->contentBounds().xMin, right - 280);
  EXPECT_EQ(text->contentBounds().yMin, bottom + 30);

  // Brought to the front 10 ms later: above a control made in the same frame.
  auto later = platform::RectShape::create(10, 10);
  // Inserted after the pop-up, so it starts out above it; the index comparison holds only once the
  // pop-up parts have been moved to the front.
  scene->sceneView->insert(later);
  runMs(100);
  for (platform::DisplayObject* part : {block, icon, static_cast<platform::DisplayObject*>(text)})
    EXPECT_GT(scene->sceneView->indexOf(part), scene->sceneView->indexOf(later.get()));

  // Now 600 ms after the award, the slide in is over and the block's top stands at 640 - 75 = 565.
  runMs(500);
  EXPECT_DOUBLE_EQ(block->contentBounds().yMin, bottom - 75);
  EXPECT_DOUBLE_EQ(icon->contentBounds().yMin, bottom - 60);
  // The text is checked by its vertical middle, which does not depend on how tall the wrapped
  // lines turn out.
  const platform::Bounds tb = text->contentBounds();
  EXPECT_DOUBLE_EQ((tb.yMin + tb.yMax) / 2, bottom - 30);

  runMs(3000);  // 3600 ms in all: slid back and gone
  EXPECT_FALSE(scene->achievementBlock);
  EXPECT_FALSE(scene->achievementIcon);
  EXPECT_FALSE(scene->achievementText);
  EXPECT_TRUE(block->isRemoved());
  EXPECT_TRUE(text->isRemoved());
  EXPECT_EQ(game.count("sound achievement_reached"), 1);
}

TEST_F(AchievementAwards, ThePopUpSlidesBackDownBeforeItGoes) {
  showAchievement(*scene, "float");
  auto* block = scene->achievementBlock.get();
  ASSERT_NE(block, nullptr);
  // The block must be strictly between its resting top of 565 and the screen's bottom of 640,
  // which shows a slide and not a sudden removal.
  runMs(3300);  // past 3000 ms: sliding out
  double y = block->contentBounds().yMin;
  EXPECT_GT(y, 640 - 75);
  EXPECT_LT(y, 640);
  EXPECT_TRUE(scene->achievementBlock);
}

TEST_F(AchievementAwards, ThePopUpStandsAtTheVisibleCornerOfALetterboxedScreen) {
  // Wider than the 960 x 640 content, so the origin is negative and the right edge lies beyond
  // 960: with an origin of -88 it would be at 1048.
  boot({.windowWidth = 1136, .windowHeight = 640});
  const double ox = engine->stage().screenOriginX();
  ASSERT_LT(ox, -1);
  showAchievement(*scene, "no_touch");
  runMs(600);
  auto* block = scene->achievementBlock.get();
  ASSERT_NE(block, nullptr);
  EXPECT_DOUBLE_EQ(block->contentBounds().xMax, 960 - ox);
  EXPECT_DOUBLE_EQ(block->contentBounds().yMax, 640);
}

TEST_F(AchievementAwards, NoSoundWhenTheLevelsSoundIsOff) {
  scene->options.isSoundOn = false;
  showAchievement(*scene, "break");
  EXPECT_TRUE(saved("break"));
  EXPECT_TRUE(scene->achievementBlock);
  EXPECT_EQ(game.count("sound achievement_reached"), 0);
}

TEST_F(AchievementAwards, TheGameNetworkUnlocksOnlyWhenSignedInAndOnce) {
  showAchievement(*scene, "break");
  runMs(4000);
  EXPECT_TRUE(unlocks().empty());  // not signed in: the box alone holds it

  signIn();
  launch();
  // 25 breaks are more than twice the threshold of 10, so a count that ignored the earlier award
  // would have sent an unlock.
  for (int i = 0; i < 25; ++i) {
    GameObjectId id = object();
    scene->toDestroy.push_back(id);
    processToDestroy(*scene);
  }
  // Already earned before this launch: nothing counted, nothing sent.
  EXPECT_TRUE(unlocks().empty());

  showAchievement(*scene, "pop_balloons");
  EXPECT_EQ(unlocks(), std::vector<std::string>{"com.kestrova.toss.pop_balloons"});
  showAchievement(*scene, "pop_balloons");  // earned now
  // Longer than a pop-up lasts, so a repeated award that had merely been waiting would show up by
  // now.
  runMs(5000);
  EXPECT_EQ(unlocks(), std::vector<std::string>{"com.kestrova.toss.pop_balloons"});
  EXPECT_EQ(awards(), (std::vector<std::string>{"break", "pop_balloons"}));
}

TEST_F(AchievementAwards, AwardsInOneFrameShowOneAfterAnother) {
  signIn();
  runMs(100);
  // Taken right before the calls, to prove that the first award sounds without delay while the
  // other two wait.
  const int64_t t0 = engine->runtime().now();
  showAchievement(*scene, "break");
  showAchievement(*scene, "float");
  showAchievement(*scene, "no_touch");
  EXPECT_EQ(awards(), std::vector<std::string>{"break"});
  runMs(1000);
  // A waiting award has written nothing yet.
  EXPECT_FALSE(saved("float"));
  // The current value is empty as well as the saved one, so a waiting award has not even been
  // stored unsaved.
  EXPECT_EQ(game.services->settings().retrieve(achievementKey("float")), Value());
  // With gaps of at most 4500 ms the third award comes within 9000 ms, inside the 10000 ms run so
  // far.
  runMs(9000);
  EXPECT_EQ(awards(), (std::vector<std::string>{"break", "float", "no_touch"}));
  std::vector<int64_t> sounds = timesOf("sound achievement_reached");
  ASSERT_EQ(sounds.size(), 3u);
  EXPECT_EQ(sounds[0], t0);
  // Each shows at the first retry after the one before has gone (3500 ms).
  EXPECT_GE(sounds[1] - sounds[0], 3500);
  // The upper bound leaves 1000 ms beyond the pop-up's 3500 for the next retry to come round.
  EXPECT_LE(sounds[1] - sounds[0], 4500);
  EXPECT_GE(sounds[2] - sounds[1], 3500);
  EXPECT_LE(sounds[2] - sounds[1], 4500);
  EXPECT_EQ(unlocks(), (std::vector<std::string>{"com.kestrova.toss.break", "com.kestrova.toss.float",
                                                 "com.kestrova.toss.no_touch"}));
}

TEST_F(AchievementAwards, AWaitingAwardIsStillRecordedWhenTheSceneIsLeft) {
  signIn();
  showAchievement(*scene, "break");
  showAchievement(*scene, "float");
  // With the pop-up's references emptied, the waiting award no longer has to sit out the 3500 ms,
  // and 1100 ms are enough.
  exitScene();
  runMs(1100);
  EXPECT_TRUE(saved("float"));
  EXPECT_EQ(game.count("sound achievement_reached"), 1);  // no pop-up for it
  EXPECT_FALSE(scene->achievementBlock);
  EXPECT_EQ(unlocks(), (std::vector<std::string>{"com.kestrova.toss.break", "com.kestrova.toss.float"}));
}

TEST_F(AchievementAwards, AWaitingAwardIsStillRecordedWhenTheRecordIsGone) {
  showAchievement(*scene, "break");
  showAchievement(*scene, "float");
  // This cancels the owner's timers and frees the record, so the expectations below hold only if
  // the waiting award depends on neither.
  dropRecord();
  runMs(1100);
  EXPECT_TRUE(saved("float"));
  EXPECT_EQ(awards(), (std::vector<std::string>{"break", "float"}));
  EXPECT_EQ(game.count("sound achievement_reached"), 1);
}

TEST_F(AchievementAwards, AnUnknownIdHasAnEmptyName) {
  EXPECT_EQ(achievementName("beat_world_3"), "Snow Baron");
  EXPECT_EQ(achievementName("nope"), "");
}

// --- The rules, through the play functions that carry them out.

TEST_F(AchievementAwards, CountsOfOneTossAwardAtTheirThreshold) {
  struct Case {
    const char* id;
    int threshold;
    std::function<void()> once;
  };
  // Builds one countable event from a queue member and the function that works it off. The lambda
  // captures the fixture and not the record, because the cases are listed before boot() replaces
  // the record for each of them.
  auto queued = [this](std::vector<GameObjectId> LevelScene::*queue, void (*process)(LevelScene&)) {
    return [this, queue, process] {
      GameObjectId id = object();
      ((*scene).*queue).push_back(id);
      process(*scene);
    };
  };
  const std::vector<Case> cases = {
      {"pop_balloons", 6, queued(&LevelScene::toPop, processToPop)},
      {"break", 10, queued(&LevelScene::toDestroy, processToDestroy)},
      {"detonate_explosives", 5, queued(&LevelScene::toBurst, processToBurst)},
      {"cords_over_time", 20, queued(&LevelScene::toCut, processToCut)},
      {"break_cages", 3, [this] { spawnCake(*scene, 300, 300, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    boot();
    launch();
    // Stops one short of the threshold: for "break" nine events must award nothing and the tenth
    // must award.
    for (int i = 1; i < c.threshold; ++i) c.once();
    EXPECT_FALSE(saved(c.id));
    EXPECT_TRUE(awards().empty());
    c.once();
    EXPECT_TRUE(saved(c.id));
    EXPECT_TRUE(scene->achievementCounters.has(c.id));
    // Doubles the events, to 20 for "break", so that a second award at a multiple of the threshold
    // would be caught after the wait.
    for (int i = 0; i < c.threshold; ++i) c.once();
    runMs(5000);
    EXPECT_EQ(awards(), std::vector<std::string>{c.id});
  }
}

TEST_F(AchievementAwards, TheCountsStartAgainAtEveryLaunch) {
  launch();
  for (int i = 0; i < 9; ++i) {
    scene->toDestroy.push_back(object());
    processToDestroy(*scene);
  }
  launch();
  // Nine again makes 18 over both launches, past the threshold of 10, so a count that carried over
  // would award here.
  for (int i = 0; i < 9; ++i) {
    scene->toDestroy.push_back(object());
    processToDestroy(*scene);
  }
  EXPECT_FALSE(saved("break"));
}

TEST_F(AchievementAwards, FiveCakesInOneTossAwardHatTrickAtTheThirdAndTakeFiveAtTheFifth) {
  launch();
  GameObjectId who = creature();
  // Asks the counters and not the settings: the fifth cake's award is held there at once, but is
  // saved only after the third cake's pop-up has gone.
  auto held = [this](const char* id) { return scene->achievementCounters.has(id); };
  std::vector<std::pair<bool, bool>> after;
  for (int i = 1; i <= 5; ++i) {
    collectCake(who);
    after.emplace_back(held("cake_one_toss"), held("cake_5_one_toss"));
  }
  EXPECT_EQ(after, (std::vector<std::pair<bool, bool>>{
                       {false, false}, {false, false}, {true, false}, {true, false}, {true, true}}));
  runMs(5000);
  EXPECT_EQ(awards(), (std::vector<std::string>{"cake_one_toss", "cake_5_one_toss"}));
  EXPECT_TRUE(saved("cake_one_toss"));
  EXPECT_TRUE(saved("cake_5_one_toss"));
}

TEST_F(AchievementAwards, ACommunityLevelAwardsNothingOfPlay) {
  // World 0 marks a community level. What follows meets conditions that award in world 1: an
  // outfit, ten breaks, ten pops, more than five cakes, a long flight, and a win on level 9
  // without coins.
  scene->worldNum = 0;
  storeSettings("sprite_OLLY", "OLLY_PIRATE");
  launch();
  GameObjectId who = creature();
  for (int i = 0; i < 10; ++i) {
    scene->toDestroy.push_back(object());
    processToDestroy(*scene);
    scene->toPop.push_back(object());
    processToPop(*scene);
    scene->toCut.push_back(object());
    processToCut(*scene);
    collectCake(who);
  }
  // Exceeds the seven seconds without contact that would otherwise earn "no_touch" when the wall
  // is touched.
  runMs(8000);
  GameObjectId wall = object({}, 420, 200, true);
  contact(platform::ContactPhase::Began, who, wall);
  scene->cakeCount = 1;
  scene->levelNum = 9;
  checkSuccessfulEndScreenAchievements(*scene);
  runMs(9000);
  EXPECT_TRUE(awards().empty());
}

TEST_F(AchievementAwards, AnOutfitOnTheTossedCreatureAwardsAccessorizeAtLaunch) {
  struct Case {
    const char* name;
    Value outfit;
    int world;
    bool awarded;
  };
  const std::vector<Case> cases = {
      {"an outfit", "OLLY_PIRATE", 1, true},
      {"its base outfit", "OLLY", 1, false},
      {"an empty outfit", "", 1, false},
      {"no outfit stored", Value(), 1, false},
      {"not a text", 3, 1, false},
      {"an outfit on a community level", "OLLY_PIRATE", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boot();
    scene->worldNum = c.world;
    // Stored after boot(), which clears the settings, and before the launch, which is when the
    // outfit is looked at. The key is "sprite_" plus the creature's name.
    storeSettings("sprite_OLLY", c.outfit);
    launch();
    EXPECT_EQ(saved("use_accessory"), c.awarded);
  }
}

TEST_F(AchievementAwards, SevenSecondsWithoutTouchingASolidBodyAwardAirTime) {
  launch();
  GameObjectId who = creature();
  GameObjectId wall = object({}, 420, 200, true);
  // Two spans of 6900 ms add up to 13800 without an award, so the time is not summed across
  // contacts; the last span of 7100 ms is long enough by itself.
  runMs(6900);
  contact(platform::ContactPhase::Began, who, wall);
  EXPECT_FALSE(saved("no_touch"));
  // The span starts again when the contact ends.
  contact(platform::ContactPhase::Ended, who, wall);
  runMs(6900);
  contact(platform::ContactPhase::Began, who, wall);
  EXPECT_FALSE(saved("no_touch"));
  contact(platform::ContactPhase::Ended, who, wall);
  runMs(7100);
  contact(platform::ContactPhase::Began, who, wall);
  EXPECT_TRUE(saved("no_touch"));
}

TEST_F(AchievementAwards, CordsCountOverVisitsWhenTheCountWasWritten) {
  storeSettings("achievement_count_cords_over_time", 17);
  saveSettings();
  auto cut = [this] {
    scene->toCut.push_back(object());
    processToCut(*scene);
  };
  launch();  // the first launch of the visit reads 17
  cut();
  launch();  // a later launch writes 18
  EXPECT_EQ(game.services->settings().savedValue("achievement_count_cords_over_time"), Value(18));
  cut();  // 19, never written: lost with the visit

  // Keeps the game's settings, unlike boot(). The new visit therefore starts from the written 18,
  // its first cut makes 19 and the second reaches 20.
  newRecord();
  launch();
  cut();
  EXPECT_FALSE(saved("cords_over_time"));
  cut();
  EXPECT_TRUE(saved("cords_over_time"));
  // Once the award is made the running count is no longer kept in the saved settings.
  EXPECT_FALSE(game.services->settings().savedValue("achievement_count_cords_over_time"));
}

// --- The level end.

TEST_F(AchievementAwards, LevelEndAwardsTable) {
  struct Case {
    const char* name;
    int world;
    int level;
    int coins;
    int glorpsLeft;
    int threeStarLevels;
    std::vector<std::string> held;
    std::vector<std::string> expected;  // in the order made
  };
  // Two coins and one creature left are neutral values, so a row earns just what it changes. Of
  // the three-star awards only the highest rung reached is made: 35 levels give "3_star_35" even
  // though "3_star_15" is not held, and 40 levels with both held give nothing.
  const std::vector<Case> cases = {
      {"an ordinary win", 1, 3, 2, 1, 0, {}, {}},
      {"the last level of world 2", 2, 9, 2, 1, 0, {}, {"beat_world_2"}},
      {"world 2 beaten again", 2, 9, 2, 1, 0, {"beat_world_2"}, {}},
      {"no coins", 1, 3, 0, 1, 0, {}, {"no_coins"}},
      {"the first toss found a coin", 1, 3, 2, 0, 0, {}, {"team_up_coins"}},
      {"14 three-star levels", 1, 3, 2, 1, 14, {}, {}},
      {"15 three-star levels", 1, 3, 2, 1, 15, {}, {"3_star_15"}},
      {"35 without the first rung", 1, 3, 2, 1, 35, {}, {"3_star_35"}},
      {"40 with both lower rungs", 1, 3, 2, 1, 40, {"3_star_15", "3_star_35"}, {}},
      {"45", 1, 3, 2, 1, 45, {}, {"3_star_45"}},
      {"45 already held", 1, 3, 2, 1, 45, {"3_star_45"}, {}},
      {"everything at once, in order", 5, 9, 0, 1, 16, {}, {"beat_world_5", "no_coins", "3_star_15"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boot();
    storeSettings("worlds", 5);
    // Fills the worlds in order, nine levels each: k = 14 is world 2 level 6, and k = 44 is world
    // 5 level 9, so 45 levels use up exactly the five worlds stored above.
    for (int k = 0; k < c.threeStarLevels; ++k)
      storeSettings("world_" + std::to_string(k / 9 + 1) + "_" + std::to_string(k % 9 + 1) + "_C_objective", true);
    for (auto& id : c.held) storeSettings(achievementKey(id), true);
    saveSettings();
    scene->worldNum = c.world;
    scene->levelNum = c.level;
    launch();  // the first toss of the visit
    // Set after the single launch, so the coins count as found by the first toss.
    scene->coinCount = c.coins;
    scene->glorpList.assign(c.glorpsLeft, "OLLY");
    scene->cakeCount = 1;
    checkSuccessfulEndScreenAchievements(*scene);
    // Level-end awards come about four seconds apart, so this leaves room for the three of the
    // last row.
    runMs(13000);
    EXPECT_EQ(awards(), c.expected);
  }
}

TEST_F(AchievementAwards, TeamworkNeedsTheFirstTossToFindACoin) {
  launch();
  // Coins and the empty list match the table's winning row; the second launch before the first
  // coin is what makes the difference.
  launch();  // no coin by the second launch
  scene->coinCount = 3;
  scene->glorpList.clear();
  scene->cakeCount = 1;
  checkSuccessfulEndScreenAchievements(*scene);
  EXPECT_FALSE(saved("team_up_coins"));
}

TEST_F(AchievementAwards, LevelEndAwardsFollowEachOtherWhileTheSceneIsShown) {
  scene->worldNum = 3;
  scene->levelNum = 9;
  scene->cakeCount = 1;
  launch();
  checkSuccessfulEndScreenAchievements(*scene);
  EXPECT_EQ(awards(), std::vector<std::string>{"beat_world_3"});
  // The two checks place the second award between 3900 and 4200 ms after the first.
  runMs(3900);
  EXPECT_EQ(awards(), std::vector<std::string>{"beat_world_3"});
  runMs(300);
  EXPECT_EQ(awards(), (std::vector<std::string>{"beat_world_3", "no_coins"}));

  // Left before its turn, the later one is not made.
  boot();
  // boot() put the record back to world 1 level 1 and emptied the settings, so the win is set up
  // again from the start.
  scene->worldNum = 3;
  scene->levelNum = 9;
  scene->cakeCount = 1;
  launch();
  checkSuccessfulEndScreenAchievements(*scene);
  exitScene();
  // Well past the 4200 ms by which the second award came above. Unlike awards waiting in
  // showAchievement, a later level-end award is dropped when the scene is left.
  runMs(5000);
  EXPECT_EQ(awards(), std::vector<std::string>{"beat_world_3"});
  EXPECT_FALSE(saved("no_coins"));
}

}  // namespace
}  // namespace glorp::level
