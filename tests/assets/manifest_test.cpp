// The manifest: expansion of patterns and page variants, sound names, and the
// sizes the screens place their pictures at.
#include "tools/assetgen/Manifest.h"

#include <gtest/gtest.h>

#include <string>

namespace glorp::assets {
namespace {

// Loads the real manifest once for the whole suite and lends it to the tests read-only through
// m(). The tests then check its expanded entries, its name lookup and its sound bank against fixed
// tables, so a change to the manifest that alters a listed name or size needs the matching row
// changed here. The ManifestParse tests further down do not use this fixture; they parse small
// texts of their own.
class ManifestTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    auto m = Manifest::load(GLORP_MANIFEST_PATH, &error);
    ASSERT_TRUE(m) << error;
    // A plain pointer, because the manifest has to outlive the single fixture objects, which are
    // made anew for each test. TearDownTestSuite deletes it.
    manifest_ = new Manifest(std::move(*m));
  }
  static void TearDownTestSuite() {
    delete manifest_;
    manifest_ = nullptr;
  }
  // Valid only between SetUpTestSuite and TearDownTestSuite, while manifest_ points to a loaded
  // manifest.
  static const Manifest& m() { return *manifest_; }
  static Manifest* manifest_;
};
Manifest* ManifestTest::manifest_ = nullptr;

TEST_F(ManifestTest, EveryEntryHasAKnownKindAndASize) {
  for (const auto& a : m().assets()) {
    SCOPED_TRACE(a.name);
    EXPECT_TRUE(a.kind == "image" || a.kind == "sheet" || a.kind == "sound" || a.kind == "music" || a.kind == "font");
    // Names are patterns such as "x/<c>_<n>" until they are expanded, so a "<" left in a name
    // means that a placeholder was not filled in.
    EXPECT_EQ(a.name.find('<'), std::string::npos) << "unexpanded placeholder";
    if (a.kind == "image" || a.kind == "sheet") {
      EXPECT_GT(a.width, 0);
      EXPECT_GT(a.height, 0);
    }
    if (a.kind == "sheet") {
      EXPECT_GT(a.frameCount, 1) << "a sheet animates";
      EXPECT_GT(a.frameWidth, 0);
      // The two playing times in use; SPEARMINT_DIE, for one, has the 500.
      EXPECT_TRUE(a.sequenceTime == 1000 || a.sequenceTime == 500);
    }
  }
}

TEST_F(ManifestTest, EveryOutfitHasItsFourSheets) {
  int outfits = 0;
  // The ids come from the raw set in the JSON document and not from the expanded assets, so an
  // outfit whose sheets are missing from the asset list is still asked for.
  for (const auto& o : m().document().find("sets")->find("outfit").value()) {
    std::string id = o.find("id")->get<std::string>();
    ++outfits;
    for (const char* pose : {"_ROLL", "_STAND", "_FLY", "_DRAG"}) {
      EXPECT_TRUE(m().contains("sprites/" + id + pose + ".xml")) << id << pose;
      EXPECT_TRUE(m().contains("sprites/" + id + pose + ".png")) << id << pose;
    }
  }
  // The exact number also keeps the loop from passing on a shortened or empty set. Adding an
  // outfit means raising it, along with the four sheets that the outfit needs.
  EXPECT_EQ(outfits, 42);
}

TEST_F(ManifestTest, NamesTheGameAsksFor) {
  struct Case {
    const char* name;
    bool present;
  };
  // The rows that must be absent matter as much as the others: they show that contains() is exact
  // about case, folder and file ending. A name without an ending also counts, as
  // "sprites/TORK_MINER_STAND" does.
  const Case cases[] = {
      {"sprites/TORK_MINER_STAND.xml", true},     // an outfit's sheet
      {"sprites/TORK_MINER_STAND", true},         // the asset name itself
      {"sprites/TORK_PIRATE_STAND.xml", false},   // no such outfit
      {"sprites/tork_miner_stand.xml", false},    // names keep their case
      {"menus/store_page_ipad.png", true},        // a page's iPad variant
      {"menus/store_page_left_border.png", true}, // and its borders
      {"levelbuttons/W5_right_border.png", true},
      {"levelbuttons/W6.png", false},
      {"levelbuttons/worldmap_3_ipad.png", true},
      {"levelbuttons/card0_4_left_border.png", true},
      {"resizeables/lantern_button_left_in.png", true},
      {"resizeables/lantern_button_sideways_in.png", false},
      {"menus/bio_stench.png", true},
      {"menus/downloads_tab_grey.png", true},
      {"buttons/powerup_redo_grey.png", true},
      {"sprites/powerup_avatar_slice.xml", true},
      {"sprites/WORLDMENU_W3.xml", false},        // world 3 has no map sprite
      {"audiofx/glorp_daze_land_3.ogg", true},
      {"audiofx/storycard_4.ogg", true},
      {"fonts/Coaster.ttf", true},
      {"levelobjects/W2L7.tmx", true},            // authored, copied from assets/
      {"levelobjects/sub/W2L7.tmx", false},
      {"menus/title.jpg", false},
  };
  for (const auto& c : cases) EXPECT_EQ(m().contains(c.name), c.present) << c.name;
}

TEST_F(ManifestTest, SizesWhereTheScreensPlaceThem) {
  struct Case {
    const char* name;
    int w, h;
  };
  // Sizes are width, then height, in pixels. Names stand without a file ending here, while the
  // parse test below finds an entry by "x/B_2.png"; find() takes both forms.
  const Case cases[] = {
      {"buttons/pause_btn", 110, 112},        {"buttons/powerup_menu_android", 812, 335},
      {"buttons/end_level_banner_fail", 900, 571}, {"menus/bio_olly", 960, 460},
      {"menus/bio_head_ipad", 960, 200},      {"menus/store_outfit_tab", 461, 127},
      {"menus/title_ipad", 960, 720},         {"menus/title_left_border", 88, 640},
      {"levelbuttons/W3_load", 352, 390},     {"levelbuttons/world_4_5_buy", 400, 534},
      {"achievements/achievement_popup", 360, 75}, {"menus/dark_blue_level_slot", 227, 309},
  };
  for (const auto& c : cases) {
    const AssetEntry* a = m().find(c.name);
    // Stops before the pointer is used; a wrong size, in contrast, lets the remaining rows run.
    ASSERT_NE(a, nullptr) << c.name;
    EXPECT_EQ(a->width, c.w) << c.name;
    EXPECT_EQ(a->height, c.h) << c.name;
  }
  const AssetEntry* die = m().find("sprites/SPEARMINT_DIE");
  ASSERT_NE(die, nullptr);
  EXPECT_EQ(die->sequenceTime, 500);  // loaded fast
}

TEST_F(ManifestTest, SoundNamesOfTheBank) {
  struct Case {
    const char* name;
    const char* file;  // nullptr: not a sound we ship
  };
  // The lookup ignores case and may lead to a file with another name: "Coin" gives
  // audiofx/get_treat.ogg and "tapsound_up" gives audiofx/tapsound.ogg. A name with no sound
  // behind it gives an empty result, and so does one that tries to climb out of the sound folder,
  // such as "../menus/title".
  const Case cases[] = {
      {"coin", "audiofx/get_treat.ogg"},          {"Coin", "audiofx/get_treat.ogg"},
      {"tapsound_up", "audiofx/tapsound.ogg"},    {"level_boos", "audiofx/level_finish_boo.ogg"},
      {"glorp_die_by_enemy", "audiofx/glorp_generic_die.ogg"},
      {"GLORP_OLLY_TOUCH_ALT", "audiofx/glorp_olly_touch_alt.ogg"},
      {"glorp_hit_4", "audiofx/glorp_hit_4.ogg"}, {"glorp_hit_5", nullptr},
      {"ambience_candy_factory", "audiofx/ambience_candy_factory.ogg"},
      {"hit_crate", "audiofx/hit_crate.ogg"},     {"no_such_sound", nullptr},
      {"../menus/title", nullptr},
  };
  for (const auto& c : cases) {
    auto file = m().soundFile(c.name);
    if (c.file) {
      // The result must hold a value before the next line dereferences it.
      ASSERT_TRUE(file) << c.name;
      EXPECT_EQ(*file, c.file);
    } else {
      EXPECT_FALSE(file) << c.name;
    }
  }
}

// Each text breaks a single rule, and parse must return nothing and explain why through its error
// argument.
TEST(ManifestParse, RefusesBrokenManifests) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"not json", "not a JSON object"},
      {"{\"sets\": {}}", "no assets list"},
      {"{\"assets\": [{\"kind\": \"image\"}]}", "without a name"},
      {"{\"assets\": [{\"name\": \"menus/<nope>\", \"kind\": \"image\"}]}", "unknown set <nope>"},
      {"{\"assets\": [{\"name\": \"a\", \"size\": [1, 1]}, {\"name\": \"a\", \"size\": [1, 1]}]}", "listed twice"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Manifest::parse(c.text, &error)) << c.text;
    // Only a part of the message is compared, so its wording around that part may change.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(ManifestParse, ExpandsEveryCombinationAndFields) {
  // Two sets of two members give 2 x 2 = 4 assets: x/A_1, x/A_2, x/B_1 and x/B_2.
  auto m = Manifest::parse(R"({
    "sets": {"c": [{"id": "A", "col": "#FF0000"}, {"id": "B", "col": "#00FF00"}], "n": [{"id": "1"}, {"id": "2"}]},
    "assets": [{"name": "x/<c>_<n>", "kind": "image", "size": [4, 4], "color": "<c.col>", "label": "<c>-<n>-<q>"}]})");
  ASSERT_TRUE(m);
  ASSERT_EQ(m->assets().size(), 4u);
  const AssetEntry* b2 = m->find("x/B_2.png");
  ASSERT_NE(b2, nullptr);
  // The entry remembers the unexpanded name that it came from.
  EXPECT_EQ(b2->pattern, "x/<c>_<n>");
  // A placeholder with a field reads the member chosen for the name: in x/B_2 the set c stands at
  // B, so <c.col> becomes B's #00FF00.
  EXPECT_EQ(b2->desc.find("color")->get<std::string>(), "#00FF00");
  // An unknown set is an error in a name, as the case with <nope> above shows, but in other fields
  // the text is left as written.
  EXPECT_EQ(b2->desc.find("label")->get<std::string>(), "B-2-<q>");  // unknown placeholders stay
}

// A star matches any run of characters without a "/", the empty run included, which is why "*"
// matches "".
TEST(GlobMatch, StarStopsAtFolders) {
  EXPECT_TRUE(globMatch("levelobjects/*.tmx", "levelobjects/W1L1.tmx"));
  EXPECT_FALSE(globMatch("levelobjects/*.tmx", "levelobjects/a/W1L1.tmx"));
  EXPECT_FALSE(globMatch("levelobjects/*.tmx", "levelobjects/W1L1.tsx"));
  EXPECT_TRUE(globMatch("*", ""));
}

}  // namespace
}  // namespace glorp::assets
