#pragma once
// "storemenu": the coin store. One screen at a time (the main screen with
// its entries, the outfit screen of one creature, the powerup packs, the
// world unlocks) under a shared page, balance and back button. Every
// purchase and outfit switch is written to the settings box and saved at
// once. Always left for "mainmenu".

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CoinBalance.h"
#include "app/ui/Button.h"
#include "platform/display/Display.h"
#include "platform/scene/SceneManager.h"

namespace platform {
class Engine;
}

namespace glorp {
class GameServices;
}

namespace glorp::screens {

// What a store button buys, opens or switches (an absent field is not part
// of the offer).
struct StoreOffer {
  // "coin" (a price), "accessoryMenu", "powerupMenu", "levelMenu", or absent.
  std::optional<std::string> offerObjectA{};
  std::optional<long long> offerAmountA{};  // added to the balance: minus the price
  // "worlds", "accessory", "switch", a powerup id, or absent.
  std::optional<std::string> offerObjectB{};
  std::optional<long long> offerAmountB{};      // pack size, or the new `worlds`
  std::optional<std::string> offerSpriteB{};    // creature id, upper case
  std::optional<std::string> offerAccessoryB{}; // outfit id
};

class StoreMenuScene final : public platform::Scene {
 public:
  enum class Screen { Main, Outfits, Powerups, Worlds };

  // Both must outlive the scene.
  StoreMenuScene(platform::Engine& engine, GameServices& services);

  void willEnter() override;  // the page picture (and borders)
  void enter() override;      // inventory copy, balance, back button, main screen, "enter_storemenu"
  void exit() override;       // previews disposed, every store object removed
  void destroy() override;

  Screen shownScreen() const { return screen_; }
  // The creature of the outfit screen, upper case ("OLLY" on every entry).
  const std::string& creatureShown() const;

 private:
  struct OfferButton {
    std::string id;
    StoreOffer offer;
    std::shared_ptr<ui::Button> button;
  };

  // Screens (StoreMenuScreens.cpp).
  void showStoreMain();
  // A lower-case creature name; anything else shows the creature shown before.
  void showOutfitScreen(std::optional<std::string> name = std::nullopt);
  void showPowerupScreen();
  void showWorldScreen();
  void clearStoreScreen(Screen next);
  void addOutfitRow(const std::string& creature, const std::string& outfit, const std::string& buttonId,
                    long long price, const std::string& worn, double x, double y);
  // Loads "sprites/<name>.xml" and its picture; false (logged) when unusable.
  bool loadStoreSprite(const std::string& name);
  void disposeSprites();

  // Taps.
  void onOfferTap(const ui::ButtonEvent& e);
  void onBack(const ui::ButtonEvent& e);
  void pay(long long amount);

  // Objects of the shown screen, by top-left corner.
  void addOffer(const std::string& id, StoreOffer offer, const std::string& image, double w, double h, double left,
                double top);
  void addRowButton(const std::string& id, const std::string& image, double left, double top, ui::ButtonHandler handler);
  void addPicture(const std::string& image, double w, double h, double left, double top);
  std::shared_ptr<platform::TextObject> addText(const std::string& text, double w, double left, double top,
                                                double size, platform::Color colour = {1, 1, 1, 1});
  std::shared_ptr<ui::Button> makeButton(const std::string& id, const std::string& image, double w, double h,
                                         double left, double top, ui::ButtonHandler handler);
  void play(const char* sound);
  long long storedNumber(const char* key) const;

  platform::Engine& engine_;
  GameServices& services_;
  bool isSoundOn_ = false;
  std::string buttonFontName_ = "Distro";
  Screen screen_ = Screen::Main;
  size_t creature_ = 0;  // position in the store's creature order

  // The visit's inventory copy.
  CoinBalance balance_{};
  std::map<std::string, long long> powerups_;

  std::vector<OfferButton> offerButtons_;
  // Buttons of an earlier screen, kept alive until the next redraw: a
  // button may clear the screen from inside its own handler.
  std::vector<std::shared_ptr<ui::Button>> retired_;
  std::vector<platform::Ref<platform::DisplayObject>> offerTexts_;
  std::map<std::string, platform::Ref<platform::TextObject>> buyableTexts_;
  std::map<std::string, std::shared_ptr<platform::ImageSheet>> objectSpriteSheets_;
  std::map<std::string, platform::SpriteSequence> objectSpriteSets_;
  std::shared_ptr<ui::Button> backButton_;
  std::vector<platform::Ref<platform::DisplayObject>> page_;
};

}  // namespace glorp::screens
