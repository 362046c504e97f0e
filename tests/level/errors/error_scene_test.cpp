/*
 * Opens the level-error screen in a headless engine and checks its message, its layout and where a
 * tap leads. Each test sets the error flags first, because the screen takes them over when it
 * opens and clears them; currentWorld stays set and decides both whose fault the message names and
 * which menu comes next. ErrorScreen owns the engine, services and documents folder, and its open,
 * tap and settle run the frames that carry each step out.
 */
#include "level/errors/LevelErrorScene.h"

#include "app/Flags.h"
#include "app/GameServices.h"
#include "level/errors/LevelErrors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using glorp::level::LevelErrorScene;
using namespace platform;

namespace {

// An empty scene, enough for the two menus: the tests look only at which one is reached.
struct Blank : Scene {};

// A headless engine with the game's services (whose flags getFlag and
// setFlag reach), the level-error screen as the game registers it, and the
// two scenes it leads to.
struct ErrorScreen {
  std::filesystem::path docs;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<glorp::GameServices> services;

  explicit ErrorScreen(int windowWidth = 960, int windowHeight = 640, std::string model = "Desktop") {
    char tmpl[] = "/tmp/glorp-level-error-XXXXXX";
    if (char* d = mkdtemp(tmpl)) docs = d;
    EngineOptions opts;
    opts.windowWidth = windowWidth;
    opts.windowHeight = windowHeight;
    opts.documentsDir = docs;
    if (const char* assets = std::getenv("GLORP_ASSETS")) opts.resourceRoot = assets;
    engine = std::make_unique<Engine>(opts);
    // The model is set before the screen opens, since the page's size depends on it.
    engine->system().info().model = std::move(model);
    services = std::make_unique<glorp::GameServices>(*engine);
    glorp::level::registerLevelErrorScene(*engine, *services);
    for (const char* name : {"levelmenu", "communitymenu"})
      engine->scenes().registerScene(name, [] { return std::make_unique<Blank>(); });
  }
  // The scenes go first, while the services they were registered with still exist, then the
  // services, then the engine they were built on. The folder is deleted once nothing uses it.
  ~ErrorScreen() {
    engine->scenes().removeAll();
    services.reset();
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(docs, ec);
  }
  // The destructor deletes the folder, so there may be only one owner of it.
  ErrorScreen(const ErrorScreen&) = delete;
  ErrorScreen& operator=(const ErrorScreen&) = delete;

  // The frame run after the request lets the scene change take effect. The answer is null when
  // another scene is current, so callers check it first.
  LevelErrorScene* open() {
    engine->scenes().gotoScene("levelError");
    engine->runtime().runFrame();
    return dynamic_cast<LevelErrorScene*>(engine->scenes().current());
  }
  // Both phases carry touch id 1, so they make one tap, and the frame afterwards lets the scene
  // respond.
  void tap(double x, double y) {
    engine->touchAtContent(TouchPhase::Began, 1, x, y);
    engine->touchAtContent(TouchPhase::Ended, 1, x, y);
    engine->runtime().runFrame();
  }
  // Lets a cross-fade finish and answers where the screen went.
  std::string settle() {
    engine->runtime().advanceWithFrames(1000);
    return engine->scenes().currentName();
  }
};

// The text objects of a scene's view.
std::vector<TextObject*> texts(Scene& s) {
  std::vector<TextObject*> out;
  forEachObject(s.view(), [&](DisplayObject& o) {
    // The kind check is what makes the static_cast valid.
    if (o.kind() == ObjectKind::Text) out.push_back(static_cast<TextObject*>(&o));
  });
  return out;
}

// Compares the bounds in content coordinates, so the result does not depend on an object's anchor
// or its parent group.
void expectTopLeft(const DisplayObject& o, double x, double y) {
  Bounds b = o.contentBounds();
  EXPECT_NEAR(b.xMin, x, 1e-9);
  EXPECT_NEAR(b.yMin, y, 1e-9);
}

}  // namespace

TEST(LevelErrorScreen, ShowsTheReportedMessageAndClearsTheFlags) {
  ErrorScreen s;
  glorp::setFlag("level_error_type", Value("PolygonPoint_needs_numeric_pointNumber"));
  glorp::setFlag("level_error_param_a", Value("64:96"));
  glorp::setFlag("level_error_param_b", Value("two"));
  glorp::setFlag("currentWorld", Value(2));
  LevelErrorScene* scene = s.open();
  ASSERT_NE(scene, nullptr);

  // The values live on in the scene after their flags are cleared, so a later visit without a
  // report cannot show this one's error.
  EXPECT_TRUE(glorp::getFlag("level_error_type").is_null());
  EXPECT_TRUE(glorp::getFlag("level_error_param_a").is_null());
  EXPECT_TRUE(glorp::getFlag("level_error_param_b").is_null());
  // Kept, because the tap that leaves the page needs it to choose the menu.
  EXPECT_EQ(glorp::getFlag("currentWorld"), Value(2));
  EXPECT_EQ(scene->errorParamA(), Value("64:96"));
  EXPECT_EQ(scene->errorParamB(), Value("two"));
  EXPECT_EQ(scene->errorType(), "PolygonPoint_needs_numeric_pointNumber");

  auto all = texts(*scene);
  // The walk meets the message before the continue line, and the indexes below rely on that order.
  ASSERT_EQ(all.size(), 2u);
  TextObject* message = all[0];
  TextObject* cont = all[1];
  EXPECT_EQ(message->text(),
            "You have a PolygonPoint at 64:96 with a pointNumber property of \"two\".  This mustbe a number.");
  EXPECT_EQ(cont->text(), "Tap to continue.");
  for (TextObject* t : all) {
    EXPECT_EQ(t->font, "Coaster");
    EXPECT_EQ(t->size, 32);
    EXPECT_EQ(t->color, (Color{0, 0, 0, 1}));
    // With the left edge at 150, a wrap width of 660 ends at 810 and leaves the same 150 on the
    // right of the 960 page.
    EXPECT_EQ(t->wrapWidth, 660);
  }
  expectTopLeft(*message, 150, 100);
  expectTopLeft(*cont, 150, 500);

  auto page = scene->pageBackground();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->style.fill, (Color{1, 1, 1, 1}));
  expectTopLeft(*page.get(), 0, 0);
  EXPECT_DOUBLE_EQ(page->width, 960);
  EXPECT_DOUBLE_EQ(page->height, 640);
}

// currentWorld is not set here, and the catalogue's wording, which addresses the level's author,
// is expected.
TEST(LevelErrorScreen, MissingLevelFileShowsItsOwnMessageWithTheFileName) {
  ErrorScreen s;
  glorp::setFlag("level_error_type", Value(glorp::level::kBadLevelFile));
  glorp::setFlag("level_error_param_a", Value("com.glorp.toss.W0L77.tmx"));
  LevelErrorScene* scene = s.open();
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(scene->pageText());
  EXPECT_EQ(scene->pageText()->text(),
            "Could not load the level file \"com.glorp.toss.W0L77.tmx\".  It is missing, cannot be read, or is not a "
            "map saved by the map editor.  If you are this level's author, save it again as a finite map in TMX "
            "format.");
}

// A built-in level's author is the game: its missing files are the game's
// own files damaged, not an author's mistake. Community levels keep the
// catalogue's words.
TEST(LevelErrorScreen, BuiltInLevelsBlameTheGamesDamagedFiles) {
  // The last field is the file name the message must quote. It comes from parameter a in the first
  // two cases, but from b for the block, whose a is its position.
  struct Case {
    const char* name;
    int world;
    const char* type;
    Value a, b;
    const char* text;
  };
  // The opening of the message up to the quoted name; the comparison below adds the name and the
  // ending.
  const char* damaged = "This level could not be loaded because one of the game's own files (\"";
  const Case cases[] = {
      {"missing built-in level file", 1, glorp::level::kBadLevelFile, Value("levelobjects/W1L6.tmx"), Value(),
       "levelobjects/W1L6.tmx"},
      {"missing sprite set", 5, "bad_spriteFile", Value("laser_beam"), Value(), "laser_beam"},
      {"a block's missing sprite file", 3, "Block_bad_spriteFile", Value("300x200"), Value("stone_block_missing"),
       "stone_block_missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new screen for each case, so no flags or scene carry over from the one before.
    ErrorScreen s;
    glorp::setFlag("currentWorld", Value(c.world));
    glorp::setFlag("level_error_type", Value(c.type));
    glorp::setFlag("level_error_param_a", c.a);
    glorp::setFlag("level_error_param_b", c.b);
    LevelErrorScene* scene = s.open();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->pageText());
    EXPECT_EQ(scene->pageText()->text(), std::string(damaged) + c.text +
                                             "\") is missing or damaged.  Please reinstall or rebuild the game to "
                                             "repair it.");
  }
  // The same report from a community level keeps the catalogue's message.
  EXPECT_EQ(glorp::level::levelErrorMessageInWorld(0, "bad_spriteFile", Value("laser_beam"), Value()),
            glorp::level::levelErrorMessage("bad_spriteFile", Value("laser_beam"), Value()));
  // This type starts with the name of a file error but is not one, so a match on the beginning of
  // the name would be wrong.
  EXPECT_FALSE(glorp::level::blamesTheGamesFiles(3, "bad_spriteFile_location"));
  EXPECT_FALSE(glorp::level::blamesTheGamesFiles(3, "Cord_needs_numeric_fuseTimer"));
}

// The page must open whatever the flags hold, since it is where a failed level ends up.
TEST(LevelErrorScreen, NoReportAndOddValuesStillMakeAPage) {
  ErrorScreen s;
  LevelErrorScene* scene = s.open();
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(scene->pageText());
  // With no type reported, the sentence ends right after its space, and the part about parameters
  // is left out.
  EXPECT_EQ(scene->pageText()->text(), "Could not load level due to unknown error type ");

  // A type and parameters that are no texts: shown as JSON.
  glorp::setFlag("level_error_type", Value::array({1}));
  glorp::setFlag("level_error_param_a", Value::object({{"x", 1}}));
  glorp::setFlag("level_error_param_b", Value(true));
  // Leaves the first page and lets the fade finish, so the next open builds a new page that reads
  // the new flags.
  s.tap(480, 320);
  s.settle();
  scene = s.open();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->pageText()->text(),
            "Could not load level due to unknown error type [1] with parameters \"{\"x\":1}\" and \"true\".");
}

TEST(LevelErrorScreen, PageCoversTheLetterboxedWidth) {
  // A 2:1 window: bars of 160 content units on either side.
  ErrorScreen s(1280, 640);
  // The content is 960 wide and the window 1280 at the same height, so (1280 - 960) / 2 = 160
  // units lie on either side and the screen starts at -160.
  ASSERT_DOUBLE_EQ(s.engine->stage().screenOriginX(), -160);
  LevelErrorScene* scene = s.open();
  ASSERT_NE(scene, nullptr);
  auto page = scene->pageBackground();
  ASSERT_TRUE(page);
  expectTopLeft(*page.get(), -160, 0);
  EXPECT_DOUBLE_EQ(page->width, 1280);
  EXPECT_DOUBLE_EQ(page->height, 640);
}

// The window is 720 high against a content height of 640, so the page has to start at the stage's
// own vertical origin to cover it.
TEST(LevelErrorScreen, IpadPageIs960By720AtTheScreenOrigin) {
  for (const char* model : {"iPad", "iPad Simulator"}) {
    SCOPED_TRACE(model);
    ErrorScreen s(960, 720, model);
    LevelErrorScene* scene = s.open();
    ASSERT_NE(scene, nullptr);
    auto page = scene->pageBackground();
    ASSERT_TRUE(page);
    expectTopLeft(*page.get(), 0, s.engine->stage().screenOriginY());
    EXPECT_DOUBLE_EQ(page->width, 960);
    EXPECT_DOUBLE_EQ(page->height, 720);
  }
}

// World 0 leads to the community menu; worlds 1 and 3, and no world at all, lead to the level
// menu. The points show that the whole page takes the tap, not only its texts.
TEST(LevelErrorScreen, ATapGoesBackToWhereTheLevelCameFrom) {
  struct Case {
    Value world;
    double x, y;  // on the page, the message, or "Tap to continue."
    const char* scene;
  };
  const Case cases[] = {
      {Value(3), 50, 600, "levelmenu"},
      {Value(1), 200, 120, "levelmenu"},
      {Value(0), 200, 515, "communitymenu"},
      {Value(0), 900, 20, "communitymenu"},
      {Value(), 480, 320, "levelmenu"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.world.dump() + " -> " + c.scene);
    ErrorScreen s;
    glorp::setFlag("currentWorld", c.world);
    glorp::setFlag("level_error_type", Value("no_physics_layer"));
    ASSERT_NE(s.open(), nullptr);
    std::vector<std::string> asked;
    // Installed once the page is open, so the request that opened it is not recorded.
    s.engine->scenes().onRequest = [&](const std::string& name, const std::string& effect) {
      asked.push_back(name + " " + effect);
    };
    s.tap(c.x, c.y);
    // A second tap while the page fades out asks for nothing more.
    s.engine->runtime().runFrame();
    s.tap(c.x, c.y);
    // Exactly one entry, although two taps were made: the first already claimed the exit.
    EXPECT_EQ(asked, (std::vector<std::string>{std::string(c.scene) + " crossFade"}));
    EXPECT_EQ(s.settle(), c.scene);
  }
}

TEST(LevelErrorScreen, LeavingRemovesThePage) {
  ErrorScreen s;
  LevelErrorScene* scene = s.open();
  ASSERT_NE(scene, nullptr);
  // Both handles are taken while the page is up. They turn false once their objects are removed,
  // which the checks below rely on.
  auto text = scene->pageText();
  auto page = scene->pageBackground();
  s.tap(480, 320);
  s.settle();
  EXPECT_FALSE(text);
  EXPECT_FALSE(page);
  EXPECT_FALSE(scene->pageContinueText());
  EXPECT_EQ(countObjects(scene->view()), 1) << "only the scene's own group is left";
}
