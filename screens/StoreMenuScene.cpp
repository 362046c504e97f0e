// The store's life cycle, its shared objects and the handling of taps. The
// screens themselves are drawn in StoreMenuScreens.cpp.

#include "screens/StoreMenuScene.h"

#include "app/CommaFormat.h"
#include "app/GameServices.h"
#include "app/SceneNames.h"
#include "app/Settings.h"
#include "app/SoundBank.h"
#include "app/WorldUnlocks.h"
#include "app/ui/BalanceDisplay.h"
#include "app/ui/MenuPage.h"
#include "platform/display/RemoveAndReset.h"
#include "platform/engine/Engine.h"
#include "screens/StoreMenuCatalog.h"

#include <cmath>
#include <cstdio>

namespace glorp::screens {

namespace {
constexpr double kBackSize[2] = {111, 110};
}

StoreMenuScene::StoreMenuScene(platform::Engine& engine, GameServices& services)
    : engine_(engine), services_(services) {}

// creature_ is an index into the catalogue and must stay within it, since the access is not
// range-checked.
const std::string& StoreMenuScene::creatureShown() const { return outfitCatalog()[creature_].id; }

void StoreMenuScene::willEnter() {
  // Page pieces left from an earlier entry go first, so that pictures do not pile up in the view.
  platform::removeAndClear(page_);
  ui::PageLayout layout = ui::pageLayout(engine_, "menus/store_page");
  auto page = platform::ImageObject::create(layout.file, layout.width, layout.height);
  page->setPosition(layout.centreX(), layout.centreY());
  page_.push_back(view().insert(page));
  for (auto& b : ui::makeBorders(view(), layout)) page_.push_back(b);
}

long long StoreMenuScene::storedNumber(const char* key) const {
  double v = platform::asNumber(retrieveSettings(key)).value_or(0);
  return std::isfinite(v) ? std::llround(v) : 0;
}

void StoreMenuScene::enter() {
  isSoundOn_ = platform::truthy(retrieveSettings("isSoundOn"));
  // Chosen before any control is made, because makeButton and addText both use this font name.
  buttonFontName_ = engine_.system().info().name == "Android" ? "DISTROB" : "Distro";

  balance_ = storedCoinBalance();
  // The counts are working copies of the settings, one per catalogue pack; purchases update the
  // copy and the setting together.
  powerups_.clear();
  for (const auto& pack : powerupCatalog()) powerups_[pack.id] = storedNumber(("inventory_" + pack.id).c_str());
  creature_ = 0;

  // One line, never wrapped, however large the balance grows.
  auto balance = ui::makeBalanceDisplay(balance_, {.font = buttonFontName_, .size = 34, .left = 255, .top = 43});
  balance->name = "coin";
  view().insert(balance);
  // Only a text display can be rewritten by pay, so only that kind is kept under "coin". Another
  // kind goes into page_, where exit still removes it.
  if (balance->kind() == platform::ObjectKind::Text)
    buyableTexts_["coin"] = std::static_pointer_cast<platform::TextObject>(balance);
  else
    page_.push_back(balance);

  // Kept out of offerButtons_, so that changing the store screen leaves the back button in place.
  backButton_ = makeButton("BackButton", "menus/back_btn.png", kBackSize[0], kBackSize[1], 40, 0,
                           [this](const ui::ButtonEvent& e) { onBack(e); });

  showStoreMain();

  // Every other scene goes at the start of the next frame: the scene that
  // led here still runs its did-exit after this handler returns.
  engine_.runtime().post([&scenes = engine_.scenes(), name = sceneName()] {
    if (scenes.currentName() == name) scenes.removeAll();
  });
  engine_.runtime().addTimer(1, [this] { engine_.system().collectGarbage(); }, 1, owner());
  services_.analytics().logEvent("enter_storemenu");
}

void StoreMenuScene::exit() {
  disposeSprites();
  clearStoreScreen(Screen::Main);
  // clearStoreScreen spares the "coin" entry, so the balance text is removed here.
  platform::removeAndClear(buyableTexts_);
  if (backButton_) backButton_->removeSelf();
  // Has to follow clearStoreScreen, which empties retired_ at its start and would drop the button
  // at once. Holding it keeps the button alive if its own handler is still running.
  retired_.push_back(std::move(backButton_));
  platform::removeAndClear(page_);
}

void StoreMenuScene::destroy() {
  // The buttons retired by the last exit are released here.
  disposeSprites();
  retired_.clear();
}

void StoreMenuScene::play(const char* sound) {
  if (isSoundOn_) playSound(getSound(sound));
}

void StoreMenuScene::onBack(const ui::ButtonEvent& e) {
  if (e.phase != "release") return;
  play("tapsound");
  // From an inner screen the button leads back to the store's main screen; only from there does it
  // leave the store.
  if (screen_ != Screen::Main) {
    showStoreMain();
    return;
  }
  engine_.scenes().gotoScene(kMainMenuSceneName);
}

// The amount is signed: a price comes in as a negative number. The new balance is stored here, but
// saving is left to the caller.
void StoreMenuScene::pay(long long amount) {
  std::optional<long long> next = balanceAfter(balance_, amount);
  if (!next) return;  // the unlimited balance neither pays nor earns
  balance_.coins = *next;
  // With a display that is not text, the lookup adds an empty entry, and the null check then skips
  // the rewrite.
  if (auto* t = buyableTexts_["coin"].get()) t->setText(commaFormat(platform::Value(balance_.coins)));
  storeSettings("inventory_coin", balance_.coins);
}

void StoreMenuScene::onOfferTap(const ui::ButtonEvent& e) {
  // An event without an id cannot be matched to an offer and is dropped.
  if (e.phase != "release" || !e.id) return;
  const OfferButton* found = nullptr;
  for (const auto& b : offerButtons_)
    if (b.id == *e.id) found = &b;
  if (!found) return;
  // The redraws below replace offerButtons_: work on a copy.
  const StoreOffer offer = found->offer;
  const std::string& sideA = offer.offerObjectA.value_or("");

  // Prices are held as negative amounts: an outfit at 400 coins has -400, so canPay is asked about
  // 400 and pay later receives -400. The check comes before any change, so a refused tap leaves
  // coins and goods as they were.
  if (sideA == "coin" && !canPay(balance_, -offer.offerAmountA.value_or(0))) {
    play("fail");
    return;
  }
  if (sideA == "accessoryMenu" || sideA == "powerupMenu" || sideA == "levelMenu") {
    // The new screen is drawn from a timer, after this tap has been handled. sideA is copied into
    // the callback because the local is gone by then. These offers only open a screen, so they
    // return before the payment and the save.
    engine_.runtime().addTimer(
        1,
        [this, sideA] {
          if (sideA == "accessoryMenu") showOutfitScreen();
          else if (sideA == "powerupMenu") showPowerupScreen();
          else showWorldScreen();
        },
        1, owner());
    play("tapsound");
    return;
  }

  if (sideA == "coin") pay(offer.offerAmountA.value_or(0));
  const std::string& sideB = offer.offerObjectB.value_or("");
  const std::string creature = offer.offerSpriteB.value_or("");
  const std::string outfit = offer.offerAccessoryB.value_or("");
  long long amountB = offer.offerAmountB.value_or(0);
  bool isSwitch = false;
  if (sideB == "worlds") {
    // Read before the new count is stored, because the event needs the number of worlds owned
    // until now.
    double before = platform::asNumber(retrieveSettings("worlds")).value_or(0);
    services_.analytics().logEvent(worldPurchaseEvent("storemenu", before, static_cast<int>(amountB)));
    storeSettings("worlds", amountB);
    showWorldScreen();
  } else if (sideB == "accessory") {
    services_.analytics().logEvent("purchase_storemenu_accessory_" + outfit);
    // Buying an outfit also puts it on: one setting records ownership, the other what the creature
    // wears. Both are stored before the screen is redrawn.
    storeSettings("inventory_" + outfit, true);
    storeSettings("sprite_" + creature, outfit);
    showOutfitScreen();
  } else if (sideB == "switch") {
    // Changing to another outfit records no ownership and logs no purchase, and it has a tap sound
    // in place of the purchase sound.
    isSwitch = true;
    storeSettings("sprite_" + creature, outfit);
    play("tapsound");
    showOutfitScreen();
  } else if (powerups_.count(sideB)) {
    services_.analytics().logEvent("purchase_storemenu_" + sideB + "_" + std::to_string(amountB));
    // A reference, so the addition updates the map itself: a count of 2 with an offer of 3 is
    // shown and stored as 5.
    long long& count = powerups_[sideB];
    count += amountB;
    // Looked up with find, so that a powerup without a text on the shown screen adds no empty
    // entry.
    if (auto it = buyableTexts_.find(sideB); it != buyableTexts_.end())
      if (auto* t = it->second.get()) t->setText(std::to_string(count));
    storeSettings("inventory_" + sideB, count);
  }
  // One save covers both the coins taken by pay and the goods stored above.
  saveSettings();
  if (!isSwitch) play("purchase");
}

// --- Objects of the shown screen.

std::shared_ptr<ui::Button> StoreMenuScene::makeButton(const std::string& id, const std::string& image, double w,
                                                       double h, double left, double top, ui::ButtonHandler handler) {
  ui::ButtonDef def = ui::boxButtonDef(image, left, top, w, h, id, std::move(handler));
  def.text = "";
  def.font = buttonFontName_;
  auto button = ui::Button::create(engine_, std::move(def));
  button->name = id;
  view().insert(button);
  return button;
}

void StoreMenuScene::addOffer(const std::string& id, StoreOffer offer, const std::string& image, double w, double h,
                              double left, double top) {
  // The handler captures only this; onOfferTap finds the offer again by the button's id, so ids
  // must be unique within a screen.
  auto button = makeButton(id, image, w, h, left, top, [this](const ui::ButtonEvent& e) { onOfferTap(e); });
  offerButtons_.push_back({id, std::move(offer), std::move(button)});
}

void StoreMenuScene::addRowButton(const std::string& id, const std::string& image, double left, double top,
                                  ui::ButtonHandler handler) {
  auto button = makeButton(id, image, 107, 106, left, top, std::move(handler));
  // The empty offer is never looked up through this button, which has its own handler. The entry
  // is there so that clearStoreScreen removes the button with the others.
  offerButtons_.push_back({id, StoreOffer{}, std::move(button)});
}

void StoreMenuScene::addPicture(const std::string& image, double w, double h, double left, double top) {
  auto picture = platform::ImageObject::create(image, w, h);
  picture->name = image;
  // Pictures are placed by their centre, hence the half sizes. They share offerTexts_ with the
  // texts and are cleared together with them.
  picture->setPosition(left + w / 2, top + h / 2);
  offerTexts_.push_back(view().insert(picture));
}

std::shared_ptr<platform::TextObject> StoreMenuScene::addText(const std::string& text, double w, double left,
                                                              double top, double size, platform::Color colour) {
  auto t = platform::TextObject::create(text, buttonFontName_, size, w);
  t->color = colour;
  // With the top left corner as reference point, left and top can be used as they are.
  t->setReferencePoint(platform::RefPoint::TopLeft);
  t->setPosition(left, top);
  offerTexts_.push_back(view().insert(t));
  return t;
}

void StoreMenuScene::clearStoreScreen(Screen next) {
  // Releases the buttons retired by the previous clear. Those removed below are held until the
  // next one, because the tap that led here may have come from one of them.
  retired_.clear();
  for (auto& b : offerButtons_) {
    b.button->removeSelf();
    retired_.push_back(std::move(b.button));
  }
  offerButtons_.clear();
  platform::removeAndClear(offerTexts_);
  for (auto it = buyableTexts_.begin(); it != buyableTexts_.end();) {
    // The balance is made once in enter and stays across the store's screens, so its entry is
    // skipped.
    if (it->first == "coin") {
      ++it;
      continue;
    }
    if (auto* t = it->second.get()) t->removeSelf();
    // erase returns the next valid iterator, so the loop advances it by hand only for the entry it
    // keeps.
    it = buyableTexts_.erase(it);
  }
  // onBack reads this to choose between the main store screen and leaving.
  screen_ = next;
}

}  // namespace glorp::screens
