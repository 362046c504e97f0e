// Powerups and the in-level shop, played on W1L1 and on small fixture maps:
// arming from the bar (stock, saving, the status text, "fail" while another
// is armed), the magnet's coin circles, the shop's slide in and out with
// play paused in between, and purchases.

#include "level/play/Powerups.h"

#include "app/CoinBalance.h"
#include "app/Settings.h"
#include "level/play/PlayAbilities.h"
#include "level/play/PlayHud.h"
#include "level/play/PlayTossEnd.h"
#include "level/play/PowerupShop.h"
#include "level/rules/Phases.h"
#include "tests/level/play_fixture.h"
#include "tools/script_player/LevelProbe.h"

#include <filesystem>
#include <utility>
#include <vector>

namespace glorp::test {
namespace {

using level::rules::Powerup;
using platform::TouchPhase;
using platform::Value;

// --- Pure rules.

TEST(PowerupRules, PricesNamesAndStatusTexts) {
  struct Case {
    Powerup p;
    const char* name;
    int price;
    const char* status;
  } cases[] = {
      {Powerup::Magnet, "magnet", 100, "Magnet Powerup Activated (2 left)"},
      {Powerup::Smash, "smash", 300, "Smash Powerup Activated (2 left)"},
      {Powerup::Bomb, "bomb", 300, "Bomb Powerup Activated (2 left)"},
      {Powerup::Slice, "slice", 300, "Slice Powerup Activated (2 left)"},
      {Powerup::Redo, "redo", 1000, "Redo Powerup Activated (2 left)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(level::powerupNamed(c.name), c.p) << c.name;
    EXPECT_EQ(level::powerupPackPrice(c.p), c.price) << c.name;
    EXPECT_EQ(level::powerupStatusText(c.p, 2), c.status);
  }
  // The lookup is case sensitive: the status text writes the name with a capital, but that form
  // does not find the powerup, and an unknown name gives an empty result instead of a default.
  EXPECT_EQ(level::powerupNamed("Magnet"), std::nullopt);
}

// The first argument of useWritesSetting is the count left after the use, the second the stored
// count the level started with. A use is written once the count left falls below the stored one,
// so a map's free extras do not reduce what the player owns.
TEST(PowerupRules, UsesAreWrittenOnlyBelowTheStartingCountAndPurchasesNeedThePrice) {
  // With 3 stored and 2 extras: 5 -> 4 -> 3 keep the stored 3, 3 -> 2 writes.
  EXPECT_FALSE(level::useWritesSetting(4, 3));
  EXPECT_FALSE(level::useWritesSetting(3, 3));
  EXPECT_TRUE(level::useWritesSetting(2, 3));
  EXPECT_TRUE(level::useWritesSetting(0, 1));
  EXPECT_TRUE(canPay(CoinBalance{100}, 100));
  EXPECT_FALSE(canPay(CoinBalance{99}, 100));
  EXPECT_TRUE(canPay(CoinBalance{1001}, 1000));
  EXPECT_TRUE(canPay(CoinBalance{CoinBalance::kUnlimited}, 1000));
}

TEST(PowerupRules, ThePanelSlidesInAndOutInNineStepsOfAHundred) {
  // Runs a slide without frames: shopSlideStep gives the next x, or nothing once the slide has
  // ended, which stops the loop. Returns the number of steps and the x where the panel rests.
  auto steps = [](double x, double stopAbove) {
    int n = 0;
    while (auto next = level::shopSlideStep(x, stopAbove)) {
      x = *next;
      ++n;
    }
    return std::pair{n, x};
  };
  EXPECT_EQ(steps(level::ShopSlide::inFrom, level::ShopSlide::inStopAbove), (std::pair{9, 79.0}));
  // The slide out starts where the slide in rests: 79 - 9 * 100 = -821. The play test below waits
  // for the same two positions, so a change of step or limit has to be made in both.
  EXPECT_EQ(steps(79, level::ShopSlide::outStopAbove), (std::pair{9, -821.0}));
}

// --- In play.

class PowerupFixture : public PlayFixture {
 protected:
  // Settings the level reads when it is built.
  void setting(const std::string& key, Value v) {
    storeSettings(key, std::move(v));
    saveSettings();
  }

  std::optional<Value> saved(const std::string& key) { return game.services->settings().savedValue(key); }

  // Opens a fixture map of tests/fixtures/level as a community level, its
  // tutorial picture skipped, and waits until the first toss is aimed.
  level::LevelScene& openFixture(const std::string& name) {
    const std::string file = "com.glorp.toss.W0L77.tmx";
    std::filesystem::copy_file(std::filesystem::path(GLORP_TEST_FIXTURES) / "level" / (name + ".tmx"),
                               game.docs.path() / file, std::filesystem::copy_options::overwrite_existing);
    setting("world_0_77_map", Value(file));
    setFlag("skipModal", Value(true));
    return openLevel(0, 77);
  }

  // The number of plays of a sound (by file name) so far.
  int plays(const std::string& name) {
    // Counts over the audio calls recorded so far and resets nothing, so tests compare running
    // totals. The whole condition after += is one bool, which adds 1 for a match and 0 otherwise.
    int n = 0;
    for (const auto& c : game.audio->calls()) n += c.op == platform::AudioCall::Op::Play && c.name == name;
    return n;
  }

  // A tap at the centre of a control (two frames).
  void tap(const platform::DisplayObject* o) {
    // A failed ASSERT in a helper leaves only the helper, so the test goes on after a missing
    // control; the check keeps the null pointer from being used on the next line.
    ASSERT_NE(o, nullptr);
    platform::Bounds b = o->contentBounds();
    const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
    touch(TouchPhase::Began, 91, x, y);
    touch(TouchPhase::Ended, 91, x, y);
  }

  // powerupString holds two buttons for each powerup, in enum order: the coloured one at 2 * p
  // and, at 2 * p + 1, the grey one that shows when none are left. The magnet, first in the enum,
  // has slots 0 and 1. Null if the slot holds no button.
  static ui::Button* bar(level::LevelScene& s, Powerup p, bool grey) {
    return dynamic_cast<ui::Button*>(s.powerupString[2 * static_cast<size_t>(p) + (grey ? 1 : 0)].get());
  }
  static std::string label(level::LevelScene& s, Powerup p, bool grey) {
    ui::Button* b = bar(s, p, grey);
    return b && b->text() ? b->text()->text() : "?";
  }
  static ui::ButtonEvent event(const char* phase) {
    ui::ButtonEvent e;
    e.phase = phase;
    return e;
  }
  static ui::ButtonEvent release() { return event("release"); }

  // A control of the shop by its id, or null.
  static ui::Button* control(level::LevelScene& s, const std::string& id) {
    // The pointer belongs to powerupMenuControls, which is emptied when the shop closes, so look a
    // control up again for each tap rather than keep it.
    for (auto& r : s.powerupMenuControls)
      if (auto* b = dynamic_cast<ui::Button*>(r.get()); b && b->id() == id) return b;
    return nullptr;
  }

  // Opens the shop through the grey magnet button (no magnets) and runs
  // the slide in.
  void openShop(level::LevelScene& s) {
    ASSERT_EQ(level::powerupsRemaining(s, Powerup::Magnet), 0);
    tap(bar(s, Powerup::Magnet, true));
    ASSERT_TRUE(s.gamePhase == level::rules::phase::shopSlideIn || s.gamePhase == level::rules::phase::shopOpen) << s.gamePhase;
    game.runMs(400);
    ASSERT_EQ(s.gamePhase, level::rules::phase::shopOpen);
  }

  std::string text(const platform::Ref<platform::TextObject>& t) { return t ? t->text() : "?"; }
};

TEST_F(PowerupFixture, ArmingTakesOneSavesItAndShowsTheStatusInsteadOfTheBar) {
  setting("inventory_bomb", Value(2));
  setting("inventory_magnet", Value(1));
  level::LevelScene& s = openLevel();
  EXPECT_EQ(label(s, Powerup::Bomb, false), "2");
  EXPECT_EQ(bar(s, Powerup::Bomb, false)->alpha(), 1);

  tap(bar(s, Powerup::Bomb, false));
  EXPECT_TRUE(level::play::armed(s, "bomb"));
  EXPECT_TRUE(level::isAnyPowerupActive(s));
  EXPECT_EQ(level::powerupsRemaining(s, Powerup::Bomb), 1);
  // The level started with 2 and no extras, so 1 left is below the stored count and is written at
  // once, not at the end of the toss.
  EXPECT_EQ(saved("inventory_bomb"), Value(1));
  EXPECT_EQ(label(s, Powerup::Bomb, false), "1");
  EXPECT_EQ(label(s, Powerup::Bomb, true), "1");
  auto* status = dynamic_cast<platform::TextObject*>(s.powerupString[10].get());
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text(), "Bomb Powerup Activated (1 left)");
  EXPECT_EQ(status->alpha(), 1);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(s.powerupString[i]->alpha(), 0) << i;
  // The first powerup ever armed earns use_powerup in place of the button's sound.
  EXPECT_EQ(saved("achievement_use_powerup"), Value(true));
  EXPECT_EQ(plays("powerup_button"), 0);

  // Another while one is armed: "fail", counts and settings alone.
  level::invokeMagnetPowerup(s, release());
  EXPECT_EQ(plays("fail"), 1);
  EXPECT_FALSE(level::play::armed(s, "magnet"));
  EXPECT_EQ(level::powerupsRemaining(s, Powerup::Magnet), 1);
  EXPECT_EQ(saved("inventory_magnet"), Value(1));
  // A press alone does nothing.
  level::invokeBombPowerup(s, event("press"));
  // Still 1: the phase is looked at before the check for an armed powerup, or this press would
  // have played a second "fail".
  EXPECT_EQ(plays("fail"), 1);

  // The launch clears the status; the next toss plays the button's sound.
  ASSERT_FALSE(script::flickCreature(engine(), 300, -200, 150));
  EXPECT_EQ(status->text(), "");
  // Ends the bomb's toss by hand: the cleanup disarms it and the phase goes back to aiming.
  // Without the first the magnet would fail again, and without the second the level would still
  // count as in flight.
  level::cleanupNonRedoPowerupIcons(s);
  s.gamePhase = level::rules::phase::aiming;
  level::invokeMagnetPowerup(s, release());
  EXPECT_EQ(plays("powerup_button"), 1);
  EXPECT_EQ(saved("inventory_magnet"), Value(0));
}

TEST_F(PowerupFixture, APowerupGivenBackShowsOnTheBar) {
  setting("inventory_bomb", Value(2));
  level::LevelScene& s = openLevel();
  tap(bar(s, Powerup::Bomb, false));
  ASSERT_EQ(label(s, Powerup::Bomb, false), "1");
  level::givePowerupBack(s, "bomb");
  EXPECT_EQ(level::powerupsRemaining(s, Powerup::Bomb), 2);
  EXPECT_EQ(label(s, Powerup::Bomb, false), "2");
  EXPECT_EQ(label(s, Powerup::Bomb, true), "2");
}

TEST_F(PowerupFixture, TheMapsExtrasAreSpentBeforeTheStoredCount) {
  setting("inventory_bomb", Value(3));
  level::LevelScene& s = openFixture("extras");  // extraBombs 2
  ASSERT_EQ(level::powerupsRemaining(s, Powerup::Bomb), 5);
  std::vector<Value> stored;
  for (int use = 0; use < 3; ++use) {
    level::invokeBombPowerup(s, release());
    ASSERT_TRUE(level::play::armed(s, "bomb"));
    stored.push_back(saved("inventory_bomb").value_or(Value()));
    level::cleanupNonRedoPowerupIcons(s);  // the toss ends
  }
  // The counts left are 4, 3 and 2. Only 2 is below the stored 3, so the first two uses leave the
  // setting alone.
  EXPECT_EQ(stored, (std::vector<Value>{Value(3), Value(3), Value(2)}));
}

TEST_F(PowerupFixture, NoneLeftOpensTheShopOnlyWhileAiming) {
  level::LevelScene& s = openLevel();
  ASSERT_FALSE(script::flickCreature(engine(), 300, -200, 150));
  ASSERT_EQ(s.gamePhase, level::rules::phase::flying);
  // With no magnets this would open the shop while aiming; in flight it must change nothing, since
  // the shop pauses physics and ends in the aiming phase when it closes.
  level::invokeMagnetPowerup(s, release());
  EXPECT_EQ(s.gamePhase, level::rules::phase::flying);
  EXPECT_FALSE(s.powerupMenuRect);
}

TEST_F(PowerupFixture, AMapThatHidesPowerupsNeverOpensTheShop) {
  level::LevelScene& s = openFixture("extras_hidden_powerups");
  level::invokeMagnetPowerup(s, release());
  level::showPowerupMenu(s);
  EXPECT_EQ(s.gamePhase, level::rules::phase::aiming);
  EXPECT_FALSE(s.powerupMenuRect);
}

TEST_F(PowerupFixture, ArmingTheMagnetWidensOnlyTheCoinsCircles) {
  setting("inventory_magnet", Value(1));
  level::LevelScene& s = openLevel();
  // Pairs taken before arming, since arming gives the coins' colliders new bodies. Only live
  // objects with a collideObject are kept: they are the circles that stand in for an item, here a
  // coin or a cake.
  std::vector<std::pair<level::GameObjectId, platform::Body>> before;
  int coins = 0, cakes = 0;
  for (level::GameObjectId id : s.gameObjects)
    if (level::GameObject* o = s.objects.live(id); o && o->collideObject)
      before.emplace_back(id, o->body);
  level::invokeMagnetPowerup(s, release());
  EXPECT_EQ(s.options.magnetBoostFactor, 6);
  for (auto& [id, body] : before) {
    level::GameObject* collider = s.object(id);
    level::GameObject* item = s.object(collider->collideObject);
    const bool coin = item->score == 100;
    (coin ? coins : cakes)++;
    // A coin's collider must have a new body, a cake's the one it had. The new body has to be a
    // sensor as well, or the wider circle would block the creature instead of only noticing it.
    EXPECT_EQ(collider->body == body, !coin) << (coin ? "coin" : "cake");
    EXPECT_TRUE(collider->body.valid());
    EXPECT_TRUE(collider->body.isSensor());
  }
  EXPECT_EQ(coins, 4);
  EXPECT_GT(cakes, 0);
}

TEST_F(PowerupFixture, TheShopSlidesInPausesPlayAndSlidesOutToWherePlayWas) {
  level::LevelScene& s = openLevel();
  const auto view = level::play::viewPosition(s);
  ASSERT_TRUE(engine().physics().isRunning());
  tap(bar(s, Powerup::Magnet, true));

  // Sliding in: physics paused, the HUD hidden, the texts not yet shown.
  ASSERT_EQ(s.gamePhase, level::rules::phase::shopSlideIn);
  EXPECT_FALSE(engine().physics().isRunning());
  EXPECT_EQ(s.pauseButton->alpha(), 0);
  EXPECT_EQ(bar(s, Powerup::Magnet, true)->alpha(), 0);
  ASSERT_TRUE(s.powerupMenuRect);
  EXPECT_EQ(s.powerupMenuCoinText->alpha(), 0);
  // A close area does nothing yet.
  tap(control(s, "PowerupMenuCloseButton2"));
  EXPECT_EQ(s.gamePhase, level::rules::phase::shopSlideIn);
  while (s.powerupMenuRect->x() > 79) engine().runtime().runFrame();
  // The panel reaches 79 one frame before the shop counts as open: the phase changes on the next
  // frame, when there is no step left to take.
  EXPECT_EQ(s.gamePhase, level::rules::phase::shopSlideIn);
  engine().runtime().runFrame();
  EXPECT_EQ(s.gamePhase, level::rules::phase::shopOpen);
  EXPECT_EQ(s.powerupMenuRect->x(), 79);
  EXPECT_EQ(s.powerupMenuCoinText->alpha(), 1);
  EXPECT_EQ(text(s.powerupMenuCounts[0]), "0");
  EXPECT_EQ(s.powerupMenuCounts[0]->alpha(), 1);

  // Held there while open, through a suspend too.
  game.runMs(2000);
  EXPECT_EQ(s.gamePhase, level::rules::phase::shopOpen);
  engine().queueAppEvent(platform::AppEvent::Suspend);
  game.runMs(500);
  // While the app is suspended the phase is -102. The shop's phase has to come back on the first
  // frame after the resume, and physics must stay paused, as the shop is still open.
  EXPECT_EQ(s.gamePhase, -102);
  engine().queueAppEvent(platform::AppEvent::Resume);
  engine().runtime().runFrame();
  EXPECT_EQ(s.gamePhase, level::rules::phase::shopOpen);
  EXPECT_FALSE(engine().physics().isRunning());

  // Closing: the controls and texts go at once, then the panel slides out.
  tap(control(s, "PowerupMenuCloseButton5"));
  EXPECT_EQ(s.gamePhase, level::rules::phase::shopSlideOut);
  EXPECT_TRUE(s.powerupMenuControls.empty());
  EXPECT_FALSE(s.powerupMenuCoinText);
  EXPECT_FALSE(s.powerupMenuArt);
  EXPECT_FALSE(s.powerupMenuResultText);
  ASSERT_TRUE(s.powerupMenuRect);
  while (s.powerupMenuRect && s.powerupMenuRect->x() > -800) engine().runtime().runFrame();
  // The panel moves in steps of 100, from -721, still above -800, to -821, where the loop stops.
  // As on the way in, one more frame ends the phase.
  EXPECT_EQ(s.powerupMenuRect->x(), -821);
  EXPECT_EQ(s.gamePhase, level::rules::phase::shopSlideOut);
  engine().runtime().runFrame();
  EXPECT_EQ(s.gamePhase, level::rules::phase::aiming);
  EXPECT_FALSE(s.powerupMenuRect);
  EXPECT_TRUE(engine().physics().isRunning());
  EXPECT_EQ(s.pauseButton->alpha(), 1);
  EXPECT_EQ(bar(s, Powerup::Magnet, true)->alpha(), 1);
  EXPECT_EQ(level::play::viewPosition(s), view);

  // Play carries on: the next toss flies.
  ASSERT_FALSE(script::flickCreature(engine(), 300, -200, 150));
  EXPECT_EQ(s.gamePhase, level::rules::phase::flying);
}

TEST_F(PowerupFixture, PurchasesNeedTheirPriceAndAreSavedAtOnce) {
  setting("inventory_coin", Value(250));
  game.services->analytics().startRecording();
  level::LevelScene& s = openLevel();
  openShop(s);
  EXPECT_EQ(text(s.powerupMenuCoinText), "250");

  tap(control(s, "PowerupMenuBuyMagnetButton"));
  // 250 - 100 = 150 coins, and 0 + 3 magnets; both are saved while the shop is still open, so a
  // purchase does not wait for the end of the level.
  EXPECT_EQ(saved("inventory_coin"), Value(150));
  EXPECT_EQ(saved("inventory_magnet"), Value(3));
  EXPECT_EQ(text(s.powerupMenuCoinText), "150");
  EXPECT_EQ(text(s.powerupMenuCounts[0]), "3");
  EXPECT_EQ(label(s, Powerup::Magnet, false), "3");
  EXPECT_EQ(plays("purchase"), 1);
  EXPECT_EQ(game.services->analytics().recorded(), std::vector<std::string>{"purchase_level_magnet_3"});
  EXPECT_EQ(text(s.powerupMenuResultText), "");

  // 150 is not enough for a smash pack: nothing is bought.
  tap(control(s, "PowerupMenuBuySmashButton"));
  EXPECT_EQ(plays("fail"), 1);
  EXPECT_EQ(text(s.powerupMenuResultText), "You do not have enough coins");
  EXPECT_EQ(saved("inventory_coin"), Value(150));
  EXPECT_EQ(saved("inventory_smash"), std::nullopt);
  EXPECT_EQ(level::powerupsRemaining(s, Powerup::Smash), 0);
  EXPECT_EQ(game.services->analytics().recorded().size(), 1u);
  EXPECT_EQ(s.gamePhase, level::rules::phase::shopOpen);

  // Back to aiming: the coloured magnet shows, and arming one writes the
  // stored count down.
  tap(control(s, "PowerupMenuCloseButton3"));
  game.runMs(500);
  ASSERT_EQ(s.gamePhase, level::rules::phase::aiming);
  EXPECT_EQ(bar(s, Powerup::Magnet, false)->alpha(), 1);
  EXPECT_EQ(bar(s, Powerup::Magnet, true)->alpha(), 0);
  tap(bar(s, Powerup::Magnet, false));
  EXPECT_TRUE(level::play::armed(s, "magnet"));
  // Buying has to raise the level's starting count along with the count left. With a starting
  // count still at 0, the 2 left here would not be below it and the use would go unsaved.
  EXPECT_EQ(saved("inventory_magnet"), Value(2));
}

TEST_F(PowerupFixture, BalancesAndCountsAsThePanelAndTheBarShowThem) {
  // A refused purchase at 99 coins leaves everything as it was, and exactly 1000 pays for redo. 9
  // + 3 = 12 shows as "+" on the bar but in full on the panel, and 12345 - 300 = 12045 is written
  // with a comma.
  struct Case {
    int coins;
    Powerup p;
    int storedBefore;
    bool bought;
    const char* balanceAfter;
    const char* bar;
    const char* panel;
  } cases[] = {
      {99, Powerup::Magnet, 0, false, "99", "0", "0"},
      {100, Powerup::Magnet, 9, true, "0", "+", "12"},
      {1000, Powerup::Redo, 0, true, "0", "3", "3"},
      {12345, Powerup::Slice, 2, true, "12,045", "5", "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    setting("inventory_coin", Value(c.coins));
    setting("inventory_" + std::string(level::rules::powerupName(c.p)), Value(c.storedBefore));
    // Has to come after the general line: in the magnet rows it repeats the count just set, and in
    // the others it clears magnets saved by an earlier row.
    setting("inventory_magnet", c.p == Powerup::Magnet ? Value(c.storedBefore) : Value(0));
    level::LevelScene& s = openLevel();
    // The shop opens from any powerup with none left; the magnet has none
    // here, except in the magnet cases, where showPowerupMenu opens it.
    level::showPowerupMenu(s);
    game.runMs(400);
    ASSERT_EQ(s.gamePhase, level::rules::phase::shopOpen);
    level::buyPowerupPack(s, c.p);
    const size_t i = static_cast<size_t>(c.p);
    EXPECT_EQ(text(s.powerupMenuCoinText), c.balanceAfter);
    EXPECT_EQ(text(s.powerupMenuCounts[i]), c.panel);
    EXPECT_EQ(label(s, c.p, false), c.bar);
    EXPECT_EQ(saved("inventory_" + std::string(level::rules::powerupName(c.p))),
              Value(c.storedBefore + (c.bought ? 3 : 0)));
    level::closePowerupMenu(s);
    game.runMs(500);
    EXPECT_EQ(s.gamePhase, level::rules::phase::aiming);
    // Leaves the level so that the next row's openLevel builds a new one, which reads the settings
    // written for it. The shop must be closed first, and s is not used after the scene has gone.
    level::pauseLevel(s);
    level::leaveFromPauseMenu(s, level::PauseExit::MainMenu);
    game.runMs(2000);
  }
}

}  // namespace
}  // namespace glorp::test
