// The store's four screens and the outfit previews.

#include "app/CommaFormat.h"
#include "app/Settings.h"
#include "app/SoundBank.h"
#include "app/WorldUnlocks.h"
#include "platform/display/FrameFile.h"
#include "platform/engine/Engine.h"
#include "platform/system/Paths.h"
#include "screens/StoreMenuCatalog.h"
#include "screens/StoreMenuScene.h"
#include "platform/system/Log.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace glorp::screens {

namespace {

// Shared by the previews whatever their frame count, so sheets with different numbers of frames
// get the same timeMs.
constexpr int kPreviewCycleMs = 1000;
// Outfit rows by position: top-left corners of their tabs.
constexpr double kOutfitRows[kOutfitsPerCreature][2] = {{15, 130}, {490, 130}, {15, 260},
                                                        {490, 260}, {15, 390}, {490, 390}};

std::string money(long long n) { return commaFormat(platform::Value(n)); }

}  // namespace

void StoreMenuScene::showStoreMain() {
  clearStoreScreen(Screen::Main);
  bool android = engine_.system().info().name == "Android";
  addOffer("OfferButtonAccessoryMenu", {.offerObjectA = "accessoryMenu"}, "menus/get_accessories_btn.png", 193, 269,
           274, 235);
  // Android gets no world entry, and the powerup entry moves left from 714 to 494 to take its
  // place, so the row has no gap.
  if (!android)
    addOffer("OfferButtonLevelMenu", {.offerObjectA = "levelMenu"}, "menus/get_levels_btn.png", 193, 269, 494, 235);
  addOffer("OfferButtonPowerupMenu", {.offerObjectA = "powerupMenu"}, "menus/get_powerups_btn.png", 193, 269,
           android ? 494 : 714, 235);
}

// The stored index changes only when the name matches a lower-case catalogue name. With no name,
// or an unknown one, creature_ stays as it was, and the call simply redraws the current creature
// with freshly read settings.
void StoreMenuScene::showOutfitScreen(std::optional<std::string> name) {
  if (name) {
    const auto& catalog = outfitCatalog();
    for (size_t i = 0; i < catalog.size(); ++i)
      if (catalog[i].lower == *name) creature_ = i;
  }
  clearStoreScreen(Screen::Outfits);
  const CreatureOutfits& shown = outfitCatalog()[creature_];

  auto isSet = [](const std::string& key) { return platform::truthy(retrieveSettings(key)); };
  const auto& catalog = outfitCatalog();
  for (size_t i = 0; i < catalog.size(); ++i) {
    const CreatureOutfits& c = catalog[i];
    // The position follows the catalogue index, 130 apart: the first creature is at 31, the second
    // at 161. A creature that is not listed therefore leaves its place empty and the others do not
    // move up.
    double left = 130.0 * static_cast<double>(i + 1) - 99;
    if (i == creature_) {
      // The shown creature gets a plain picture instead of a button, so tapping it does nothing.
      addPicture("menus/" + c.lower + "_selected_btn.png", 107, 106, left, 525);
    } else if (creatureListed(c, isSet)) {
      std::string lower = c.lower;
      addRowButton("AccessorySelect" + lower + "Button", "menus/" + lower + "_btn.png", left, 525,
                   [this, lower](const ui::ButtonEvent& e) {
                     if (e.phase != "release") return;
                     play("tapsound");
                     // This redraw clears the screen that holds the tapped button while its
                     // handler is still running. It relies on retired_ to keep that button alive
                     // until the next redraw.
                     showOutfitScreen(lower);
                   });
    }
  }

  // The sheets must be in the map before the rows are built, because addOutfitRow only looks them
  // up and does not load them.
  for (const auto& outfit : shown.outfits) loadStoreSprite(outfit + "_STAND");

  // With no stored choice the creature's own id counts as worn. That id is also the name of its
  // basic outfit, so that row shows as in use.
  std::string worn = platform::asText(retrieveSettings("sprite_" + shown.id)).value_or(shown.id);
  for (int i = 0; i < kOutfitsPerCreature; ++i)
    addOutfitRow(shown.id, shown.outfits[i], shown.buttonIds[i], kOutfitPrices[i], worn, kOutfitRows[i][0],
                 kOutfitRows[i][1]);
}

void StoreMenuScene::addOutfitRow(const std::string& creature, const std::string& outfit, const std::string& buttonId,
                                  long long price, const std::string& worn, double x, double y) {
  addPicture("menus/store_outfit_tab.png", 461, 127, x, y);

  std::string set = outfit + "_STAND";
  // Only the sheet map is checked here. The sequence is then read with [], which relies on
  // loadStoreSprite filling and erasing both maps together.
  if (auto it = objectSpriteSheets_.find(set); it != objectSpriteSheets_.end()) {
    auto sprite = platform::SpriteObject::create(it->second, {objectSpriteSets_[set]});
    sprite->name = set;
    sprite->setSequence("default");
    sprite->setReferencePoint(platform::RefPoint::TopLeft);
    sprite->setPosition(x + 40, y + 10);
    platform::Ref<platform::SpriteObject> held = view().insert(sprite);
    offerTexts_.push_back(held);
    // The corner doubles as a delay in milliseconds, so the previews do not start in step: the row
    // at 15, 130 starts after 145 ms and the one at 490, 390 after 880 ms.
    auto delay = static_cast<platform::TimeMs>(x + y);
    engine_.runtime().addTimer(
        delay,
        [this, held] {
          // The screen can be redrawn during the delay, so the sprite is asked for again through
          // its Ref and skipped when it is gone.
          if (auto* s = held.get()) s->play(engine_.runtime().now());
        },
        1, owner());
  }

  // The basic outfit, named like its creature, needs no inventory entry. The others count as owned
  // once their "inventory_" setting is truthy.
  bool owned = outfit == creature || platform::truthy(retrieveSettings("inventory_" + outfit));
  if (outfit == worn) {
    addPicture("menus/using_btn.png", 123, 66, x + 320, y + 25);
  } else if (owned) {
    addOffer(buttonId, {.offerObjectB = "switch", .offerSpriteB = creature, .offerAccessoryB = outfit},
             "menus/use_btn.png", 123, 67, x + 320, y + 25);
  } else {
    addOffer(buttonId,
             {.offerObjectA = "coin",
              .offerAmountA = -price,
              .offerObjectB = "accessory",
              .offerSpriteB = creature,
              .offerAccessoryB = outfit},
             "menus/buy_btn.png", 119, 67, x + 322, y + 25);
    addPicture("menus/coins.png", 63, 35, x + 186, y + 22);
    // Longer prices start further left to stay under the coin picture: 900 starts at x + 200, 2500
    // at x + 190 and 10000 at x + 180.
    double textLeft = price < 1000 ? x + 200 : price < 10000 ? x + 190 : x + 180;
    addText(money(price), 100, textLeft, y + 70, 24);
  }
}

// An earlier sheet of this name is disposed and dropped before the new files are looked at. After
// a failed load the name is therefore in neither map, and addOutfitRow finds nothing to show.
bool StoreMenuScene::loadStoreSprite(const std::string& name) {
  if (auto old = objectSpriteSheets_.find(name); old != objectSpriteSheets_.end()) {
    if (old->second) old->second->dispose();
    objectSpriteSheets_.erase(old);
    objectSpriteSets_.erase(name);
  }
  // A missing or broken preview leaves its row without a picture.
  auto& system = engine_.system();
  auto xmlPath = system.resourcePath("sprites/" + name + ".xml");
  auto pngPath = system.resourcePath("sprites/" + name + ".png");
  std::optional<std::string> text = xmlPath ? platform::readFile(*xmlPath) : std::nullopt;
  auto read = text ? platform::readSheetFrames(*text) : platform::SheetFrames{};
  if (!pngPath || !text || read.fault == platform::FrameFileFault::NotXml ||
      read.fault == platform::FrameFileFault::NoFrames) {
    platform::log("storemenu", std::string("preview \"") + name + "\" not loaded");
    return false;
  }
  // A single bad frame rejects the whole sheet. Leaving just that frame out would shift the
  // numbers of the frames after it.
  if (read.fault) {
    platform::log("storemenu", std::string("preview \"") + name + "\" has a frame without a usable rectangle");
    return false;
  }
  std::vector<platform::SheetFrame> frames = std::move(read.frames);
  platform::SpriteSequence seq;
  seq.name = "default";
  seq.timeMs = kPreviewCycleMs;
  // Frame numbers start at 1, so three frames give 1, 2, 3. This has to run before the vector is
  // moved into the sheet below, as its size is needed here.
  for (int i = 1; i <= static_cast<int>(frames.size()); ++i) seq.frames.push_back(i);
  objectSpriteSheets_[name] = platform::ImageSheet::fromFrames(pngPath->string(), std::move(frames));
  objectSpriteSets_[name] = std::move(seq);
  return true;
}

// Both maps are emptied after the disposal, so a second call finds no sheet to dispose again.
void StoreMenuScene::disposeSprites() {
  for (auto& [name, sheet] : objectSpriteSheets_)
    if (sheet) sheet->dispose();
  objectSpriteSheets_.clear();
  objectSpriteSets_.clear();
}

// The counts come from the visit's copy in powerups_, not from the settings. Reading them with []
// shows a pack without an entry as 0 and adds that entry to the map.
void StoreMenuScene::showPowerupScreen() {
  clearStoreScreen(Screen::Powerups);
  const platform::Color gold = platform::Color::rgb255(255, 207, 0);
  for (const PowerupPack& pack : powerupCatalog()) {
    double y = pack.top;
    addPicture("menus/store_powerup_" + pack.id + ".png", 109, 94, 20, y);
    addPicture("menus/store_tab.png", 782, 96, 135, y);
    addText("3 x " + pack.label, 450, 160, y + 15, 45, gold);
    addPicture("menus/coins.png", 63, 35, 544, y + 29);
    addText(money(pack.price), 130, 610, y + 25, 40);
    addOffer(pack.buttonId(),
             {.offerObjectA = "coin", .offerAmountA = -pack.price, .offerObjectB = pack.id, .offerAmountB = kPackSize},
             "menus/buy_btn.png", 119, 67, 775, y + 10);
    // One line: a count of 100 or more must not wrap in its 30-wide box.
    auto count = platform::TextObject::create(std::to_string(powerups_[pack.id]), buttonFontName_, 18);
    count->name = "count_" + pack.id;
    count->setReferencePoint(platform::RefPoint::TopLeft);
    count->setPosition(30, y + 55);
    // Kept by pack id, apart from the other texts, so that the count of one pack can be found
    // without searching.
    buyableTexts_[pack.id] = view().insert(count);
  }
}

void StoreMenuScene::showWorldScreen() {
  clearStoreScreen(Screen::Worlds);
  double worlds = platform::asNumber(retrieveSettings("worlds")).value_or(0);

  addPicture("menus/store_w4.png", 250, 350, 180, 140);
  // A missing price means there is nothing to buy here, so the purchased picture replaces the
  // button, the coins and the figure. The same test is used for world 5 below.
  if (auto price = worldUnlockPrice(worlds, 4)) {
    addOffer("OfferButtonWorld4",
             {.offerObjectA = "coin", .offerAmountA = -*price, .offerObjectB = "worlds", .offerAmountB = 4},
             "menus/buy_btn.png", 119, 67, 250, 560);
    addPicture("menus/coins.png", 63, 35, 236, 502);
    addText(money(*price), 203, 305, 500, 32);
  } else {
    addPicture("menus/purchased_btn.png", 124, 67, 250, 502);
  }

  // Below 4 the second card offers worlds 4 and 5 together. Its offer carries 5 as the new count,
  // so a player at 3 who buys it goes straight to 5 and skips the first card.
  addPicture(worlds < 4 ? "menus/store_w4_5.png" : "menus/store_w5.png", 250, 350, 530, 140);
  if (auto price = worldUnlockPrice(worlds, 5)) {
    addOffer("OfferButtonWorld5",
             {.offerObjectA = "coin", .offerAmountA = -*price, .offerObjectB = "worlds", .offerAmountB = 5},
             "menus/buy_btn.png", 119, 67, 600, 560);
    addPicture("menus/coins.png", 63, 35, 586, 502);
    addText(money(*price), 203, 655, 500, 32);
  } else {
    addPicture("menus/purchased_btn.png", 124, 67, 600, 502);
  }
}

}  // namespace glorp::screens
