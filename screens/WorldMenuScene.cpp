/*
 * Runs the world map, where an open world leads to its levels and a closed world 4 or 5 opens a
 * purchase dialog. The stored "worlds" count drives it: makeWorldButtons picks the page and the
 * open buttons from it, and onBuy raises it. Map buttons and dialog take turns on the view,
 * swapped through one-shot timers because the swap starts inside a button's own handler. exiting_
 * blocks world and back taps until enter has run and again once the scene is being left.
 */
#include "screens/WorldMenuScene.h"

#include "app/CommaFormat.h"
#include "app/Flags.h"
#include "app/GameServices.h"
#include "app/SceneNames.h"
#include "app/Settings.h"
#include "app/SoundBank.h"
#include "app/WorldUnlocks.h"
#include "app/ui/BalanceDisplay.h"
#include "app/ui/MenuPage.h"
#include "platform/display/FrameFile.h"
#include "platform/display/RemoveAndReset.h"
#include "platform/engine/Engine.h"
#include "platform/system/Paths.h"
#include "platform/system/Log.h"

namespace glorp::screens {

namespace {

constexpr int kSpriteCycleMs = 1000;

// A missing or non-numeric setting counts as 0, which leaves every world on the map closed.
double storedWorlds() { return platform::asNumber(retrieveSettings("worlds")).value_or(0); }

// The frames of "sprites/<name>.xml", read as every frame file is. Nothing,
// logged, when the file is missing or gives no usable frames.
std::optional<std::vector<platform::SheetFrame>> readFrames(const platform::System& system, const std::string& name) {
  std::string file = "sprites/" + name + ".xml";
  auto path = system.resourcePath(file);
  std::optional<std::string> text = path ? platform::readFile(*path) : std::nullopt;
  if (!text) {
    platform::log("worldmenu", std::string("no frames in ") + file);
    return std::nullopt;
  }
  auto read = platform::readSheetFrames(*text);
  // Tested before the general fault check, which would also catch this case but could not name the
  // frame in the log.
  if (read.fault == platform::FrameFileFault::BadFrame) {
    platform::log("worldmenu",
                  std::string("frame ") + std::to_string(read.badFrame) + " of " + file + " has no rectangle");
    return std::nullopt;
  }
  if (read.fault) {
    platform::log("worldmenu", std::string("no frames in ") + file);
    return std::nullopt;
  }
  return std::move(read.frames);
}

}  // namespace

// World 5 bought before world 4 brings both, so the picture depends on the count: with 3 worlds it
// is the joint 4 and 5 picture, with 4 it is the one for world 5 alone.
std::string worldDialogPicture(double worlds, int world) {
  if (world == 5 && worlds < 4) return "levelbuttons/world_4_5_buy.png";
  return "levelbuttons/world_" + std::to_string(world) + "_buy.png";
}

WorldMenuScene::WorldMenuScene(platform::Engine& engine, GameServices& services)
    : engine_(engine), services_(services) {}

void WorldMenuScene::willEnter() {
  buttonFontName_ = engine_.system().info().name == "Android" ? "DISTROB" : "Distro";
  // Buttons exist from here on, but taps on worlds and the back button are ignored until enter
  // clears this flag.
  exiting_ = true;
  // makeWorldButtons does nothing while this list has entries, so leftovers would keep the map
  // from being built below.
  worldButtons_.clear();
  isSoundOn_ = platform::truthy(retrieveSettings("isSoundOn"));
  if (platform::truthy(retrieveSettings("isMusicOn"))) switchMusic("music_theme");

  for (int world = 1; world <= 5; ++world)
    if (auto square = WorldMapLayout::spriteSquares[static_cast<size_t>(world - 1)]) makeWorldSprite(world, *square);

  backButton_ = ui::Button::create(engine_, {
                                                .defaultSrc = "menus/back_btn.png",
                                                .defaultX = 111,
                                                .defaultY = 110,
                                                .onEvent =
                                                    [this](const ui::ButtonEvent& e) {
                                                      if (e.phase == "release") onBack();
                                                    },
                                                .x = 111.0 / 2,
                                                .y = 110.0 / 2,
                                                .id = "BackButton",
                                            });
  view().insert(backButton_);
  makeWorldButtons();
}

// Builds one world's animation: the frames are read, a sheet and a sequence are stored under the
// sprite's name, and the sprite is put in the middle of its square. An older sheet of that name is
// disposed first.
void WorldMenuScene::makeWorldSprite(int world, platform::Point square) {
  std::string name = "WORLDMENU_W" + std::to_string(world);
  if (auto old = objectSpriteSheets_.find(name); old != objectSpriteSheets_.end()) {
    if (old->second) old->second->dispose();
    objectSpriteSheets_.erase(old);
    objectSpriteSets_.erase(name);
  }
  auto frames = readFrames(engine_.system(), name);
  if (!frames) return;  // the map goes on without this world's animation
  // The count must be taken before the frames are moved into the sheet on the next line.
  int count = static_cast<int>(frames->size());
  auto sheet = platform::ImageSheet::fromFrames("sprites/" + name + ".png", std::move(*frames));
  platform::SpriteSequence sequence{.name = "default", .frames = {}, .timeMs = kSpriteCycleMs, .loopCount = 0};
  for (int i = 1; i <= count; ++i) sequence.frames.push_back(i);
  objectSpriteSheets_[name] = sheet;
  objectSpriteSets_[name] = sequence;

  auto sprite = platform::SpriteObject::create(sheet, {sequence});
  sprite->name = name;
  sprite->setSequence("default");
  // The sprite's own size decides its corner, so pictures of different sizes share the centre of
  // the square. The corner is worked out separately because it also sets the start delay.
  double left = square.x + (WorldMapLayout::kSpriteSquare - sprite->width) / 2;
  double top = square.y + (WorldMapLayout::kSpriteSquare - sprite->height) / 2;
  sprite->setPosition(left + sprite->width / 2, top + sprite->height / 2);
  view().insert(sprite);
  platform::Ref<platform::SpriteObject> ref(sprite);
  backgroundSprites_.push_back({world, ref});
  // Sprites start at different moments: one with its corner at 300, 200 would begin after 500 ms.
  auto delay = static_cast<platform::TimeMs>(left + top);
  engine_.runtime().addTimer(
      delay,
      [this, ref] {
        // The sprite may have been removed during the delay, so the Ref is checked before playing.
        if (auto* s = ref.get()) s->play(engine_.runtime().now());
      },
      1, owner());
}

void WorldMenuScene::enter() {
  services_.analytics().logEvent("enter_worldmenu");
  exiting_ = false;
}

void WorldMenuScene::exit() {
  // The timers go first, since a pending close would build the map again after it has been taken
  // down.
  cancelTimer(removeButtonsTimer_);
  cancelTimer(closeDialogTimer_);
  platform::removeAndClear(backgroundSprites_, &WorldSprite::sprite);
  removeWorldButtons();
  removeWorldDialog();
  // The sheets are disposed after the sprites that draw from them have been removed above.
  for (auto& [name, sheet] : objectSpriteSheets_)
    if (sheet) sheet->dispose();
  objectSpriteSheets_.clear();
  objectSpriteSets_.clear();
  platform::removeAndReset(backButton_);
}

void WorldMenuScene::removePage() { platform::removeAndReset(backgroundImage_, borderLeft_, borderRight_); }

void WorldMenuScene::spritesToFront() {
  // Going through the list in order and raising each sprite in turn keeps their order among
  // themselves.
  for (auto& s : backgroundSprites_)
    if (auto* o = s.sprite.get()) view().toFront(o);
}

// Builds the page and the five buttons from the stored count. It returns early while buttons
// exist, so a caller that wants a fresh map must call removeWorldButtons first, as onBack does.
void WorldMenuScene::makeWorldButtons() {
  if (!worldButtons_.empty()) return;
  removePage();
  spritesToFront();

  double worlds = storedWorlds();
  // The count is part of the file name: 3 open worlds give "levelbuttons/worldmap_3".
  std::string base = "levelbuttons/worldmap_" + platform::formatNumber(worlds);
  ui::PageLayout layout = ui::pageLayout(engine_, base);
  auto page = platform::ImageObject::create(layout.file, layout.width, layout.height);
  page->setPosition(layout.centreX(), layout.centreY());
  auto borders = ui::makeBorders(view(), layout);
  // Each border is sent below the one before, so walking backwards keeps their order. The page is
  // inserted at 0 afterwards and ends up beneath them.
  for (auto it = borders.rbegin(); it != borders.rend(); ++it) view().toBack(it->get());
  if (borders.size() == 2) {
    borderLeft_ = borders[0];
    borderRight_ = borders[1];
  }
  backgroundImage_ = view().insert(page, 0);

  for (int n = 1; n <= 5; ++n) {
    platform::Point place = WorldMapLayout::buttons[static_cast<size_t>(n - 1)];
    // With a count of 3, worlds 1 to 3 are open. The handler keeps this value from the moment of
    // building, so the buttons have to be made again after a purchase.
    bool open = n <= worlds;
    double half = WorldMapLayout::kButtonSize / 2;
    auto button = ui::Button::create(engine_, {
                                                  .defaultSrc = "buttons/spacer.png",
                                                  .defaultX = WorldMapLayout::kButtonSize,
                                                  .defaultY = WorldMapLayout::kButtonSize,
                                                  .onEvent =
                                                      [this, n, open](const ui::ButtonEvent& e) {
                                                        if (e.phase == "release") onWorldRelease(n, open);
                                                      },
                                                  .x = place.x + half,
                                                  .y = place.y + half,
                                                  .id = "World" + std::to_string(n) + "Button",
                                              });
    button->setAlpha(0.5);
    view().insert(button);
    worldButtons_.push_back({n, open, button});
  }
  // The sprites are drawn over the page and every control on it.
  spritesToFront();
}

void WorldMenuScene::removeWorldButtons() { platform::removeAndClear(worldButtons_, &WorldButton::button); }

void WorldMenuScene::onWorldRelease(int world, bool open) {
  if (exiting_) return;
  if (open) {
    // Set before the scene change, so a second tap during the cross-fade cannot pick another
    // world.
    exiting_ = true;
    setFlag("currentWorld", world);
    playIfOn("tapsound");
    engine_.scenes().gotoScene(kLevelMenuSceneName, "crossFade");
    return;
  }
  playIfOn("tapsound");
  // Only worlds 4 and 5 are for sale; the map stays as it is for a closed
  // world below them, so the open worlds can still be chosen.
  if (world < 4 || dialogShows()) return;
  showWorldDialog(world);
  cancelTimer(removeButtonsTimer_);
  // The tapped button is still inside its handler, so the buttons are removed one timer step
  // later. The dialog is already up by then.
  removeButtonsTimer_ = engine_.runtime().addTimer(
      1,
      [this] {
        removeButtonsTimer_ = 0;
        removeWorldButtons();
      },
      1, owner());
}

// Puts up the picture, the figures and two invisible buttons for one world. The price is worked
// out once here and kept in dialogPrice_, so onBuy charges the figure that is shown.
void WorldMenuScene::showWorldDialog(int world) {
  if (dialogShows()) return;
  double worlds = storedWorlds();
  std::optional<long long> price = worldUnlockPrice(worlds, world);
  if (!price) return;  // open already, or never for sale
  // A close still pending from before would take the new dialog down again.
  cancelTimer(closeDialogTimer_);

  // The sprites go behind the page, which hides them while the dialog shows.
  for (auto* r : {&borderRight_, &borderLeft_, &backgroundImage_})
    if (auto* o = r->get()) view().toBack(o);
  // Sent back after the page, the sprites land beneath it. The reverse walk keeps their own order,
  // and makeWorldButtons raises them again when the map returns.
  for (auto it = backgroundSprites_.rbegin(); it != backgroundSprites_.rend(); ++it)
    if (auto* o = it->sprite.get()) view().toBack(o);

  auto picture = platform::ImageObject::create(worldDialogPicture(worlds, world), 400, 534);
  // Half of 400 by 534 is added to the corner 280, 93, because the position is the centre. The
  // picture is thus centred at 480, 360.
  picture->setPosition(280 + 200, 93 + 267);
  worldDialog_ = view().insert(picture);
  dialogWorld_ = world;
  dialogPrice_ = *price;

  auto text = [&](const char* name, const std::string& s, double size, double left, double top) {
    // Figures: one line, never wrapped.
    auto t = platform::TextObject::create(s, buttonFontName_, size);
    t->name = name;
    t->setReferencePoint(platform::RefPoint::TopLeft);
    t->setPosition(left, top);
    return view().insert(t);
  };
  worldDialogComponents_.push_back(text("price", commaFormat(*price), 30, 364, 476));
  auto balance =
      ui::makeBalanceDisplay(storedCoinBalance(), {.font = buttonFontName_, .size = 34, .left = 439, .top = 129});
  balance->name = "balance";
  worldDialogComponents_.push_back(view().insert(balance));

  platform::Bounds visible = engine_.stage().visibleBounds();
  // This button spans the full width and the visible height, so a tap beside the buy button closes
  // the dialog. The centre is taken from the visible bounds: from -60 with a height of 840 it is
  // at 360.
  auto no = ui::Button::create(engine_, {
                                            .defaultSrc = "buttons/spacer.png",
                                            .defaultX = 960,
                                            .defaultY = visible.height(),
                                            .onEvent =
                                                [this](const ui::ButtonEvent& e) {
                                                  if (e.phase != "release") return;
                                                  closeDialogSoon();
                                                  playIfOn("tapsound");
                                                },
                                            .x = 480,
                                            .y = visible.yMin + visible.height() / 2,
                                            .id = "NoButton",
                                        });
  worldDialogComponents_.push_back(view().insert(no));
  // Inserted after the full-page button so that it lies on top and receives taps in its own area,
  // 325 to 450 across and 515 to 585 down.
  auto yes = ui::Button::create(engine_, {
                                             .defaultSrc = "buttons/spacer.png",
                                             .defaultX = 125,
                                             .defaultY = 70,
                                             .onEvent =
                                                 [this](const ui::ButtonEvent& e) {
                                                   if (e.phase == "release") onBuy();
                                                 },
                                             .x = 325 + 62.5,
                                             .y = 515 + 35,
                                             .id = "YesButton",
                                         });
  worldDialogComponents_.push_back(view().insert(yes));
}

// Checks the stored balance against the shown price. When it is too low, only the fail sound plays
// and the dialog stays open.
void WorldMenuScene::onBuy() {
  if (!dialogShows()) return;
  CoinBalance balance = storedCoinBalance();
  if (!canPay(balance, dialogPrice_)) {
    playIfOn("fail");
    return;
  }
  // The event takes the count from before the purchase, so it must be logged before "worlds" is
  // overwritten below.
  services_.analytics().logEvent(worldPurchaseEvent("worldmenu", storedWorlds(), dialogWorld_));
  if (auto after = balanceAfter(balance, -dialogPrice_)) storeSettings("inventory_coin", *after);
  // The world number becomes the new count, so buying world 5 with 3 open worlds also opens world
  // 4.
  storeSettings("worlds", dialogWorld_);
  // Saved once, after both the balance and the count have been stored.
  saveSettings();
  playIfOn("purchase");
  closeDialogSoon();
}

// Both dialog buttons end up here from their own handlers, so the removal waits one timer step. A
// repeated call replaces the pending timer. The rebuilt map reads the count again and so shows a
// world that was just bought.
void WorldMenuScene::closeDialogSoon() {
  cancelTimer(closeDialogTimer_);
  closeDialogTimer_ = engine_.runtime().addTimer(
      1,
      [this] {
        // The timer has fired, so its id is cleared first and a later cancelTimer will not act on
        // a stale one.
        closeDialogTimer_ = 0;
        removeWorldDialog();
        makeWorldButtons();
      },
      1, owner());
}

// Does nothing without a dialog, so exit can call it in either state. World and price go back to 0
// along with the picture.
void WorldMenuScene::removeWorldDialog() {
  if (!dialogShows()) return;
  platform::removeAndReset(worldDialog_);
  platform::removeAndClear(worldDialogComponents_);
  dialogWorld_ = 0;
  dialogPrice_ = 0;
}

void WorldMenuScene::onBack() {
  if (exiting_) return;
  playIfOn("tapsound");
  if (dialogShows()) {
    // A touch that began on the back button before the dialog opened.
    cancelTimer(removeButtonsTimer_);
    // Both timers are stopped because the map is rebuilt right here. A late button removal would
    // otherwise empty the new map.
    cancelTimer(closeDialogTimer_);
    removeWorldDialog();
    // The buttons may still be there (their removal was pending): make the
    // map afresh, so the page and the sprites above it come back too.
    removeWorldButtons();
    makeWorldButtons();
    return;
  }
  // Without a dialog the back button leaves the scene, and the flag makes further taps do nothing.
  exiting_ = true;
  engine_.scenes().gotoScene(kMainMenuSceneName);
}

// Takes the id by reference and sets it to 0, the value for no timer, so calling it twice or with
// nothing pending is harmless.
void WorldMenuScene::cancelTimer(platform::TimerId& id) {
  if (id) engine_.runtime().cancelTimer(id);
  id = 0;
}

void WorldMenuScene::playIfOn(const char* name) {
  // The setting was read in willEnter, so a change made during the visit has no effect until the
  // next one.
  if (isSoundOn_) playSound(getSound(name));
}

}  // namespace glorp::screens
