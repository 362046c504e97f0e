/*
 * Runs a shop visit in step with the game phase. Opening pauses physics, hides the HUD and builds
 * everything at once, with the panel off to the right and its texts at alpha 0. The frame step
 * then moves the panel and, once it has arrived, reveals the texts and sets the open phase. A
 * purchase changes coins, settings and the level's counts together and leaves the phase alone.
 * Closing removes controls and texts but keeps the panel, which the frame step slides away before
 * it restores the HUD, aiming and physics.
 */
#include "level/play/PowerupShop.h"

#include "app/CoinBalance.h"
#include "app/GameServices.h"
#include "app/Settings.h"
#include "app/ui/BalanceDisplay.h"
#include "app/ui/Button.h"
#include "app/ui/ImageDef.h"
#include "level/play/EndScreen.h"
#include "level/play/PlayCommon.h"
#include "level/play/PlayEffects.h"
#include "level/play/Powerups.h"
#include "level/record/LevelCore.h"
#include "level/record/LevelScene.h"
#include "level/rules/Phases.h"
#include "platform/display/RemoveAndReset.h"
#include "platform/engine/Engine.h"

#include <array>
#include <memory>
#include <string>

namespace glorp::level {

namespace {

using platform::Value;
using play::buttonLayer;
using play::onRelease;

constexpr const char* kSpacer = "buttons/spacer.png";
constexpr const char* kPanel = "buttons/powerup_menu_android.png";
constexpr double kPanelWidth = 812, kPanelHeight = 335, kPanelTop = 58;
// Distance per frame, not per unit of time, so the slide's speed follows the frame rate.
constexpr double kSlideStep = 100;
const platform::Color kGold = platform::Color::rgb255(255, 207, 0);

// Where each powerup's pieces sit on the open panel (catalogue order).
struct ShopColumn {
  // Left edges of the count, the "x3" label, the price and the buy button; their heights are the
  // same for all columns and are set in makeShop.
  double countX, labelX, priceX, buyX;
  // Display text only: the charge comes from powerupPackPrice, so a price change has to be made in
  // both places.
  const char* price;
  const char* buyId;
};
// Row i is paired with rules::powerupOrder[i], so the two must keep the same order and length.
constexpr std::array<ShopColumn, 5> kColumns{{
    {184, 260, 203, 155, "100", "PowerupMenuBuyMagnetButton"},
    {315, 392, 333, 285, "300", "PowerupMenuBuySmashButton"},
    {447, 523, 465, 415, "300", "PowerupMenuBuyBombButton"},
    {579, 654, 596, 550, "300", "PowerupMenuBuySliceButton"},
    {709, 786, 728, 680, "1,000", "PowerupMenuBuyRedoButton"},
}};

std::shared_ptr<platform::TextObject> text(const std::string& content, const std::string& font, double size,
                                           double width, double left, double top, platform::Color color) {
  auto t = platform::TextObject::create(content, font, size, width);
  t->color = color;
  // The reference point is chosen before the position, so that left and top mean the text's
  // top-left corner.
  t->setReferencePoint(platform::RefPoint::TopLeft);
  t->setPosition(left, top);
  return t;
}

// An unlabelled button widget over a painted area, by its top-left corner.
void addControl(LevelScene& level, const char* id, double left, double top, double w, double h,
                ui::ButtonHandler handler) {
  ui::ButtonDef def = ui::boxButtonDef(kSpacer, left, top, w, h, id, std::move(handler));
  def.font = "Helvetica";
  def.size = Value(16);
  auto b = ui::Button::create(level.engine, std::move(def));
  b->name = id;
  if (auto* layer = buttonLayer(level)) layer->insert(b);
  // The list is what closePowerupMenu walks; a control left out of it would stay on the screen
  // after the shop closes.
  level.powerupMenuControls.push_back(b);
}

// Builds from back to front: backdrop, panel, texts, then the invisible controls. Each piece is
// also kept on the level, because closing and the slide need to find it again.
void makeShop(LevelScene& level) {
  platform::Group* game = level.gameGroup.get();
  if (!game) return;
  const rules::Vec2 o = play::screenOrigin(level);
  const double sw = level.screenWidth, sh = level.screenHeight;

  auto backdrop =
      ui::topLeftImage({.file = kSpacer, .left = o.x, .top = o.y, .width = sw, .height = sh, .name = kSpacer});
  game->insert(backdrop);
  level.powerupMenuControls.push_back(backdrop);
  auto panel = ui::topLeftImage({.file = kPanel,
                                 .left = ShopSlide::inFrom,
                                 .top = kPanelTop,
                                 .width = kPanelWidth,
                                 .height = kPanelHeight,
                                 .name = kPanel});
  game->insert(panel);
  // The panel is kept apart from the controls because it must outlive them: closing clears the
  // controls at once, while the panel still has to slide out.
  level.powerupMenuRect = panel;

  // The counts, pack labels and prices: hidden until the panel is in place.
  auto art = platform::Group::create();
  art->name = "powerupMenuArt";
  for (size_t i = 0; i < kColumns.size(); ++i) {
    const ShopColumn& c = kColumns[i];
    const rules::Powerup p = rules::powerupOrder[i];
    // Counts and balances run on one line (no wrapping width), whatever their length.
    auto count = text(std::to_string(powerupsRemaining(level, p)), level.buttonFontName, 18, 0, c.countX, 217,
                      platform::Color{1, 1, 1, 1});
    count->name = "powerupMenuCount_" + std::string(rules::powerupName(p));
    // Stored by position here but looked up by the enum's value in buyPowerupPack, so powerupOrder
    // must list the powerups in enum order.
    level.powerupMenuCounts[i] = count;
    art->insert(count);
    art->insert(text("x3", level.buttonFontName, 26, 100, c.labelX, 197, kGold));
    art->insert(text(c.price, level.buttonFontName, 18, 200, c.priceX, 254, kGold));
  }
  // Alpha is set on the children, not on the group, and the frame step reveals them the same way.
  // The balance is added later, so it gets its own alpha 0.
  for (auto& child : art->children()) child->setAlpha(0);
  game->insert(art);
  level.powerupMenuArt = art;

  auto balance = ui::makeBalanceDisplay(level.inventoryCoins,
                                       {.font = level.buttonFontName, .size = 34, .left = 280, .top = 109});
  balance->name = "powerupMenuCoinText";
  balance->setAlpha(0);
  // A text balance can change with a purchase, so it is kept for updates. In the other case
  // powerupMenuCoinText stays empty, and the later steps on it have to allow for that.
  if (balance->kind() == platform::ObjectKind::Text) {
    game->insert(balance);
    level.powerupMenuCoinText = std::static_pointer_cast<platform::TextObject>(balance);
  } else {
    art->insert(balance);  // the unlimited balance never changes: it shows and goes with the art
  }
  // Starts empty and therefore needs no hiding; a refused purchase fills it in.
  auto message = text("", level.fontName, 26, 795, 165, 40,
                      platform::Color::rgb255(level.textColorR, level.textColorG, level.textColorB));
  message->name = "powerupMenuResultText";
  game->insert(message);
  level.powerupMenuResultText = message;

  // The strips around the panel close it; the buy buttons lie over its
  // painted price tags.
  auto close = onRelease(level, closePowerupMenu);
  // Together the strips leave x 79 to 881 and y 128 to 386 free. Widths allow for a screen origin
  // other than 0: with o.x at -40 the left strip is 119 wide and ends exactly at 79, and the right
  // one runs from 881 to 1000. The top strip also covers the panel's upper 70, from 58 to 128.
  addControl(level, "PowerupMenuCloseButton2", o.x, o.y, 79 - o.x, sh, close);
  addControl(level, "PowerupMenuCloseButton3", 881, o.y, 79 - o.x, sh, close);
  addControl(level, "PowerupMenuCloseButton4", 79, o.y, 802, 128 - o.y, close);
  addControl(level, "PowerupMenuCloseButton5", 79, 386, 802, 255 - o.y, close);
  for (size_t i = 0; i < kColumns.size(); ++i) {
    const rules::Powerup p = rules::powerupOrder[i];
    // The powerup is captured by value, as p ends with each pass of the loop; the level is
    // captured by reference and must outlive the button.
    addControl(level, kColumns[i].buyId, kColumns[i].buyX, 265, 100, 65, [&level, p](const ui::ButtonEvent& e) {
      if (e.phase == "release") buyPowerupPack(level, p);
    });
  }
}

// The counts are children of the art group and leave the screen with it, so here they need just
// their references dropped.
void removeShopTexts(LevelScene& level) {
  platform::removeAndReset(level.powerupMenuArt);
  for (auto& count : level.powerupMenuCounts) count.reset();
  platform::removeAndReset(level.powerupMenuResultText, level.powerupMenuCoinText);
}

}  // namespace

// The test comes before the move, so the panel may end past the limit. Sliding in from 979 it goes
// 879, 779 and so on to 179, then 79, where 79 > 100 fails and it rests. Sliding out from 79 it
// passes -721 and stops at -821, which puts its right edge at -9.
std::optional<double> shopSlideStep(double panelX, double stopAbove) {
  if (panelX > stopAbove) return panelX - kSlideStep;
  return std::nullopt;
}


void showPowerupMenu(LevelScene& level) {
  if (play::mapFlag(level, "hidePowerups")) return;
  if (level.gamePhase != rules::phase::aiming || !level.pastTouchIDs.empty() || !level.options.startupComplete)
    return;
  // Leaving the aiming phase first also makes a second call return at the check above.
  level.gamePhase = rules::phase::shopSlideIn;
  level.engine.physics().pause();
  // Read before makeShop, which builds the balance display from it.
  level.inventoryCoins = storedCoinBalance();
  hidePowerupsAndStartingButtons(level);
  makeShop(level);
}

void buyPowerupPack(LevelScene& level, rules::Powerup p) {
  const int price = powerupPackPrice(p);
  if (!canPay(level.inventoryCoins, price)) {
    playLevelSound(level, "fail");
    if (auto* message = level.powerupMenuResultText.get()) message->setText("You do not have enough coins");
    return;
  }
  const std::string name(rules::powerupName(p));
  level.services.analytics().logEvent("purchase_level_" + name + "_3");
  playLevelSound(level, "purchase");
  // Without a resulting balance no coins are deducted or stored, but the pack is still granted
  // below.
  if (auto after = balanceAfter(level.inventoryCoins, -price)) {
    level.inventoryCoins.coins = *after;
    level.services.settings().store("inventory_coin", Value(*after));
    if (auto* balance = level.powerupMenuCoinText.get()) balance->setText(commaFormat(*after));
  }
  const std::string key = "inventory_" + name;
  // Read from the settings rather than from powerupsRemaining, which may include the map's extras;
  // those must not be saved as owned. A missing value counts as 0.
  const int stored = static_cast<int>(platform::asNumber(level.services.settings().retrieve(key)).value_or(0));
  level.services.settings().store(key, Value(stored + 3));
  level.services.settings().save();
  // The bought three count as stored from the start of the visit, so the
  // next use writes the stored count down again.
  level.powerupsStarting[name] += 3;
  level.powerupsRemaining[name] += 3;
  showPowerupCount(level, p);
  if (auto* count = level.powerupMenuCounts[static_cast<size_t>(p)].get())
    count->setText(std::to_string(powerupsRemaining(level, p)));
}

void closePowerupMenu(LevelScene& level) {
  if (level.gamePhase != rules::phase::shopOpen) return;
  for (auto& ref : level.powerupMenuControls) {
    auto* o = ref.get();
    if (!o) continue;
    // Buttons are cleaned before they are removed; the plain backdrop in the same list is just
    // removed.
    if (auto* button = dynamic_cast<ui::Button*>(o)) button->clean();
    o->removeSelf();
  }
  level.powerupMenuControls.clear();
  removeShopTexts(level);
  level.gamePhase = rules::phase::shopSlideOut;
}

void doPowerupMenuAnimationFrame(LevelScene& level) {
  auto* panel = level.powerupMenuRect.get();
  if (!panel) return;
  // A frame that moves the panel returns at once, so the phase changes on the first frame that
  // finds it already in place.
  if (level.gamePhase == rules::phase::shopSlideIn) {
    if (auto x = shopSlideStep(panel->x(), ShopSlide::inStopAbove)) {
      panel->setX(*x);
      return;
    }
    if (auto* art = dynamic_cast<platform::Group*>(level.powerupMenuArt.get()))
      for (auto& child : art->children()) child->setAlpha(1);
    play::setAlpha(level.powerupMenuCoinText, 1);
    level.gamePhase = rules::phase::shopOpen;
  } else if (level.gamePhase == rules::phase::shopSlideOut) {
    if (auto x = shopSlideStep(panel->x(), ShopSlide::outStopAbove)) {
      panel->setX(*x);
      return;
    }
    // With the panel gone, later calls return at the top until the shop is opened again.
    platform::removeAndReset(level.powerupMenuRect);
    showPowerupsAndStartingButtons(level);
    level.gamePhase = rules::phase::aiming;
    level.engine.physics().start();
  }
}

}  // namespace glorp::level
