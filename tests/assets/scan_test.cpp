// The names that game code and built-in levels ask for must be in the manifest.
#include "tests/assets/AssetScan.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace glorp::assets {
namespace {

// Gives the scanner tests the real manifest, loaded afresh for each test. Two tests feed
// hand-written text to scanSource and scanLevel and compare the complete list of findings, so a
// false alarm fails them just as a missed name does. The last test runs scanProject over the
// game's own tree and expects no findings. Since the samples lean on real entries such as "Coin"
// and crate, removing one of those from the manifest changes the expected lists.
class AssetScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    auto m = Manifest::load(GLORP_MANIFEST_PATH, &error);
    ASSERT_TRUE(m) << error;
    manifest_.emplace(std::move(*m));
  }
  // Keeps the order of the findings and drops where, so that a test can compare against a plain
  // list of names.
  static std::vector<std::string> names(const std::vector<Finding>& f) {
    std::vector<std::string> out;
    for (const auto& x : f) out.push_back(x.name);
    return out;
  }
  std::optional<Manifest> manifest_;
};

TEST_F(AssetScanTest, SourceLiteralsAndSoundNames) {
  // This text is scanned, not compiled, so the calls need no declarations. It mixes known names,
  // typos and names put together at run time.
  const std::string code = R"cpp(
    image("menus/title.png");                 // known
    image("menus/titel.png");                 // a typo
    path = "sprites/" + name + ".xml";        // built at run time: not checked
    auto s = getSound("Coin");                // a bank name, any case
    loadSound("glorp_" + lower + "_touch");   // built at run time
    loadSound("glorp_olly_lnd_1");            // a typo
    switchMusic("music_theme");
    loadSprite(scene, "coin", "gold_coin", "");
    loadSprite(scene, key, "GOLD_COIN", "fast");  // names keep their case
    loadSprite(scene, "player_roll_back", outfit + "_ROLL", "backward");  // the key is no file
    loadStoreSprite("OLLY_HIPSTER_STAND");
    font("fonts/Coaster.ttf");
    sound("audiofx/get_treat.ogg");
  )cpp";
  auto found = names(scanSource(code, "x.cpp", *manifest_));
  // Three names are left. A sound is reported under its bank name with "sound " in front, having
  // no file to point to, while a sprite name gets its folder: "GOLD_COIN" becomes
  // sprites/GOLD_COIN. The lower-case "gold_coin" is known and "Coin" passes as a sound, because
  // sprite names keep their case and sound names do not.
  EXPECT_EQ(found, (std::vector<std::string>{"menus/titel.png", "sound glorp_olly_lnd_1", "sprites/GOLD_COIN"}));
}

TEST_F(AssetScanTest, LevelFileNames) {
  // The XML declaration follows the opening delimiter directly, as XML allows nothing before it,
  // not even a line break.
  const std::string tmx = R"xml(<?xml version="1.0"?>
<map version="1.0" orientation="orthogonal" width="30" height="20" tilewidth="64" tileheight="64">
  <properties>
    <property name="cakeSprite" value="cake_pink"/>
    <property name="tutorialModal" value="tut_tork"/>
  </properties>
  <tileset firstgid="1" name="ground" tilewidth="64" tileheight="64">
    <image source="tiles_grassy_fields.png" width="512" height="256"/>
  </tileset>
  <tileset firstgid="33" source="shared.tsx"/>
  <tileset firstgid="65" name="missing" tilewidth="64" tileheight="64">
    <image source="tiles_moon.png" width="512" height="256"/>
  </tileset>
  <objectgroup name="Physics">
    <object type="Block" x="10" y="20" width="64" height="64">
      <properties>
        <property name="spriteFile" value="crate"/>
        <property name="damagedSpriteFile" value="crate_damaged"/>
        <property name="popSpriteFile" value="&quot;crate_smashed&quot;"/>
        <property name="hitSound" value="HIT_CRATE"/>
        <property name="breakSound" value="crunchy"/>
      </properties>
    </object>
    <object name="Sprite" x="5" y="6" width="50" height="50">
      <properties><property name="spriteFile" value="puff"/></properties>
    </object>
    <object type="Sprite" x="7" y="8" width="50" height="50">
      <properties><property name="spriteFile" value="crate"/></properties>
    </object>
    <object type="Button" x="1" y="2" width="64" height="32">
      <properties>
        <property name="spriteSet" value="fan_button"/>
        <property name="facing" value="Left"/>
      </properties>
    </object>
    <object type="Button" x="3" y="4" width="32" height="64">
      <properties>
        <property name="spriteSet" value="gold_button"/>
        <property name="facing" value="right"/>
      </properties>
    </object>
    <object type="ForceZone" x="0" y="0" width="9" height="9">
      <properties><property name="enterSound" value="seed:1:3"/></properties>
    </object>
  </objectgroup>
</map>)xml";
  // The folder depends on who asks: a tile-set picture is looked up in levelobjects, a block's
  // picture in resizeables, and the spriteFile of an object of type Sprite in sprites, with .xml
  // added. Quotes around a value are dropped, so "crate_smashed" in quotes is checked as
  // resizeables/crate_smashed.png. A button needs two pictures, so gold_button facing right is
  // reported twice, as _right_out and _right_in. HIT_CRATE is not reported, because the bank
  // ignores case.
  auto found = names(scanLevel(tmx, "W9L9.tmx", *manifest_));
  // The Sprite's spriteFile names a frame file, not a picture; a Button with a
  // capitalised facing faces up; seeded values are not names.
  EXPECT_EQ(found, (std::vector<std::string>{"levelobjects/tiles_moon.png", "resizeables/crate_smashed.png",
                                             "sound crunchy", "sprites/crate.xml",
                                             "resizeables/gold_button_right_out.png",
                                             "resizeables/gold_button_right_in.png"}));
}

// Reads the sources from GLORP_SOURCE_DIR when it runs, so the source tree must be present on the
// machine that runs the test.
TEST_F(AssetScanTest, GameCodeAndBuiltInLevelsNameOnlyKnownAssets) {
  const std::string root = GLORP_SOURCE_DIR;
  // Code in a top-level folder that is not listed here goes unchecked; a new folder that names
  // assets has to be added.
  auto found = scanProject(root, {"app", "level", "screens", "community", "tilemap"}, root + "/assets/levelobjects",
                           *manifest_);
  // ADD_FAILURE does not end the test, so one run lists all the missing names together with the
  // files that ask for them.
  for (const auto& f : found) ADD_FAILURE() << f.where << " asks for " << f.name << ", which the manifest lacks";
}

}  // namespace
}  // namespace glorp::assets
