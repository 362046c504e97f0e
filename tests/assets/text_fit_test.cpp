// Every fixed text of the game, drawn in its font and size, fits the box its
// screen gives it: it wraps only where the screen lets it, no word runs past
// the box's width and the lines stay inside its height. Counts and balances
// are single lines checked with the largest values the game keeps. The
// pictures' own words (button labels, page titles, the story) must fit their
// places at the size the art asks for, without being squeezed.
#include "app/Achievements.h"
#include "app/CommaFormat.h"
#include "community/rating/RateMenuScene.h"
#include "level/errors/LevelErrors.h"
#include "platform/codec/Value.h"
#include "platform/display/Display.h"
#include "platform/render/Renderer.h"
#include "screens/StoreMenuCatalog.h"
#include "tools/assetgen/Art.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Manifest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace glorp {
namespace {

using platform::TextObject;

std::string resourceRoot() {
  const char* env = std::getenv("GLORP_ASSETS");
  return env && *env ? env : GLORP_ASSET_DIR;
}

// The button font stands for both of its faces: "Distro", and "DISTROB" on "Android".
constexpr const char* kButtonFont = "<button>";

struct TextBox {
  std::string where;  // the screen and element, for the failure message
  std::string text;
  std::string font;
  double size = 32;
  double width = 0, height = 0;
  bool wraps = true;  // drawn with the box width as its wrapping width
};

struct Layout {
  double widest = 0;  // widest line (one line) or widest word (wrapping)
  int lines = 0;
  double lineSkip = 0;
};

double measuredWidth(const std::string& text, const std::string& font, double size) {
  return platform::measureText(*TextObject::create(text, font, size)).width;
}

Layout layOut(const TextBox& b, const std::string& font) {
  const double one = platform::measureText(*TextObject::create("Ag", font, b.size)).height;
  const double two = platform::measureText(*TextObject::create("Ag\nAg", font, b.size)).height;
  Layout l;
  l.lineSkip = two - one;
  auto t = TextObject::create(b.text, font, b.size, b.wraps ? b.width : 0);
  const double h = platform::measureText(*t).height;
  l.lines = 1 + static_cast<int>(std::lround((h - one) / std::max(1.0, l.lineSkip)));
  std::istringstream parts(b.text);
  std::string piece;
  if (b.wraps) {
    while (parts >> piece) l.widest = std::max(l.widest, measuredWidth(piece, font, b.size));
  } else {
    while (std::getline(parts, piece)) l.widest = std::max(l.widest, measuredWidth(piece, font, b.size));
  }
  return l;
}

// Empty when the text fits; otherwise what runs out.
std::string misfit(const TextBox& b, const std::string& font) {
  Layout l = layOut(b, font);
  std::ostringstream why;
  if (l.widest > b.width) why << "a line or word is " << l.widest << " wide in a box of " << b.width << "; ";
  double needed = (l.lines - 1) * l.lineSkip + b.size;
  if (needed > b.height) why << l.lines << " lines need " << needed << " of the box's " << b.height << "; ";
  return why.str();
}

void expectAllFit(const std::vector<TextBox>& boxes) {
  for (const TextBox& b : boxes) {
    std::vector<std::string> fonts = {b.font};
    if (b.font == kButtonFont) fonts = {"Distro", "DISTROB"};
    for (const std::string& font : fonts) {
      std::string why = misfit(b, font);
      EXPECT_TRUE(why.empty()) << b.where << ": \"" << b.text << "\" in " << font << " " << b.size << ": " << why;
    }
  }
}

class TextFit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { platform::installTextMeasurer(resourceRoot()); }
  static void TearDownTestSuite() { platform::setTextMeasurer(nullptr); }
};

std::string money(long long n) { return commaFormat(platform::Value(n)); }

TEST_F(TextFit, MenuTexts) {
  std::vector<TextBox> boxes = {
      {"options reset question", "This will erase all data\nexcept anything you've\npurchased.  Are you sure?",
       "Coaster", 32, 535, 180},
      // The question is left-aligned and the NO button stands at x 500: its
      // lines must end before it (the box starts at x 140).
      {"options reset question, left of NO", "This will erase all data\nexcept anything you've\npurchased.  Are you sure?",
       "Coaster", 32, 500 - 140, 180},
      {"inter-level card", "Loading...", "Coaster", 70, 403, 240},
      {"community level card", "Loading...", "Coaster", 70, 403, 240},
      {"level-error screen", "Tap to continue.", "Coaster", 32, 660, 40},
      {"login dialog", "Email", "Coaster", 32, 130, 40},
      {"login dialog", "Password", "Coaster", 32, 130, 40},
  };
  for (int n = 1; n <= 9; ++n) {
    boxes.push_back({"level select number", std::to_string(n), "Coaster", 32, 87, 87});
    boxes.push_back({"inter-level number", std::to_string(n), "Coaster", 100, 203, 240});
  }
  for (const auto& pack : screens::powerupCatalog()) {
    boxes.push_back({"store powerup label", "3 x " + pack.label, kButtonFont, 45, 450, 62});
    boxes.push_back({"store powerup price", money(pack.price), kButtonFont, 40, 130, 52});
  }
  for (long long price : screens::kOutfitPrices)
    if (price > 0) boxes.push_back({"store outfit price", money(price), kButtonFont, 24, 100, 42});
  for (long long price : {2000LL, 10000LL, 12000LL}) {
    boxes.push_back({"store world price", money(price), kButtonFont, 32, 203, 83});
    boxes.push_back({"world map unlock price", money(price), kButtonFont, 30, 303, 83});
  }
  expectAllFit(boxes);
}

TEST_F(TextFit, AchievementTexts) {
  std::vector<TextBox> boxes;
  for (const auto& name : getAchievementNames()) {
    boxes.push_back({"achievements screen name", name, "Coaster", 32, 292, 60});
    boxes.push_back({"achievement pop-up", name, "Coaster", 34, 278, 49});
  }
  for (const auto& description : getAchievementDescriptions())
    boxes.push_back({"achievements screen description", description, kButtonFont, 32, 512, 60});
  expectAllFit(boxes);
}

TEST_F(TextFit, LevelTexts) {
  std::vector<TextBox> boxes = {
      {"shop message", "You do not have enough coins", "Coaster", 26, 795, 30},
      {"shop pack label", "x3", kButtonFont, 26, 100, 42},
      {"hud score", "Score " + money(99999999), "Coaster", 24, 713, 42},
      {"hud best score", "Best " + money(99999999), "Coaster", 24, 713, 32},
  };
  for (const char* price : {"100", "300", "1,000"}) boxes.push_back({"shop price", price, kButtonFont, 18, 200, 42});
  for (const auto& type : level::catalogueTypes()) {
    boxes.push_back({"level-error message " + type,
                     level::levelErrorMessage(type, platform::Value("a_long_parameter_value"), platform::Value(12345)),
                     "Coaster", 32, 660, 390});
  }
  expectAllFit(boxes);
}

TEST_F(TextFit, CountsAndBalancesStayOnOneLine) {
  const std::string count = std::to_string(9999), balance = money(99999999);
  expectAllFit({
      {"store balance", balance, kButtonFont, 34, 200, 42, false},
      // The 30-wide box holds three digits; a count runs on over its 109-wide
      // icon, on one line: the box taken here is the icon's width from the count.
      {"store powerup count (box widened to its icon)", count, kButtonFont, 18, 20 + 109 - 30, 20, false},
      {"world map balance", balance, kButtonFont, 34, 303, 83, false},
      {"shop balance", balance, kButtonFont, 34, 300, 42, false},
      {"shop count", count, kButtonFont, 18, 100, 42, false},
      {"end screen coin balance", balance, kButtonFont, 40, 290, 50, false},
      {"end screen points", balance, kButtonFont, 40, 440, 45, false},
      {"community plays", "Plays: " + money(9999), "Coaster", 24, 210, 40, false},
      {"points popped from a break", "+" + count, "Coaster", 32, 102, 40, false},
  });
}

TEST_F(TextFit, CommunityTexts) {
  expectAllFit({
      {"community status", "Loading...", "Coaster", 32, 870, 40},
      {"community status", "Could not connect", "Coaster", 32, 870, 40},
      {"community plays", "Plays: ?", "Coaster", 24, 210, 40},
  });
}

// Named exception: the rating screen asks for 96-point texts in a box 200
// wide, which no font holds (words break mid-word, lines run off the page).
// That screen keeps its texts, place and font but fits its own size in a box
// as wide as the page; the literal sizes are kept here to show why.
TEST_F(TextFit, NamedExceptionsStillDoNotFit) {
  const std::vector<TextBox> exceptions = {
      {"rating screen", "Please rate\nA Level\nfrom 1 (worst) to 5 (best):", "Coaster", 96, 200, 720},
      {"rating screen", "Could not connect", "Coaster", 96, 200, 720},
  };
  for (const TextBox& b : exceptions)
    EXPECT_FALSE(misfit(b, b.font).empty()) << b.where << ": \"" << b.text << "\" fits now; drop the exception";
}

TEST_F(TextFit, RatingScreenFitsItsOwnSize) {
  const std::string question = "\nfrom 1 (worst) to 5 (best):";
  struct Case {
    std::string text;
    double height;  // above the stars while they stand, the page once they are gone
  };
  const std::vector<Case> cases = {
      {"Please rate\nCrate Tower" + question, community::kRatingStarTop},
      {"Please rate\nTom''s Tower" + question, community::kRatingStarTop},
      {"Please rate\n" + question, community::kRatingStarTop},
      {"Please rate\nThe Long Walk Over The Windy Hills And Down Into The Caves Of Nine Crates" + question,
       community::kRatingStarTop},
      {"Please rate\nSupercalifragilisticexpialidociousness" + question, community::kRatingStarTop},
      {"Saving...", community::kRatingPageHeight},
      {"Saved!", community::kRatingPageHeight},
      {"Could not connect", community::kRatingPageHeight},
  };
  for (const Case& c : cases) {
    const double size = community::fittedRatingTextSize(c.text, c.height);
    expectAllFit({{"rating screen", c.text, community::kRatingFont, size, community::kRatingTextWidth, c.height}});
  }
  // A short text keeps the asked size.
  EXPECT_EQ(community::fittedRatingTextSize("Saved!", community::kRatingPageHeight), community::kRatingTextLargest);
}

TEST_F(TextFit, PictureWordsKeepTheirSize) {
  std::string error;
  auto manifest = assets::Manifest::load(GLORP_MANIFEST_PATH, &error);
  ASSERT_TRUE(manifest) << error;
  auto fontFile = [&](const std::string& name) {
    const assets::AssetEntry* a = manifest->find(name);
    if (!a) return std::string();
    auto sources = a->desc.find("source");
    if (sources == a->desc.end() || !sources->is_array()) return std::string();
    for (const auto& s : *sources)
      if (s.is_string() && std::filesystem::exists(s.get<std::string>())) return s.get<std::string>();
    return std::string();
  };
  assets::setPainterFonts(fontFile("fonts/Distro"), fontFile("fonts/DISTROB"));
  struct ClosesFonts {
    ~ClosesFonts() { assets::closePainterFonts(); }
  } closesFonts;
  bool sawButtonLabel = false;
  for (const auto& a : manifest->assets()) {
    if (a.kind != "image") continue;
    bool words = false;
    for (const char* key : {"label", "title", "subtitle", "caption"})
      words = words || !assets::descText(a.desc, key).empty();
    if (!words) continue;
    sawButtonLabel = sawButtonLabel || a.name == "menus/buy_btn";
    assets::Canvas canvas(a.width, a.height);
    assets::drawImage(canvas, a.desc, a.width, a.height);
    for (const auto& t : canvas.paintedTexts())
      EXPECT_EQ(t.usedSize, t.askedSize) << a.name << ": \"" << t.text << "\" squeezed from " << t.askedSize
                                         << " to " << t.usedSize << " px to fit " << t.box[2] << " x " << t.box[3];
  }
  EXPECT_TRUE(sawButtonLabel) << "the button labels were not checked";
}

}  // namespace
}  // namespace glorp
