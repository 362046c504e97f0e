#pragma once
// A game object: one thing the level build made from the map (a body, a
// collectable, a text, an enemy, a decorative sprite, a Button, a cord end,
// a weld) or that play added (a spawned cake, the creature). It refers to its
// display object through a weak Ref and to its body through a physics handle;
// play tells the kinds apart by these fields alone, never by the map type.
// Every field is here once; a field a kind does not set keeps its default,
// which reads as false or none.

#include <optional>
#include <string>
#include <vector>

#include "level/record/RecordPool.h"
#include "platform/codec/Value.h"
#include "platform/display/Display.h"
#include "platform/physics/Body.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsTypes.h"

namespace glorp::level {

struct GameObject;
using GameObjectId = Handle<GameObject>;

// The body parameters an Orb, Block, Polygon or AIRail was built with; a
// damaged replacement is built from the same record.
struct PhysicsParams {
  double density = 0;
  double friction = 0;
  double bounce = 0;
  std::optional<double> radius{};                // Orb: circle
  std::optional<double> width{}, height{};       // Block, AIRail: rectangle
  std::vector<platform::Point> shape{};          // Polygon: vertices about the centre
  platform::Filter filter{.categoryBits = 1, .maskBits = 1};
};

// What a Button does to an Orb, Block or Polygon that carries its zone name.
struct OnZoneName {
  std::string action{};  // "rotate" or "explode"
  double amount = 0;     // rotate: the map's rotateTo, degrees
};

struct GameObject {
  GameObjectId id{};

  // --- Display and body. The display is set once, when the record is made
  // (bodies keep their record on their tag: LevelScene::recordsFor).
  platform::Ref<platform::DisplayObject> display{};
  platform::Body body{};
  // Set by safeRemove, the frame loop and the scene exit; every list, contact
  // handler and Button action skips the object from then on.
  bool wasRemoved = false;
  // The properties of its map object, where the kind keeps them.
  platform::Value properties = platform::Value::object();

  // --- Bodies (Orb, Block, Polygon, AIRail).
  std::optional<PhysicsParams> physics{};
  bool isStatic = false;
  std::string flipRotate{};  // every stretched image: "up", "upFlip", "right", ...
  bool noPanIfMoving = false;
  std::optional<std::string> untilHitSound{};
  std::optional<std::string> hitSound{};
  std::optional<std::string> breakSound{};
  std::optional<std::string> zoneName{};
  std::optional<OnZoneName> onZoneName{};
  std::optional<std::string> popSpriteFile{};
  std::optional<std::string> damagedSpriteFile{};
  std::optional<double> hitPoints{};
  std::optional<double> maxHitPoints{};
  std::optional<double> lastDamageTime{};  // clock ms of the last damage taken; absent until then
  bool spawnCake = false;
  bool isExplosive = false;
  // The welds and cords that hold it; removed with it.
  std::vector<platform::Joint> joints{};
  std::vector<GameObjectId> cords{};

  // --- Welds: the entry of a Weld is the joint itself.
  bool isWeld = false;
  platform::Joint weldJoint{};

  // --- Cords.
  bool isMetal = false;
  std::optional<double> fuseTimer{};  // ms
  platform::Joint nearJoint{}, farJoint{}, distanceJoint{};
  GameObjectId jointObject{}, jointOtherEnd{};

  // --- Coins and cakes, their ghosts and magnet colliders.
  std::optional<int> score{};  // Coin 100, Cake 200; cleared when collected
  GameObjectId ghostObject{};
  bool isGhost = false;
  GameObjectId collideObject{};  // the magnet collider's coin or cake

  // --- Texts.
  bool isText = false;
  std::string previewText{}, flingText{}, guideText{};

  // --- AI objects and enemies.
  bool isAIObject = false;
  bool isEnemy = false;
  std::string enemyType{};  // "GOBBLER" or "SPEARMINT"
  int spearTossFrames = 0;
  double vx = 0;
  // The standing sprite shown over a stopped enemy (the object is hidden
  // meanwhile), and whether the object is in spriteSyncObjects.
  platform::Ref<platform::SpriteObject> standSprite{};
  bool isSynced = false;

  // --- Decorative sprites.
  bool showInPreviewOnly = false;
  std::string actionOnButton{};  // "show" or "hide"

  // --- Buttons.
  bool isButton = false;
  std::string spriteSet{};
  std::string facing{};  // "up", "down", "left" or "right"

  // --- The creature's sprite.
  bool isPlayer = false;

  // --- Made in play: fire particles, thrown spears, fuse sparks, and a
  // spear thrower's throw sprite (kept in step by spriteSyncObjects).
  bool onFire = false;
  bool isSpear = false;
  GameObjectId trackObject{};  // a fuse spark's explosive
  platform::Ref<platform::SpriteObject> throwSprite{};
};

}  // namespace glorp::level
