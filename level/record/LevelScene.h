#pragma once
// The level scene record: every piece of state of one visit to the "level"
// scene. The build (level/build/, in the order of BuildSteps.h) resets and
// fills it, play drives it, and the scene's exit tears it down. A visit starts
// with a fresh record; a field will-enter does not set keeps its default.
//
// Game objects and zones live in the record's pools and are reached through
// handles (GameObjectId, GameZoneId); a removed one stays in its pool marked
// `wasRemoved` until the visit ends, so the lists below never dangle and
// skip it. Display objects are reached through weak Refs.
//
// The scene-local operations are free functions over the record, each
// declared in the header of the file that defines it (level/build/,
// level/view/, level/play/); errorOut is the record's reporter.

#include "app/CoinBalance.h"
#include "level/errors/LevelErrorReporter.h"
#include "level/record/GameObject.h"
#include "level/record/GameZone.h"
#include "level/record/PlayState.h"
#include "level/record/RecordPool.h"
#include "level/rules/Breaking.h"
#include "level/rules/Tuning.h"
#include "platform/audio/Audio.h"
#include "platform/codec/Value.h"
#include "platform/display/Display.h"
#include "platform/runtime/Runtime.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace platform {
class Engine;
class PhysicsWorld;
}  // namespace platform

namespace tilemap {
class Map;
class Object;
class ObjectLayer;
class TileLayer;
class Zarn;
}  // namespace tilemap

namespace glorp {
class GameServices;
namespace ui {
class Button;
}
}  // namespace glorp

namespace glorp::level {

// A loaded sprite set: its sheet and its one looping sequence "default".
struct SpriteSet {
  std::shared_ptr<platform::ImageSheet> sheet{};
  platform::SpriteSequence sequence{};
};

// One looping sound shared by every object that names it.
struct SoundSustainer {
  platform::Playback sound{};  // the endless loop
  int count = 0;               // holders left; the loop stops at 0
};

// Run options (will-enter sets them from the settings and flags).
struct LevelOptions {
  bool isMusicOn = true;
  bool isSoundOn = true;
  bool skipModal = false;
  bool skipPan = false;
  bool isBeforeFirstToss = true;
  double magnetBoostFactor = rules::magnetBoostFactorNormal;
  platform::TimeMs lastButtonTouchTime = 0;
  bool loadCameraAnimation = false;
  bool startupComplete = false;
};

// Camera and pan bookkeeping.
struct CoordinateTos {
  double panSpeed = rules::panSpeedFirst;
  double midCakeX = 0, midCakeY = 0;  // floor of the mean cake position (map px)
  // The glide after a pan (startX, startY, x, y, scale) and the pan to the
  // start point (x, y, visualX, visualY, xIncrement, yIncrement, panFrames).
  std::optional<double> x{}, y{};
  std::optional<double> scale{};
  double visualX = 0, visualY = 0;
  double xIncrement = 0, yIncrement = 0;
  double panFrames = 0;
  double startX = 0, startY = 0;
};

// The powerups, in catalogue order; the keys of the powerup maps.
inline constexpr std::array<const char*, 5> kPowerups{"magnet", "smash", "bomb", "slice", "redo"};
using PowerupCounts = std::map<std::string, int, std::less<>>;

// The achievement counters of a toss (set at each launch). A count is there
// while its achievement can still be earned; an achievement's mark is set
// once it is earned, or when it cannot be (a community level marks them all).
struct AchievementCounters {
  std::optional<double> popCount{}, spawnCakeCount{}, burstCount{}, breakCount{}, enemyOneTossCount{};
  std::optional<double> cakeOneTossCount{};
  std::optional<double> cordTotalCount{};   // counted over visits (kept in the settings)
  std::optional<double> teamUpCoinCount{};  // see rules::teamUpCoinCountAtLaunch
  std::set<std::string, std::less<>> marked{};

  bool has(std::string_view id) const { return marked.count(id) > 0; }
  void mark(std::string_view id, bool on = true) {
    if (on)
      marked.emplace(id);
    else if (auto it = marked.find(id); it != marked.end())
      marked.erase(it);
  }
};
using AchievementCount = std::optional<double> AchievementCounters::*;

// One count-up line of the end screen: where its figure stands and where it
// stops.
struct EndScreenLine {
  double current = 0;
  double final = 0;
};
struct EndScreenScores {
  EndScreenLine coin{}, glorp{}, total{};
  std::optional<double> buttonAlpha{};  // once the end screen is built
};

// Entries of the lists that pair a thing with its own number.
struct FloatingObject {
  GameObjectId object{};
  double force = 0;  // the upward impulse of each frame
};
struct DelayedPlay {
  platform::Ref<platform::SpriteObject> sprite{};
  int time = 0;  // frames left before it starts playing
};
struct RatedObject {
  platform::Ref<platform::DisplayObject> object{};
  double rate = 0;
};
struct MagnetizedObject {
  GameObjectId object{};
  int frames = 0;  // frames since it was caught
};

// An entry of `toRemove`: a game object, or a plain display object (a spent
// particle).
using RemoveEntry = std::variant<GameObjectId, platform::Ref<platform::DisplayObject>>;

struct LevelScene {
  // The engine, the run's services and its tile-map loader outlive the record.
  LevelScene(platform::Engine& engine, GameServices& services, tilemap::Zarn& zarn);
  LevelScene(const LevelScene&) = delete;
  LevelScene& operator=(const LevelScene&) = delete;
  ~LevelScene();

  // --- Services of the run (they outlive the record).
  platform::Engine& engine;
  GameServices& services;
  tilemap::Zarn& zarn;              // the tile-map loader
  platform::PhysicsWorld& physics;  // the engine's
  // Owner of the visit's timers, transitions and frame listeners (a fresh one
  // per visit, cancelled when the level is torn down).
  platform::OwnerId owner = platform::kGameOwner;
  // Lives as long as the record; a timer that may outlive the visit holds it
  // weakly (an achievement still waiting for its pop-up).
  std::shared_ptr<LevelScene*> alive = std::make_shared<LevelScene*>(this);
  // errorOut: the first report of the visit stops the level.
  LevelErrorReporter errors{};
  bool errorOut(const std::string& type, const platform::Value& a = {}, const platform::Value& b = {}) {
    return errors.errorOut(type, a, b);
  }
  bool errorReported() const { return errors.reported(); }

  // --- Map and view.
  // The scene's view: gameGroup, with the HUD's button widgets above it.
  platform::Ref<platform::Group> sceneView{};
  platform::Ref<platform::Group> gameGroup{};
  std::unique_ptr<tilemap::Map> map{};
  platform::Ref<platform::Group> visual{};  // the map's world group, inside gameGroup
  tilemap::ObjectLayer* objectLayer = nullptr;      // "Physics"
  tilemap::TileLayer* backgroundLayer = nullptr;    // "Background", or null
  double mapWidth = 0, mapHeight = 0;               // px
  double screenWidth = 960, screenHeight = 640;     // visible content units
  platform::Ref<platform::RectShape> sky{};
  std::string fontName = "Coaster";
  std::string buttonFontName = "Distro";
  int textColorR = 255, textColorG = 255, textColorB = 255;
  int skyStartR = 0, skyStartG = 255, skyStartB = 255;
  int skyEndR = 0, skyEndG = 255, skyEndB = 255;
  std::string skyGradientDirection = "down";
  // The remaining stops of the opening camera tour; absent without one.
  // Objects of the map: emptied when the map is destroyed (tearDownLevel).
  std::optional<std::vector<tilemap::Object*>> cameraObjects{};

  // --- Rules of the level, from the flags and the map.
  int worldNum = 0;
  double levelNum = 0;  // a community level's id may be any number
  double twoStarScore = 0, threeStarScore = 0;
  int numCakes = 0;
  int numCakesRequired = 0;
  double magnetRadius = rules::magnetRadius;
  double magnetizationStrength = 0;
  std::vector<std::string> modalGraphics{};
  PowerupCounts powerupsStarting{};
  PowerupCounts powerupsRemaining{};

  // --- Built objects. The pools own the records; the lists hold handles.
  RecordPool<GameObject> objects;
  RecordPool<GameZone> zones;
  std::vector<GameObjectId> gameObjects{};   // build order; play appends spawned cakes
  std::vector<GameZoneId> gameZones{};
  std::vector<ButtonTarget> buttonZones{};
  std::vector<tilemap::Object*> playerStartObjects{};  // slot order; emptied with the map
  std::vector<std::string> glorpList{};
  std::vector<platform::Ref<platform::SpriteObject>> glorpStandbyIcons{};
  std::vector<GameObjectId> spearThrowers{};
  std::vector<platform::Ref<platform::DisplayObject>> noPanIfMovingObjects{};
  std::vector<FloatingObject> floatingObjects{};
  std::vector<DelayedPlay> delayedPlays{};
  std::vector<GameObjectId> spriteSyncObjects{};
  std::map<std::string, SoundSustainer, std::less<>> soundSustainers{};
  std::map<std::string, std::shared_ptr<platform::ImageSheet>, std::less<>> objectSpriteSheets{};
  std::map<std::string, SpriteSet, std::less<>> objectSpriteSets{};
  std::map<std::string, int, std::less<>> objectSpriteFrameCounts{};
  // The pictures the build has looked for and whether each was there: many
  // objects of a level name the same picture.
  std::map<std::string, bool, std::less<>> picturesFound{};
  CoordinateTos coordinateTos{};
  // How many display objects the object layer's group held before the first
  // decorative Sprite was made; Buttons are inserted just behind that depth.
  int buttonDepth = 0;

  // --- Tuning constants (copies: glorpProperties changes for one toss).
  rules::GlorpProperties glorpProperties = rules::glorpProperties;
  rules::BreakReduce breakReduce = rules::breakReduce;
  double balloonCordToughness = rules::balloonCordToughness;

  // --- Run state.
  double gamePhase = -1;
  LevelOptions options{};
  std::string glorpName = "OLLY";
  int glorpIndex = 0;
  int score = 0;
  int breakScore = 0;
  int coinCount = 0;
  int cakeCount = 0;
  platform::TimeMs flightStartTime = 0;
  platform::TimeMs lastTapTime = 0;
  platform::TimeMs pauseStartTime = 0;
  platform::TimeMs pauseTimeThisFlight = 0;
  std::optional<platform::TimeMs> noPanIfMovingTimer{};
  std::map<std::string, platform::TimeMs, std::less<>> lastSFXPlayTimes{{"land", 0}, {"crack", 0}, {"explode", 0}};
  AchievementCounters achievementCounters{};
  GameObjectId player{};  // the creature's current sprite
  std::string playerSprite = "player_stand";
  int playerSpriteFramesRemaining = 0;
  std::vector<platform::Ref<platform::SpriteObject>> playerAuras{};
  platform::Ref<platform::RectShape> playerCamera{};
  std::vector<double> pastX{}, pastY{};
  std::vector<int> pastTouchIDs{};
  std::vector<double> flingCoordinates{};
  std::vector<double> lastFlightCoordinates{};
  std::vector<platform::Ref<platform::DisplayObject>> lastFlightDots{};
  platform::TimeMs lastFlightRecordTime = 0;
  bool isExiting = false;
  // Play's own bookkeeping of the visit (listeners, pause menu, spans).
  PlayState play{};

  // --- Per-frame work queues and effect lists (filled by contact handlers
  // and events, emptied or stepped by the frame loop on the next frame).
  std::vector<RemoveEntry> toRemove{};
  std::vector<GameObjectId> toPop{}, toDestroy{}, toDamage{}, toCut{}, toBurst{}, toSparkle{}, toBall{};
  std::vector<platform::Ref<platform::DisplayObject>> tilesToDelete{};  // tile sprites
  std::vector<GameObjectId> ghostsToRender{};
  std::vector<RatedObject> explodingObjects{};  // rate: growth per frame (px)
  std::vector<RatedObject> fadingObjects{};     // rate: alpha lost per frame
  std::vector<RatedObject> trackingObjects{};   // fuse sparks; rate: speed (px per frame)
  std::vector<MagnetizedObject> magnetizedObjects{};
  std::vector<GameZoneId> collidingForceZones{};

  // --- HUD, pop-ups and end screen (made hidden by the build).
  platform::Ref<platform::TextObject> scoreText{}, bestText{};
  platform::Ref<platform::ImageObject> tapUpButton{}, tapDownButton{};
  // Entries 0-9: the coloured and grey button of magnet, smash, bomb, slice
  // and redo (0 magnet, 1 magnet grey, 2 smash ...); entry 10: the status text.
  std::array<platform::Ref<platform::DisplayObject>, 11> powerupString{};
  PowerupCounts powerupActive{};  // 0 or 1 each
  platform::Ref<ui::Button> pauseButton{}, replayButton{}, helpButton{}, startButton{};
  platform::Ref<platform::ImageObject> tutorialModal{};
  platform::Ref<platform::DisplayObject> achievementBlock{}, achievementIcon{}, achievementText{};
  platform::Ref<platform::DisplayObject> powerupMenuArt{}, powerupMenuRect{};
  platform::Ref<platform::TextObject> powerupMenuCoinText{}, powerupMenuResultText{};
  // While the shop is up: its backdrop, close areas and buy buttons, and its
  // count of each powerup (catalogue order). powerupMenuArt is the group of
  // the panel's texts.
  std::vector<platform::Ref<platform::DisplayObject>> powerupMenuControls{};
  std::array<platform::Ref<platform::TextObject>, 5> powerupMenuCounts{};
  CoinBalance inventoryCoins{};
  std::map<std::string, platform::Ref<platform::DisplayObject>, std::less<>> endScreenArt{}, endScreenButtons{};
  EndScreenScores endScreenScores{};

  // --- Play listeners while registered (0: none), and the group that holds
  // the zones' invisible rectangles (never shown; their bodies lie in map
  // coordinates like every other body).
  platform::ListenerId frameListener = 0;
  int touchListener = 0;
  int systemListener = 0;
  bool contactHandlersSet = false;
  // The collision rules' view of the level (collisionContextOf) as read once
  // in the physics step numbered collisionContextStep (0: none kept).
  rules::CollisionContext collisionContext{};
  uint64_t collisionContextStep = 0;
  std::shared_ptr<platform::Group> zoneGroup{};

  // --- Record helpers.
  // A new game object on display (registered for objectFor); the caller
  // appends its id to the lists it belongs to.
  GameObjectId makeGameObject(const std::shared_ptr<platform::DisplayObject>& display);
  // A new game zone (registered for zoneFor).
  GameZoneId makeGameZone(const std::shared_ptr<platform::RectShape>& display);
  // The record of a handle (removed ones too), or null.
  GameObject* object(GameObjectId id) const { return objects.get(id); }
  GameZone* zone(GameZoneId id) const { return zones.get(id); }
  // The game object or zone a display object (a body's carrier) stands for,
  // or null. Removed ones are answered: callers test wasRemoved.
  GameObject* objectFor(const platform::DisplayObject* display) const;
  GameZone* zoneFor(const platform::DisplayObject* display) const;
  // The same for the body of a contact and its carrier: found once, then kept
  // on the body (its tag) for the contacts that follow. `display` is the
  // carrier, null once removed.
  struct BodyRecords {
    platform::DisplayObject* display = nullptr;
    GameObject* object = nullptr;
    GameZone* zone = nullptr;
  };
  BodyRecords recordsFor(platform::DisplayObject* display, const platform::Body& body) const;
  // The live object layer group, or null.
  platform::Group* objectGroup() const;

 private:
  std::unordered_map<const platform::DisplayObject*, GameObjectId> objectByDisplay_;
  std::unordered_map<const platform::DisplayObject*, GameZoneId> zoneByDisplay_;
};

}  // namespace glorp::level
