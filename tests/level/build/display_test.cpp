// What the display steps of the build make from a valid level: coins and
// cakes with their ghosts and colliders, texts, AI objects, decorative
// sprites and a Button; the stretched-image factory; the creature's sprites.

#include <cmath>
#include <string>

#include "app/GameServices.h"
#include "level/build/Factories.h"
#include "level/build/Sprites.h"
#include "level/build/Texts.h"
#include "level/record/LevelCore.h"
#include "level/record/LevelScene.h"
#include "level/rules/Phases.h"
#include "platform/audio/RecordingAudio.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/level/display_fixture.h"

namespace glorp::level::test {
namespace {

using platform::Value;

// Opens one valid showcase level for each test and checks the finished records, display objects
// and physics bodies against the values expected from the map. The fixture collects the built
// records once, in build order, and the tests pick them by fixed index, so a change to the level
// or to the order of the build steps shifts those indexes. Records refer to each other by id,
// while their display objects are reached through an unchecked cast that gives null for a missing
// record. Later tests call the factories and sprite swaps directly on the same built scene.
template <class T>
T* as(const GameObject* rec) {
  return rec ? static_cast<T*>(rec->display.get()) : nullptr;
}

// The entries are variants, so those holding another alternative than an object id are passed
// over.
bool inButtonZones(const LevelScene& scene, GameObjectId id) {
  for (const auto& t : scene.buttonZones)
    if (const auto* o = std::get_if<GameObjectId>(&t); o && *o == id) return true;
  return false;
}

// Each test gets its own freshly opened level, so tests may run time on or swap sprites without
// touching one another.
class Showcase : public DisplayLevel {
 protected:
  void SetUp() override {
    DisplayLevel::SetUp();
    ASSERT_TRUE(open("display_showcase.tmx"));
    // Opening succeeds even for a level that raises an error, so the error is asked for separately
    // and its type printed.
    ASSERT_FALSE(scene->errorReported()) << scene->errors.reportedType();
    objects = built();
    // 3 coins and 1 cake of three entries, 2 texts, 2 AI objects, 4 sprites, 1 Button.
    ASSERT_EQ(objects.size(), 21u);
  }
  // The record must have a display object, which is dereferenced unchecked. An object without a
  // body gives a handle that tests false.
  platform::Body body(const GameObject* rec) { return engine->physics().bodyOf(*rec->display.get()); }

  // By index: 0 to 11 the coins and the cake in threes, 12 and 13 the texts, 14 and 15 the AI
  // objects, 16 to 19 the decorative sprites, 20 the Button.
  std::vector<GameObject*> objects;
};

TEST_F(Showcase, CoinsAndCakesAreItemGhostAndColliderEach) {
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    bool cake = i == 3;
    // Item, ghost and collider follow each other, so the cake (i = 3) takes entries 9, 10 and 11.
    GameObject* item = objects[3 * i];
    GameObject* ghost = objects[3 * i + 1];
    GameObject* collider = objects[3 * i + 2];
    auto* sprite = as<platform::SpriteObject>(item);
    ASSERT_EQ(sprite->kind(), platform::ObjectKind::Sprite);
    // The coins stand 40 apart, at 500, 540 and 580.
    EXPECT_EQ(sprite->x(), cake ? 700 : 500 + 40 * i);
    EXPECT_EQ(sprite->y(), cake ? 400 : 500);
    EXPECT_EQ(item->score, cake ? 200 : 100);
    // The links run one way round: the item names its ghost, and the collider further down names
    // the item.
    EXPECT_EQ(item->ghostObject, ghost->id);
    EXPECT_FALSE(sprite->isPlaying()) << "waits for its delayed play";
    platform::Body sensor = body(item);
    ASSERT_TRUE(sensor);
    EXPECT_EQ(sensor.type(), platform::BodyType::Static);
    EXPECT_TRUE(sensor.isSensor());
    EXPECT_FALSE(sensor.isSleepingAllowed());

    auto* ghostSprite = as<platform::SpriteObject>(ghost);
    // The ghost is invisible yet already playing, the reverse of its item, which still waits.
    EXPECT_EQ(ghostSprite->alpha(), 0);
    EXPECT_TRUE(ghostSprite->isPlaying());
    EXPECT_EQ(ghostSprite->x(), sprite->x());
    EXPECT_EQ(ghost->isGhost, !cake) << "only a coin's ghost is marked";
    EXPECT_FALSE(body(ghost));
    EXPECT_FALSE(ghost->score);

    auto* circle = as<platform::CircleShape>(collider);
    ASSERT_EQ(circle->kind(), platform::ObjectKind::Circle);
    EXPECT_EQ(circle->radius, 64);
    EXPECT_EQ(circle->alpha(), 0);
    EXPECT_EQ(circle->x(), sprite->x());
    // A hit on the wide circle can be led back to the item only through this id, as the circle
    // carries no score check of its own here.
    EXPECT_EQ(collider->collideObject, item->id);
    ASSERT_TRUE(body(collider));
    EXPECT_TRUE(body(collider).isSensor());
  }
  // Each item waits its own 1 to 100 frames (the creatures on deck follow).
  ASSERT_GE(scene->delayedPlays.size(), 4u);
  // The wait is counted in frames and differs from item to item, so only its range can be tested.
  // The order must match the items', which ties entry i to record 3 * i.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(scene->delayedPlays[i].sprite.get(), objects[3 * i]->display.get());
    EXPECT_GE(scene->delayedPlays[i].time, 1);
    EXPECT_LE(scene->delayedPlays[i].time, 100);
  }
}

TEST_F(Showcase, TextsKeepTheirTopLeftCornerAcrossTheirThreeTexts) {
  GameObject* text = objects[12];
  GameObject* empty = objects[13];
  auto* box = as<platform::TextObject>(text);
  ASSERT_EQ(box->kind(), platform::ObjectKind::Text);
  EXPECT_TRUE(text->isText);
  EXPECT_EQ(box->text(), "Toss me");
  EXPECT_EQ(text->flingText, "Let go");
  EXPECT_EQ(text->guideText, "Tap to boost");
  EXPECT_EQ(box->font, "Coaster");
  EXPECT_EQ(box->size, 32);
  EXPECT_EQ(box->wrapWidth, 300);
  // Takes the smallest corner of the text's own bounds into its parent's coordinates. The object's
  // x and y alone would not do, as strings of different size have different bounds around them.
  auto topLeft = [](platform::TextObject& t) {
    platform::Bounds b = t.localBounds();
    return t.localTransform().apply({b.xMin, b.yMin});
  };
  EXPECT_EQ(topLeft(*box).x, 500);
  EXPECT_EQ(topLeft(*box).y, 100);
  // A longer string changes the bounds, so the swap has to move the object to keep the corner at
  // (500, 100).
  setInMapText(*box, text->guideText);
  EXPECT_EQ(box->text(), "Tap to boost");
  EXPECT_DOUBLE_EQ(topLeft(*box).x, 500);
  EXPECT_DOUBLE_EQ(topLeft(*box).y, 100);

  auto* blank = as<platform::TextObject>(empty);
  EXPECT_TRUE(empty->isText);
  EXPECT_EQ(blank->text(), "");
  // Joined, the three strings are empty only if each of them is.
  EXPECT_EQ(empty->previewText + empty->flingText + empty->guideText, "");
  // An empty string must not lose the corner either, though its bounds may have no width to
  // measure from.
  setInMapText(*blank, empty->flingText);
  EXPECT_DOUBLE_EQ(topLeft(*blank).x, 500);
}

TEST_F(Showcase, AIObjectsStandWithTheirTopLeftCornerOnTheMapObject) {
  GameObject* gobbler = objects[14];
  GameObject* block = objects[15];
  auto* walker = as<platform::SpriteObject>(gobbler);
  ASSERT_EQ(walker->kind(), platform::ObjectKind::Sprite);
  EXPECT_EQ(walker->name, "GOBBLER_WALK") << "the lower-case set name is upper-cased";
  // The walking sprite is 60 x 80: its centre lies at (1000 + 30, 300 + 40)
  // (it has fallen for one frame since).
  EXPECT_NEAR(walker->x(), 1030, 1e-3);
  // The body is dynamic and gravity has already acted, hence a tolerance of 1 in y against 0.001
  // in x.
  EXPECT_NEAR(walker->y(), 340, 1);
  EXPECT_TRUE(gobbler->isAIObject);
  EXPECT_TRUE(gobbler->isEnemy);
  EXPECT_EQ(gobbler->enemyType, "GOBBLER");
  EXPECT_EQ(gobbler->vx, 0);
  platform::Body b = body(gobbler);
  ASSERT_TRUE(b);
  EXPECT_EQ(b.type(), platform::BodyType::Dynamic);
  // Fixed rotation keeps the walker upright when it is pushed or lands on an edge.
  EXPECT_TRUE(b.isFixedRotation());
  EXPECT_FALSE(b.isSleepingAllowed());
  EXPECT_EQ(b.linearVelocity().x, 0);

  auto* image = as<platform::ImageObject>(block);
  ASSERT_EQ(image->kind(), platform::ObjectKind::Image);
  EXPECT_TRUE(image->path.ends_with("resizeables/orange_yellow_block.png"));
  EXPECT_EQ(image->width, 96);
  // The picture is 96 wide, so its left edge lies at 1148 - 48 = 1100.
  EXPECT_NEAR(image->x(), 1148, 1e-3);
  EXPECT_NEAR(image->y(), 516, 1);
  EXPECT_TRUE(block->isAIObject);
  EXPECT_FALSE(block->isEnemy) << "the AI block is no enemy";
  EXPECT_EQ(body(block).type(), platform::BodyType::Dynamic);
  // Neither the GOBBLER nor the AI block may be entered in this list.
  EXPECT_TRUE(scene->spearThrowers.empty());
}

TEST_F(Showcase, DecorativeSpritesFromFrameFilePictureAndColour) {
  GameObject* puff = objects[16];
  GameObject* colour = objects[17];
  GameObject* crate = objects[18];
  GameObject* preview = objects[19];

  auto* animated = as<platform::SpriteObject>(puff);
  ASSERT_EQ(animated->kind(), platform::ObjectKind::Sprite);
  EXPECT_EQ(animated->x(), 332);
  EXPECT_EQ(animated->y(), 232);
  // A turn of -90 with a negative yScale is the same pair of values that the stretched-image
  // factory gives for "leftFlip".
  EXPECT_EQ(animated->rotation(), -90) << "leftFlip";
  EXPECT_EQ(animated->yScale(), -1);
  EXPECT_TRUE(scene->objectSpriteSets.count("puff")) << "loaded under its own name";
  // Its color ("not a colour") is neither read nor tested: the build passed.
  EXPECT_FALSE(animated->isPlaying()) << "a delay of 500 ms";
  // 450 ms stops short of the 500 ms delay and the next 100 pass it, so the start is pinned to a
  // window without depending on the exact frame.
  runMs(450);
  EXPECT_FALSE(animated->isPlaying());
  runMs(100);
  EXPECT_TRUE(animated->isPlaying());
  EXPECT_FALSE(body(puff)) << "decorative sprites have no body";

  auto* rect = as<platform::RectShape>(colour);
  ASSERT_EQ(rect->kind(), platform::ObjectKind::Rect);
  EXPECT_EQ(rect->width, 100);
  // The position is the centre: a width of 100 around 450 covers 400 to 500.
  EXPECT_EQ(rect->x(), 450);
  EXPECT_EQ(rect->y(), 125);
  EXPECT_TRUE(rect->style.hasGradient);
  EXPECT_FALSE(rect->style.gradientHorizontal) << "colorBottom runs down";
  EXPECT_EQ(rect->style.gradientFrom, platform::Color::rgb255(0x10, 0x20, 0x30));
  EXPECT_EQ(rect->style.gradientTo, platform::Color::rgb255(0x40, 0x50, 0x60));
  EXPECT_EQ(rect->alpha(), 0) << "hidden until its Button is pressed";
  EXPECT_EQ(colour->zoneName, "gate");
  EXPECT_EQ(colour->actionOnButton, "show");
  // A sprite with a zoneName has to be listed here as well as carry the name, or pressing the
  // Button would have no entry leading to it.
  EXPECT_TRUE(inButtonZones(*scene, colour->id));

  // A quarter-turned stretched image: 200 x 40 turned by 90, covering 40 x 200.
  auto* image = as<platform::ImageObject>(crate);
  ASSERT_EQ(image->kind(), platform::ObjectKind::Image);
  // Width and height are those before the turn. Around (620, 200) the picture covers 600 to 640
  // across and 100 to 300 down.
  EXPECT_EQ(image->width, 200);
  EXPECT_EQ(image->height, 40);
  EXPECT_EQ(image->rotation(), 90);
  EXPECT_EQ(crate->flipRotate, "right");
  EXPECT_EQ(image->x(), 620);
  EXPECT_EQ(image->y(), 200);

  EXPECT_TRUE(preview->showInPreviewOnly);
  EXPECT_FALSE(preview->zoneName) << "showWhen wins: hideZoneName is not read";
  // With no zoneName read, the sprite must not be listed for a Button either.
  EXPECT_FALSE(inButtonZones(*scene, preview->id));
}

TEST_F(Showcase, TheButtonLiesBehindEverySpriteWithItsLoopingSound) {
  GameObject* button = objects[20];
  auto* image = as<platform::ImageObject>(button);
  ASSERT_EQ(image->kind(), platform::ObjectKind::Image);
  EXPECT_TRUE(button->isButton);
  // The match is case-sensitive, and an unknown value falls back to "up" without an error; the
  // picture's file name below follows that fallback.
  EXPECT_EQ(button->facing, "up") << "\"Left\" is not \"left\"";
  EXPECT_TRUE(image->path.ends_with("resizeables/red_button_up_out.png"));
  EXPECT_EQ(image->width, 64);
  EXPECT_EQ(image->height, 32);
  // Centre again: 932 - 64 / 2 = 900 and 616 - 32 / 2 = 600 give the top left corner.
  EXPECT_EQ(image->x(), 932);
  EXPECT_EQ(image->y(), 616);
  EXPECT_EQ(button->spriteSet, "red_button");
  EXPECT_EQ(button->zoneName, "gate");
  platform::Body sensor = body(button);
  ASSERT_TRUE(sensor);
  EXPECT_EQ(sensor.type(), platform::BodyType::Static);
  EXPECT_TRUE(sensor.isSensor());

  // Directly behind the object that was frontmost before the first Sprite
  // (the AI block), so behind every Sprite.
  platform::Group& group = objectGroup();
  // Indexes count from 0 at the back. Putting the Button in pushes the AI block up by one, so
  // buttonDepth is now the block's index and the Button's is one less.
  int at = group.indexOf(image);
  EXPECT_EQ(at, scene->buttonDepth - 1);
  EXPECT_EQ(group.child(at + 1), objects[15]->display.get());
  for (int i = 16; i < 20; ++i) EXPECT_GT(group.indexOf(objects[i]->display.get()), at);

  EXPECT_EQ(button->untilHitSound, "fan_down");
  // Loops are kept under the sound's name with a count of users, and this one Button makes the
  // count 1.
  ASSERT_TRUE(scene->soundSustainers.count("fan_down"));
  const SoundSustainer& loop = scene->soundSustainers.at("fan_down");
  EXPECT_EQ(loop.count, 1);
  EXPECT_TRUE(game.services->audio().isPlaying(loop.sound));
}

// A quarter turn swaps the given 40 x 200 to 200 x 40 so that the turned picture still fills the
// same area. Flips negate xScale on upright pictures but yScale on turned ones, whose own y axis
// lies across the screen. The last two rows show that an unknown or empty orientation is taken as
// "up".
TEST_F(Showcase, StretchedImagesInEightOrientations) {
  struct Case {
    const char* orientation;
    double width, height, rotation, xScale, yScale;
    const char* flipRotate;
  };
  const Case cases[] = {
      {"rightFlip", 200, 40, 90, 1, -1, "rightFlip"}, {"right", 200, 40, 90, 1, 1, "right"},
      {"downFlip", 40, 200, 180, -1, 1, "downFlip"},  {"down", 40, 200, 180, 1, 1, "down"},
      {"leftFlip", 200, 40, -90, 1, -1, "leftFlip"},  {"left", 200, 40, -90, 1, 1, "left"},
      {"upFlip", 40, 200, 0, -1, 1, "upFlip"},        {"up", 40, 200, 0, 1, 1, "up"},
      {"Right", 40, 200, 0, 1, 1, "up"},              {"", 40, 200, 0, 1, 1, "up"},
  };
  platform::Group& group = objectGroup();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    ResizeableImage made = makeResizeableObject(*scene, 40, 200, "crate", c.orientation);
    EXPECT_EQ(made.image->width, c.width);
    EXPECT_EQ(made.image->height, c.height);
    EXPECT_EQ(made.image->rotation(), c.rotation);
    EXPECT_EQ(made.image->xScale(), c.xScale);
    EXPECT_EQ(made.image->yScale(), c.yScale);
    EXPECT_EQ(made.flipRotate, c.flipRotate);
    EXPECT_EQ(group.indexOf(made.image.get()), group.numChildren() - 1) << "on top";
    // Turned, it covers 40 x 200.
    platform::Bounds b = made.image->contentBounds();
    // 40 / 200 = 0.2, where a picture turned without the swap would give 5. A ratio is used
    // because an even scale on the parent groups cancels out of it.
    EXPECT_NEAR(b.width() / b.height(), 0.2, 1e-9);
  }
  // The last argument is the index to insert at, and 0 is the very back; left out, as in the loop
  // above, the image goes on top.
  ResizeableImage back = makeResizeableObject(*scene, 10, 10, "crate", "up", 0);
  EXPECT_EQ(group.indexOf(back.image.get()), 0);
}

TEST_F(Showcase, TheCreaturesOnDeckStandOnTheirStartPoints) {
  // The second pass proves that a repeated call replaces the icons instead of adding two more.
  for (int pass = 0; pass < 2; ++pass) {
    showOnDeckGlorpies(*scene);
    ASSERT_EQ(scene->glorpStandbyIcons.size(), 2u);
    int shown = 0;
    // Walks the whole visual tree rather than the icon list, so that icons left over from an
    // earlier call would be counted too.
    forEachObject(*scene->visual.get(), [&](platform::DisplayObject& o) {
      shown += (o.name == "OLLY_STAND" || o.name == "JOZET_STAND") && !o.isRemoved();
    });
    EXPECT_EQ(shown, 2) << "whatever was shown before";
    for (size_t i = 0; i < 2; ++i) {
      platform::SpriteObject* icon = scene->glorpStandbyIcons[i].get();
      ASSERT_TRUE(icon);
      EXPECT_EQ(icon->name, scene->glorpList[i] + "_STAND");
      EXPECT_EQ(icon->parent(), scene->visual.get());
      // The first creature in the list stands at 240 and the next 80 further left.
      EXPECT_EQ(icon->x(), i == 0 ? 240 : 160);
      EXPECT_EQ(icon->y(), 420);
      EXPECT_FALSE(icon->isPlaying());
      // Earlier entries, such as the coins', may still be waiting, so only the last two are
      // compared: index size - 2 for the first icon, size - 1 for the second.
      EXPECT_EQ(scene->delayedPlays[scene->delayedPlays.size() - 2 + i].sprite.get(), icon);
    }
  }
}

TEST_F(Showcase, TheCreaturesSpriteSwapsKeepItsPlaceAndMotion) {
  // Has to be stored before the sprites are loaded, since loading reads it to choose the sheet.
  // The file name checked below shows the choice took effect.
  game.services->settings().store("sprite_OLLY", Value("OLLY_ACCOUNTANT"));
  ASSERT_TRUE(loadPlayerSprites(*scene));
  for (const char* key : {"player_roll", "player_roll_back", "player_stand", "player_fly", "player_drag"})
    EXPECT_TRUE(scene->objectSpriteSets.count(key)) << key;
  EXPECT_TRUE(scene->objectSpriteSheets.at("player_fly")->path().ends_with("OLLY_ACCOUNTANT_FLY.png"));

  auto stand = initializeObject(*scene, "player_stand", 400, 300, false);
  // The turn and the velocity are set to values no new sprite would have by itself, so finding
  // them again after the swap proves they were carried over.
  stand->setRotation(30);
  platform::Body b = engine->physics().addBody(*stand, {.shapes = {platform::ShapeDef::circle(10)}});
  b.setLinearVelocity({120, -60});
  // The creature is put together by hand: the record needs its body, its isPlayer mark and the
  // scene's player id before a swap can find and replace it.
  GameObjectId first = scene->makeGameObject(stand);
  scene->object(first)->body = b;
  scene->object(first)->isPlayer = true;
  scene->player = first;

  scene->gamePhase = rules::phase::aiming;
  switchPlayerSpriteRoll(*scene);
  EXPECT_EQ(scene->player, first) << "rolling only in flight";

  scene->gamePhase = rules::phase::flying;
  switchPlayerSpriteRoll(*scene);
  // A swap makes a new record with a new id. The old one stays reachable by its id, marked as
  // removed, so code that holds the old id can still look it up.
  ASSERT_NE(scene->player, first);
  EXPECT_TRUE(scene->object(first)->wasRemoved);
  EXPECT_TRUE(stand->isRemoved());
  // Fetched again through the player id after the swap, because the earlier record no longer
  // stands for the creature.
  GameObject* roll = scene->object(scene->player);
  auto* sprite = as<platform::SpriteObject>(roll);
  EXPECT_EQ(sprite->name, "player_roll");
  EXPECT_EQ(scene->playerSprite, "player_roll");
  EXPECT_TRUE(roll->isPlayer);
  EXPECT_EQ(sprite->x(), 400);
  EXPECT_EQ(sprite->rotation(), 30);
  EXPECT_TRUE(sprite->isPlaying());
  EXPECT_EQ(roll->body.type(), platform::BodyType::Dynamic);
  // Near rather than equal, as the velocity passes through the physics engine's own floating-point
  // numbers.
  EXPECT_NEAR(roll->body.linearVelocity().x, 120, 1e-3);
  // A bullet body is checked for collisions along its path, which keeps a fast creature from
  // passing through thin objects between two steps.
  EXPECT_TRUE(roll->body.isBullet());
  EXPECT_FALSE(roll->body.isSleepingAllowed());
  // Rolling sets no countdown, unlike the skull below, which counts down the frames of its own
  // animation.
  EXPECT_EQ(scene->playerSpriteFramesRemaining, 0);

  switchPlayerSpriteSkull(*scene);
  GameObject* skull = scene->object(scene->player);
  EXPECT_EQ(as<platform::SpriteObject>(skull)->name, "player_skull");
  // The skull stays where it is: its body is static, so the velocity carried this far no longer
  // moves it.
  EXPECT_EQ(skull->body.type(), platform::BodyType::Static);
  EXPECT_EQ(scene->playerSpriteFramesRemaining, scene->objectSpriteFrameCounts.at("player_skull"));
  EXPECT_EQ(as<platform::SpriteObject>(skull)->tint, platform::Color::rgb255(255, 255, 255));
  // Checked first, as taking the last element of an empty list is undefined.
  ASSERT_FALSE(scene->fadingObjects.empty());
  EXPECT_EQ(scene->fadingObjects.back().object.get(), skull->display.get());
  EXPECT_EQ(scene->fadingObjects.back().rate, 0.08);

  switchPlayerSpritePuff(*scene);
  EXPECT_TRUE(scene->object(scene->player)->body.isSensor());

  // With the player id emptied there is no record to copy place or motion from, so the swap must
  // return before it makes a sprite.
  scene->player = {};
  switchPlayerSpriteSparkle(*scene);
  EXPECT_FALSE(scene->player) << "no creature sprite: nothing happens";
}

}  // namespace
}  // namespace glorp::level::test
