// The coin store, played headless: purchases and their prices, the outfit
// screen and its creature row, previews, the world offers and the screens'
// navigation.

#include <gtest/gtest.h>

#include "app/CommaFormat.h"
#include "app/WorldUnlocks.h"
#include "screens/StoreMenuCatalog.h"
#include "tests/screens/store_fixture.h"

using glorp::retrieveSettings;
using glorp::storeSettings;
using glorp::screens::StoreMenuScene;
using platform::Value;

namespace {

// Adds typed access on top of the shared fixture. store() casts whatever the scene lookup returns,
// so it is usable only after open() has registered and entered the scenes. saved() reads the saved
// copy of a setting rather than the live one, and turns an absent key into a null Value so that it
// compares directly with a table entry.
class StoreMenu : public glorp::test::MenuScreenTest {
 protected:
  StoreMenuScene* store() { return static_cast<StoreMenuScene*>(scene("storemenu")); }
  Value saved(const std::string& key) {
    return g.services->settings().savedValue(key).value_or(Value());
  }
};

// The price depends on how many worlds are open as well as on the world asked for. World 5 costs
// 10000 with four open, but 12000 with three, since world 4 comes along for its 2000. With two
// open the price is the same 12000, yet the event ends in world_5: the world_4_5 ending belongs to
// exactly three. A world that is already open has no price.
TEST(WorldUnlocks, PricesAndEvents) {
  struct Case {
    double worlds;
    int world;
    std::optional<long long> price;
    // Null where nothing is for sale; the loop then leaves the event name untested.
    const char* event;
  } cases[] = {
      {3, 4, 2000, "purchase_storemenu_world_4"},    {3, 5, 12000, "purchase_storemenu_world_4_5"},
      {2, 5, 12000, "purchase_storemenu_world_5"},   {4, 4, std::nullopt, nullptr},
      {4, 5, 10000, "purchase_storemenu_world_5"},   {5, 5, std::nullopt, nullptr},
      {5, 4, std::nullopt, nullptr},                 {3, 3, std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.worlds) + " open, world " + std::to_string(c.world));
    // Compares optionals, so "not for sale" and a price of 0 would count as different answers.
    EXPECT_EQ(glorp::worldUnlockPrice(c.worlds, c.world), c.price);
    if (c.event) {
      EXPECT_EQ(glorp::worldPurchaseEvent("storemenu", c.worlds, c.world), c.event);
    }
  }
}

// One purchase from a seeded box: the screen, the button, what it costs and
// what it grants.
struct Purchase {
  const char* name;
  // A balance of -1 means unlimited: purchases succeed and the balance stays -1.
  long long coins;
  double worlds;
  const char* entry;   // the main screen's entry button
  const char* button;  // the offer
  bool bought;
  long long coinsAfter;
  const char* key;     // the granted setting
  // The default Value() expects the setting to be absent, as for an outfit that was refused.
  Value value;         // its value afterwards
  const char* event;   // logged when bought
};

// Each row starts the game afresh, walks from the main screen to one offer and taps it once. The
// pairs around a price pin the comparison: 100 coins buy the magnets and leave 0, 99 are refused
// and stay 99. Grants add to what is there: 2 seeded magnets become 5, while redo, which has no
// seed, becomes 3.
TEST_F(StoreMenu, PurchasesTable) {
  const Purchase cases[] = {
      {"magnet exact", 100, 5, "OfferButtonPowerupMenu", "OfferButtonMagnet3", true, 0, "inventory_magnet", Value(5),
       "purchase_storemenu_magnet_3"},
      {"magnet short", 99, 5, "OfferButtonPowerupMenu", "OfferButtonMagnet3", false, 99, "inventory_magnet", Value(2),
       nullptr},
      {"redo plenty", 5000, 5, "OfferButtonPowerupMenu", "OfferButtonRedo3", true, 4000, "inventory_redo", Value(3),
       "purchase_storemenu_redo_3"},
      {"outfit exact", 400, 5, "OfferButtonAccessoryMenu", "AccessoryButtonHolidayOlly", true, 0, "sprite_OLLY",
       Value("OLLY_HOLIDAY"), "purchase_storemenu_accessory_OLLY_HOLIDAY"},
      {"outfit short", 9999, 5, "OfferButtonAccessoryMenu", "AccessoryButtonHipsterOlly", false, 9999,
       "inventory_OLLY_HIPSTER", Value(), nullptr},
      {"world 4", 2000, 3, "OfferButtonLevelMenu", "OfferButtonWorld4", true, 0, "worlds", Value(4),
       "purchase_storemenu_world_4"},
      {"world 5 after 4", 10001, 4, "OfferButtonLevelMenu", "OfferButtonWorld5", true, 1, "worlds", Value(5),
       "purchase_storemenu_world_5"},
      {"world 5 with 4", 12000, 3, "OfferButtonLevelMenu", "OfferButtonWorld5", true, 0, "worlds", Value(5),
       "purchase_storemenu_world_4_5"},
      {"world 5 with 4 short", 11999, 3, "OfferButtonLevelMenu", "OfferButtonWorld5", false, 11999, "worlds",
       Value(3), nullptr},
      {"unlimited: world 5 with 4", -1, 3, "OfferButtonLevelMenu", "OfferButtonWorld5", true, -1, "worlds", Value(5),
       "purchase_storemenu_world_4_5"},
      {"unlimited: magnet", -1, 5, "OfferButtonPowerupMenu", "OfferButtonMagnet3", true, -1, "inventory_magnet",
       Value(5), "purchase_storemenu_magnet_3"},
  };
  for (const Purchase& c : cases) {
    SCOPED_TRACE(c.name);
    g.trace.clear();
    // The seed is saved before the store opens, so the saved box already holds the old values. The
    // later saved() check on the granted key can therefore pass only if the purchase itself wrote
    // again.
    open("storemenu", [&] {
      storeSettings("inventory_coin", c.coins);
      storeSettings("worlds", c.worlds);
      storeSettings("inventory_magnet", 2);
      glorp::saveSettings();
    });
    // The offer's button exists on the inner screen, so the entry has to be tapped first. A
    // missing button makes tap() return false, and the assertion ends the whole table there
    // instead of judging a purchase that was not tried.
    ASSERT_TRUE(tap(c.entry));
    ASSERT_TRUE(tap(c.button));
    EXPECT_EQ(retrieveSettings("inventory_coin"), Value(c.coinsAfter));
    EXPECT_EQ(retrieveSettings(c.key), c.value);
    // Exactly one of the two sounds is expected. A refused purchase has to be heard as a failure,
    // not pass in silence.
    EXPECT_EQ(g.count("sound purchase"), c.bought ? 1 : 0);
    EXPECT_EQ(g.count("sound fail"), c.bought ? 0 : 1);
    // The guard also protects the event check: refused rows carry a null event, which must not be
    // appended to a string.
    if (c.bought) {
      // Saved at once, not at some later point.
      EXPECT_EQ(saved("inventory_coin"), Value(c.coinsAfter));
      EXPECT_EQ(saved(c.key), c.value);
      EXPECT_EQ(g.count(std::string("event ") + c.event), 1);
    }
    // An unlimited balance is drawn as a picture, not as text. The search walks the entire stage,
    // because hasImage() looks no further than the current scene's view.
    if (c.coinsAfter == -1) {
      bool infinity = false;
      platform::forEachObject(g.engine->stage().root(), [&](platform::DisplayObject& o) {
        if (o.kind() == platform::ObjectKind::Image && !o.isRemoved() &&
            static_cast<platform::ImageObject&>(o).path == "menus/infinity.png")
          infinity = true;
      });
      EXPECT_TRUE(infinity) << "the unlimited balance shows as infinity";
      EXPECT_FALSE(hasText("-1"));
    } else {
      // hasText() matches a whole text object, so 4000 has to appear as exactly "4,000".
      EXPECT_TRUE(hasText(glorp::commaFormat(Value(c.coinsAfter)))) << "the balance shown";
    }
  }
}

// Three bombs cost 300, taking 12645 to 12345, and the count goes from 998 to 1001. The seed of
// 998 makes the sum cross a thousand, where a separator would show if counts had one.
TEST_F(StoreMenu, PowerupPackAddsThreeToItsCountAndTheBalanceShowsSeparators) {
  open("storemenu", [] {
    storeSettings("inventory_coin", 12645);
    storeSettings("inventory_bomb", 998);
  });
  EXPECT_EQ(g.count("event enter_storemenu"), 1);
  EXPECT_TRUE(hasText("12,645"));
  ASSERT_TRUE(tap("OfferButtonPowerupMenu"));
  EXPECT_EQ(store()->shownScreen(), StoreMenuScene::Screen::Powerups);
  ASSERT_TRUE(tap("OfferButtonBomb3"));
  // The cast comes before the null check, which is fine because casting a null pointer keeps it
  // null.
  auto* count = static_cast<platform::TextObject*>(named("count_bomb"));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->text(), "1001");  // counts have no separators
  EXPECT_TRUE(hasText("12,345"));
  EXPECT_EQ(retrieveSettings("inventory_bomb"), Value(1001));
  // Absent counts read as 0.
  EXPECT_EQ(static_cast<platform::TextObject*>(named("count_redo"))->text(), "0");
}

// With three worlds open, world 5 is sold together with world 4, so one purchase of 12000 leaves
// 8000 of 20000 coins and closes both offers. The screen must redraw in place: the test does not
// leave it between the tap and the checks.
TEST_F(StoreMenu, WorldScreenWithThreeWorldsOffersBothAndRedrawsAfterBuyingWorldFive) {
  open("storemenu", [] {
    storeSettings("inventory_coin", 20000);
    storeSettings("worlds", 3);
  });
  ASSERT_TRUE(tap("OfferButtonLevelMenu"));
  EXPECT_TRUE(hasText("2,000"));
  EXPECT_TRUE(hasText("12,000"));
  EXPECT_TRUE(hasImage("menus/store_w4_5.png"));
  ASSERT_TRUE(tap("OfferButtonWorld5"));
  EXPECT_EQ(retrieveSettings("worlds"), Value(5));
  EXPECT_EQ(retrieveSettings("inventory_coin"), Value(8000));
  // named() skips removed objects, so null here means the old button is gone from the live screen.
  EXPECT_EQ(named("OfferButtonWorld4"), nullptr);
  EXPECT_EQ(named("OfferButtonWorld5"), nullptr);
  auto im = images();
  // One purchased picture for each of the two worlds, though a single button was tapped.
  EXPECT_EQ(std::count(im.begin(), im.end(), "menus/purchased_btn.png"), 2);
  EXPECT_TRUE(hasImage("menus/store_w5.png"));
}

// No balance is seeded, so this also covers a purchase with the coin setting absent: it counts as
// too little, not as unlimited.
TEST_F(StoreMenu, WorldScreenWithFourWorldsPricesWorldFiveAtTenThousand) {
  open("storemenu", [] { storeSettings("worlds", 4); });
  ASSERT_TRUE(tap("OfferButtonLevelMenu"));
  EXPECT_EQ(named("OfferButtonWorld4"), nullptr);
  EXPECT_NE(named("OfferButtonWorld5"), nullptr);
  EXPECT_TRUE(hasText("10,000"));
  EXPECT_FALSE(hasText("12,000"));
  // Nothing to pay with: fail, nothing changes.
  ASSERT_TRUE(tap("OfferButtonWorld5"));
  EXPECT_EQ(g.count("sound fail"), 1);
  EXPECT_EQ(retrieveSettings("worlds"), Value(4));
}

// The entries stand 220 apart, at 274, 494 and 714. Android has no world entry, and the powerup
// entry moves into its place at 494 so that no gap is left.
TEST_F(StoreMenu, MainScreenEntriesByPlatform) {
  open("storemenu");
  auto left = [&](const char* id) { return named(id)->contentBounds().xMin; };
  ASSERT_NE(named("OfferButtonLevelMenu"), nullptr);
  EXPECT_DOUBLE_EQ(left("OfferButtonAccessoryMenu"), 274);
  EXPECT_DOUBLE_EQ(left("OfferButtonLevelMenu"), 494);
  EXPECT_DOUBLE_EQ(left("OfferButtonPowerupMenu"), 714);

  open("storemenu", {}, {.platform = "Android"});
  EXPECT_EQ(named("OfferButtonLevelMenu"), nullptr);
  EXPECT_DOUBLE_EQ(left("OfferButtonPowerupMenu"), 494);
  EXPECT_EQ(static_cast<platform::TextObject*>(named("coin"))->font, "DISTROB");
}

// Follows one outfit through buying, taking off and putting on again. The 1000 coins are paid
// once: 1500 falls to 500 and stays there through both later switches.
TEST_F(StoreMenu, BoughtOutfitIsWornAndOwnedOutfitsSwitchWithoutCoins) {
  open("storemenu", [] { storeSettings("inventory_coin", 1500); });
  ASSERT_TRUE(tap("OfferButtonAccessoryMenu"));
  EXPECT_EQ(store()->shownScreen(), StoreMenuScene::Screen::Outfits);
  // The base outfit is worn: its row has the using picture, no button.
  EXPECT_EQ(named("AccessoryButtonOlly"), nullptr);
  EXPECT_TRUE(hasImage("menus/using_btn.png"));

  ASSERT_TRUE(tap("AccessoryButtonAccountantOlly"));  // 1000 coins
  EXPECT_EQ(retrieveSettings("inventory_OLLY_ACCOUNTANT"), Value(true));
  EXPECT_EQ(retrieveSettings("sprite_OLLY"), Value("OLLY_ACCOUNTANT"));
  EXPECT_EQ(named("AccessoryButtonAccountantOlly"), nullptr) << "now worn: the using picture";
  EXPECT_NE(named("AccessoryButtonOlly"), nullptr) << "the base outfit now has its use button";

  // Cleared so that the counts below cover the switch alone; the purchase before it has its own
  // sound and save.
  g.trace.clear();
  ASSERT_TRUE(tap("AccessoryButtonOlly"));
  EXPECT_EQ(saved("sprite_OLLY"), Value("OLLY"));
  EXPECT_EQ(retrieveSettings("inventory_coin"), Value(500));
  EXPECT_EQ(g.count("sound tapsound"), 1);
  EXPECT_EQ(g.count("sound purchase"), 0);
  EXPECT_EQ(g.count("save"), 1);

  // Back to the bought one by its use button.
  ASSERT_TRUE(tap("AccessoryButtonAccountantOlly"));
  EXPECT_EQ(saved("sprite_OLLY"), Value("OLLY_ACCOUNTANT"));
  EXPECT_EQ(retrieveSettings("inventory_coin"), Value(500));
}

// Covers two things: which creatures a finished objective brings into the row, and how long a
// chosen creature is remembered. With no progress the row has no select buttons at all, not even
// for OLLY, who is shown as selected.
TEST_F(StoreMenu, CreatureRowListsCreaturesByProgressAndKeepsTheChoiceWithinAVisit) {
  open("storemenu");
  ASSERT_TRUE(tap("OfferButtonAccessoryMenu"));
  EXPECT_TRUE(hasImage("menus/olly_selected_btn.png"));
  for (const auto& c : glorp::screens::outfitCatalog())
    EXPECT_EQ(named("AccessorySelect" + c.lower + "Button"), nullptr) << c.id;

  struct Listing {
    const char* key;
    std::vector<std::string> listed;
  } listings[] = {
      {"world_1_2_A_objective", {"jozet"}},
      {"world_1_6_A_objective", {"flip"}},
      {"world_4_1_A_objective", {"frankus"}},
      {"world_4_4_A_objective", {"daze"}},
      {"world_5_1_A_objective", {"daze", "loon"}},
  };
  for (const Listing& l : listings) {
    SCOPED_TRACE(l.key);
    open("storemenu", [&] { storeSettings(l.key, true); });
    ASSERT_TRUE(tap("OfferButtonAccessoryMenu"));
    std::vector<std::string> listed;
    // Collected in catalogue order and compared as a whole, so a creature too many fails as surely
    // as one missing. The expected lists also rely on a fresh start per row: daze is listed
    // without the frankus of the row before.
    for (const auto& c : glorp::screens::outfitCatalog())
      if (named("AccessorySelect" + c.lower + "Button")) listed.push_back(c.lower);
    EXPECT_EQ(listed, l.listed);
  }

  // With TORK listed: choose it, leave to the main screen and come back.
  open("storemenu", [] { storeSettings("world_1_4_A_objective", true); });
  ASSERT_TRUE(tap("OfferButtonAccessoryMenu"));
  ASSERT_TRUE(tap("AccessorySelecttorkButton"));
  EXPECT_EQ(store()->creatureShown(), "TORK");
  EXPECT_TRUE(hasImage("menus/tork_selected_btn.png"));
  EXPECT_NE(named("AccessorySelectollyButton"), nullptr);
  EXPECT_NE(named("AccessoryButtonMinerTork"), nullptr);
  // Back works in steps: from the outfits to the store's main screen within the same scene, and
  // from there to the main menu. The choice survives the first step and is lost with the second.
  ASSERT_TRUE(tap("BackButton"));
  EXPECT_EQ(store()->shownScreen(), StoreMenuScene::Screen::Main);
  ASSERT_TRUE(tap("OfferButtonAccessoryMenu"));
  EXPECT_EQ(store()->creatureShown(), "TORK");
  ASSERT_TRUE(tap("BackButton"));
  ASSERT_TRUE(tap("BackButton"));
  EXPECT_EQ(g.engine->scenes().currentName(), "mainmenu");
  // Goes back by changing scenes, not with open(), so the same game keeps running and the reset to
  // OLLY comes from the new visit, not from a restart.
  g.engine->scenes().gotoScene("storemenu");
  g.runMs(100);
  ASSERT_TRUE(tap("OfferButtonAccessoryMenu"));
  EXPECT_EQ(store()->creatureShown(), "OLLY") << "a new visit starts with OLLY";
}

// The listed start times grow by 130 ms a row pair: 145, 275, 405. The tap runs about 50 ms, so at
// first nothing plays yet; after 500 ms more the first row plays while the second still waits, and
// after another 500 ms the six play together.
TEST_F(StoreMenu, PreviewsHoldTheirFirstFrameThenPlayInTurn) {
  open("storemenu");
  ASSERT_TRUE(tap("OfferButtonAccessoryMenu"));
  std::vector<platform::SpriteObject*> previews;
  for (auto* o : all(platform::ObjectKind::Sprite)) previews.push_back(static_cast<platform::SpriteObject*>(o));
  // Asserted, because the fixed indexes 0 and 5 below need six entries.
  ASSERT_EQ(previews.size(), 6u);
  EXPECT_EQ(previews[0]->name, "OLLY_STAND");
  EXPECT_EQ(previews[5]->name, "OLLY_HIPSTER_STAND");
  for (auto* p : previews) EXPECT_FALSE(p->isPlaying()) << p->name;
  g.runMs(500);  // rows 1 (145 ms), 3 (275 ms) and 5 (405 ms) have started
  EXPECT_TRUE(previews[0]->isPlaying());
  EXPECT_FALSE(previews[1]->isPlaying());
  g.runMs(500);
  for (auto* p : previews) EXPECT_TRUE(p->isPlaying()) << p->name;
}

TEST_F(StoreMenu, LeavingDisposesPreviewsAndRemovesTheStore) {
  open("storemenu");
  ASSERT_TRUE(tap("OfferButtonAccessoryMenu"));
  auto* first = static_cast<platform::SpriteObject*>(all(platform::ObjectKind::Sprite).at(0));
  // This shared copy keeps the sheet object alive after its sprite is gone, so that disposed() can
  // still be asked.
  std::shared_ptr<platform::ImageSheet> sheet = first->sheet();
  ASSERT_TRUE(tap("BackButton"));
  ASSERT_TRUE(tap("BackButton"));
  EXPECT_EQ(g.engine->scenes().currentName(), "mainmenu");
  EXPECT_TRUE(sheet->disposed());
  int live = 0;
  // Looks the store up by name, since the current scene is now the main menu. The walk visits the
  // view itself too, which stays and is therefore left out of the count.
  platform::forEachObject(scene("storemenu")->view(), [&](platform::DisplayObject& o) {
    if (&o != &scene("storemenu")->view() && !o.isRemoved()) ++live;
  });
  EXPECT_EQ(live, 0);
}

// The 100 coins pay for the magnets and leave nothing for the second pack, so both the purchase
// and the refusal pass through the muted store.
TEST_F(StoreMenu, SoundOffKeepsTheStoreSilent) {
  open("storemenu", [] {
    storeSettings("isSoundOn", false);
    storeSettings("inventory_coin", 100);
  });
  ASSERT_TRUE(tap("OfferButtonPowerupMenu"));
  ASSERT_TRUE(tap("OfferButtonMagnet3"));
  ASSERT_TRUE(tap("OfferButtonSmash3"));
  // rfind with position 0 tests for a prefix: no trace entry may begin with "sound ".
  for (auto& t : g.trace) EXPECT_NE(t.rfind("sound ", 0), 0u) << t;
}

TEST_F(StoreMenu, PageOnIpadAndBesideAWideWindow) {
  open("storemenu", {}, {.windowWidth = 1136, .windowHeight = 640});
  EXPECT_TRUE(hasImage("menus/store_page.png"));
  EXPECT_TRUE(hasImage("menus/store_page_left_border.png"));
  EXPECT_TRUE(hasImage("menus/store_page_right_border.png"));
  ASSERT_TRUE(tap("BackButton"));
  ASSERT_EQ(g.engine->scenes().currentName(), "mainmenu");
  bool border = false;
  // hasImage() would search the main menu here, so the store's own view is walked instead.
  platform::forEachObject(scene("storemenu")->view(), [&](platform::DisplayObject& o) {
    if (o.kind() == platform::ObjectKind::Image && !o.isRemoved() &&
        static_cast<platform::ImageObject&>(o).path == "menus/store_page_left_border.png")
      border = true;
  });
  EXPECT_FALSE(border) << "the borders leave with the store";

  open("storemenu", {}, {.model = "iPad"});
  EXPECT_TRUE(hasImage("menus/store_page_ipad.png"));
  EXPECT_FALSE(hasImage("menus/store_page_left_border.png"));
}

}  // namespace
