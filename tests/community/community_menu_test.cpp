// The community level browser against the fake transaction server: the
// listing, selection, download and hand-over, a refused id, retries, and the
// sharing buttons with the tweet pop-up.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/Flags.h"
#include "platform/render/Renderer.h"
#include "platform/services/RecordingWebPopup.h"
#include "tests/community/community_fixture.h"

namespace glorp::test {
namespace {

using platform::Value;

// A fresh listing puts its cards at x = 363, 683 and so on, 320 apart. Tests tap a card at its x +
// 113 and at this height, 369.
constexpr double kCardCentreY = 215 + 154;

// Served for every level and compared byte for byte with the file the game writes, line breaks
// included.
const char* kMap = "<?xml version=\"1.0\"?>\n<map version=\"1.0\" width=\"2\" height=\"2\"></map>\n";

// Serves a listing and level files. enterWith() returns after the first frame of the browser
// without waiting for the listing, so a test can look at the loading state; listed() does the
// waiting. The card helpers read what the player would see from the display objects, not from the
// browser's own data.
class CommunityMenuTest : public CommunityTest {
 protected:
  // The browser entered on a run whose server lists `contents` and serves
  // every level as kMap.
  void enterWith(Value contents, std::function<void()> before = {}) {
    // The listing is captured by value because the server's thread calls this after enterWith()
    // has returned.
    server.respond([contents](const std::string& endpoint, const Value& body) -> std::string {
      if (endpoint == "level.getAllLevels") return Value{{"contents", contents}}.dump();
      if (endpoint == "level.getLevelById") {
        const Value* params = platform::find(body, "params");
        const Value* id = params ? platform::find(*params, "levelId") : nullptr;
        // The level text lies two deep, in a "levelData" member of the "levelData" record. "asked"
        // repeats the id of the request, or null when it had none.
        return Value{{"success", true}, {"levelData", {{"levelData", kMap}}}, {"asked", id ? *id : Value()}}.dump();
      }
      return "";
    });
    enterBrowser(before);
  }
  bool listed() {
    // Fails after the 5 s of runUntil(). The count covers all runs of a test, so from the second
    // run on only loading() tells that the new listing is in.
    return runUntil([&] { return browser() && !browser()->loading() && server.count("level.getAllLevels") > 0; });
  }
  double cardX(int i) {
    auto* c = named("card" + std::to_string(i));
    return c ? c->x() : -1;
  }
  int starsLit(int card) {
    // Counts the images below the card that show the orange star. A missing card gives -1, so it
    // cannot be taken for a card with no star lit.
    int n = 0;
    auto* c = named("card" + std::to_string(card));
    if (!c) return -1;
    platform::forEachObject(*static_cast<platform::Group*>(c), [&](platform::DisplayObject& o) {
      if (o.kind() == platform::ObjectKind::Image && static_cast<platform::ImageObject&>(o).path == "menus/star_orange.png")
        ++n;
    });
    return n;
  }
  std::string playsOf(int card) {
    auto* c = named("card" + std::to_string(card));
    std::string out = "<none>";
    if (!c) return out;
    platform::forEachObject(*static_cast<platform::Group*>(c), [&](platform::DisplayObject& o) {
      if (o.name == "plays") out = static_cast<platform::TextObject&>(o).text();
    });
    return out;
  }
  std::filesystem::path docFile(const std::string& name) { return docs.path() / name; }
};

// Each entry carries special cases. The first has apostrophes in name and hash, a numeric id and a
// rating between two stars. The second has its id as text, no play count, no hash, and a `rated`
// of 0, which counts as rated.
const Value kTwoLevels = Value::array({
    {{"name", "Tom's Tower"}, {"author", "ann"}, {"id", 42}, {"md5", "ab'c"}, {"rating", 3.5}, {"playCount", 12345}},
    {{"name", "Pit"}, {"author", "bo"}, {"id", "7"}, {"rated", 0}, {"rating", 0}},
});

// The queue belongs to the run's services: none at start-up (nothing is sent),
// made with its handshake on the browser's first entry, and none again in
// the next run until its browser is entered.
TEST_F(CommunityMenuTest, TheQueueStartsWithTheBrowsersFirstEntryInEachRun) {
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    // The server's list keeps growing over both runs, so this is also the index of the first
    // request of the run about to start.
    const size_t before = server.seen().size();
    enterWith(kTwoLevels, [&] {
      // Frames and real time pass before the check, so that a request sent at start-up would have
      // arrived. hasTransactions() is asked because transactions() would itself make the queue.
      settle();
      EXPECT_FALSE(services->hasTransactions());
      EXPECT_EQ(server.seen().size(), before);
    });
    EXPECT_TRUE(services->hasTransactions());
    ASSERT_TRUE(listed());
    ASSERT_GT(server.seen().size(), before);
    // This server gives no pid, so each run's handshake asks for one.
    EXPECT_EQ(server.seen()[before].endpoint, "requestpid");
  }
}

TEST_F(CommunityMenuTest, ListingShowsCardsWithTheFirstSelected) {
  // Held in the callback, after the run has started and before the browser is entered; otherwise
  // the reply could land before "Loading..." is read.
  enterWith(kTwoLevels, [&] { server.hold(); });
  EXPECT_EQ(textOf("status"), "Loading...");
  server.release();
  ASSERT_TRUE(listed());
  // The last request seen is the listing, as the handshake goes out ahead of it.
  EXPECT_EQ(server.seen().back().body.value("params", Value()), (Value{{"category", "featured"}}));
  EXPECT_EQ(browser()->currentTab(), "featured");
  EXPECT_EQ(cardX(1), 363);
  EXPECT_EQ(cardX(2), 683);
  EXPECT_EQ(named("card3"), nullptr);
  EXPECT_EQ(browser()->selected(), 1);
  EXPECT_EQ(textOf("status"), "Tom's Tower by ann");
  EXPECT_NE(named("playIcon"), nullptr);
  EXPECT_EQ(named("loadingIcon"), nullptr);
  // A rating of 3.5 lights three stars: the half is dropped, not rounded up.
  EXPECT_EQ(starsLit(1), 3);
  EXPECT_EQ(starsLit(2), 0);
  // The count 12345 is shown with a separator; the second entry has no count and gets a question
  // mark.
  EXPECT_EQ(playsOf(1), "Plays: 12,345");
  EXPECT_EQ(playsOf(2), "Plays: ?");
  EXPECT_EQ(named("upgrade"), nullptr);  // neither was downloaded before

  // The second card slides into the middle; the play icon follows the slide.
  tap(683 + 113, kCardCentreY);
  EXPECT_EQ(named("playIcon"), nullptr);
  engine->runtime().advanceWithFrames(200);
  // Both cards moved by 317, not by the pitch of 320: 363 to 46 and 683 to 366. A card that has
  // slid into the middle therefore rests at 366 and not at 363, which is why later taps on such a
  // card use 366 + 113.
  EXPECT_EQ(cardX(1), 46);
  EXPECT_EQ(cardX(2), 366);
  EXPECT_EQ(browser()->selected(), 2);
  EXPECT_EQ(textOf("status"), "Pit by bo");
  EXPECT_NE(named("playIcon"), nullptr);
}

TEST_F(CommunityMenuTest, TheStatusBoxKeepsItsTopWhenANameTakesTwoLines) {
  // A status that wraps grows downwards from (45, 123), never up into the tabs.
  const Value longName = Value::array({{{"name", "The Longest Tower Anybody Ever Built Out Of Crates"},
                                        {"author", "somebody with a long name"},
                                        {"id", 5}}});
  enterWith(longName);
  ASSERT_TRUE(listed());
  auto* status = named("status");
  ASSERT_NE(status, nullptr);
  platform::Bounds b = status->contentBounds();
  // Guards the test itself: if the text fitted on one line, the check of the top edge would say
  // nothing about wrapping.
  EXPECT_GT(b.yMax - b.yMin, 60) << "the fixture's status should take two lines";
  EXPECT_DOUBLE_EQ(b.yMin, 123);
  EXPECT_DOUBLE_EQ(b.xMin, 45);
}

TEST_F(CommunityMenuTest, TheTabComesFromTheFlagOrIsFeatured) {
  // The flag is taken only as the exact text of a tab. A missing flag, another case of letters and
  // a number all fall back to "featured".
  for (auto [flag, tab] : {std::pair<Value, std::string>{"best", "best"}, {Value(), "featured"},
                          {"Best", "featured"}, {3, "featured"}}) {
    SCOPED_TRACE(flag.dump());
    // The flag is set between start-up and entry. The listing is not awaited, since the tab is
    // settled on entering.
    enterWith(kTwoLevels, [flag = flag] { setFlag("communityMenuTab", flag); });
    EXPECT_EQ(browser()->currentTab(), tab);
  }
}

TEST_F(CommunityMenuTest, TappingTheSelectedCardDownloadsAndHandsOver) {
  enterWith(kTwoLevels);
  ASSERT_TRUE(listed());
  // Capturing starts after the listing, so the log searched below holds the download alone.
  testing::internal::CaptureStderr();
  // Card 1 is selected already, and a tap on the selected card starts the download; on another
  // card it would just select it.
  tap(363 + 113, kCardCentreY);
  ASSERT_TRUE(runUntil([&] { return traced("goto interLevel crossFade"); }));
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(server.seen().back().endpoint, "level.getLevelById");
  // The request carries the id as the number 42, the form it had in the listing.
  EXPECT_EQ(server.seen().back().body.value("params", Value()), (Value{{"levelId", 42}}));

  const std::string file = "com.glorp.toss.W0L42.tmx";
  std::ifstream in(docFile(file), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), kMap);
  EXPECT_NE(log.find(docFile(file).string()), std::string::npos);
  // The setting holds the bare file name, while the log line has the full path.
  EXPECT_EQ(services->settings().savedValue("world_0_42_map"), Value(file));
  // An apostrophe is stored doubled, in the name and in the hash. Code that compares a stored
  // value with a listing's has to allow for that.
  EXPECT_EQ(services->settings().savedValue("world_0_42_name"), Value("Tom''s Tower"));
  EXPECT_EQ(services->settings().savedValue("world_0_42_hash"), Value("ab''c"));
  EXPECT_EQ(getFlag("currentWorld"), Value(0));
  EXPECT_EQ(getFlag("currentLevel"), Value(42));
  // The first entry has no `rated` member and so counts as not rated yet.
  EXPECT_EQ(getFlag("needToRate"), Value(true));
  EXPECT_EQ(getFlag("communityMenuTab"), Value("featured"));
}

// A long listing hides the cards wholly off screen, and only those: the
// drawn frame is the same, byte for byte, as with every card shown, both with
// the cards at rest and in the middle of a slide.
TEST_F(CommunityMenuTest, CardsOffScreenAreHiddenAndTheFrameIsTheSame) {
  Value contents = Value::array();
  // Forty cards at a pitch of 320 reach far past the right edge, and i % 6 gives ratings from 0 to
  // 5, so the cards are not all drawn alike.
  for (int i = 1; i <= 40; ++i)
    contents.push_back({{"name", "Level " + std::to_string(i)}, {"author", "a"}, {"id", i}, {"rating", i % 6}});
  enterWith(contents);
  ASSERT_TRUE(listed());
  platform::Renderer* renderer = engine->renderer();
  ASSERT_NE(renderer, nullptr);
  // The numbers of the cards that exist but are invisible, in rising order; front() is thus the
  // first hidden card.
  auto hidden = [&] {
    std::vector<int> out;
    for (int i = 1; i <= 40; ++i)
      if (auto* c = named("card" + std::to_string(i)); c && !c->isVisible()) out.push_back(i);
    return out;
  };
  // Renders the stage directly and runs no frame, so the browser gets no chance to change which
  // cards are visible between the two pictures.
  auto drawn = [&](const std::string& name) {
    renderer->render(engine->stage());
    EXPECT_TRUE(renderer->snapshot(docFile(name)));
    std::ifstream in(docFile(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // The order counts: the picture with hidden cards comes first, as the loop then shows every card
  // and leaves it shown. Frames have to run before hidden() is asked again.
  auto sameWithEveryCardShown = [&] {
    const std::string asShown = drawn("shown.png");
    for (int i = 1; i <= 40; ++i) named("card" + std::to_string(i))->setVisible(true);
    EXPECT_TRUE(drawn("all.png") == asShown) << "a hidden card would have shown";
  };

  settle(2);
  // Cards 1 and 2 show; 3 lies within a card's pitch of the right edge.
  EXPECT_EQ(hidden().front(), 4);
  // Card 3 stands at 363 + 2 * 320 = 1003, just past the edge at 960, and is still shown; card 4
  // at 1323 is the first one hidden. That leaves cards 4 to 40, which is 37.
  EXPECT_EQ(hidden().size(), 37u);
  sameWithEveryCardShown();

  tap(683 + 113, kCardCentreY);  // the second card: every card slides left
  // Stops in the middle of the slide, where cards are on their way in and out; the 200 further
  // down lets it finish.
  engine->runtime().advanceWithFrames(50);
  sameWithEveryCardShown();
  engine->runtime().advanceWithFrames(200);
  EXPECT_EQ(cardX(2), 366);
  EXPECT_EQ(hidden().front(), 5);
  // After the slide card 4 stands at 366 + 2 * 320 = 1006 and is shown, card 5 at 1326 is hidden:
  // cards 5 to 40, which is 36. Card 1 stays partly in view at 46.
  EXPECT_EQ(hidden().size(), 36u);
  sameWithEveryCardShown();
}

TEST_F(CommunityMenuTest, ARatedLevelNeedsNoRatingAndAChangedHashShowsTheUpgradeBadge) {
  // Stored hashes are in place before the listing is read, as if both levels had been downloaded
  // in an earlier run. Level 7 differs from its listing; level 42 matches once the apostrophe is
  // doubled.
  enterWith(kTwoLevels, [] {
    storeSettings("world_0_7_hash", "old");
    storeSettings("world_0_42_hash", "ab''c");  // as stored: the same level
    setFlag("needToRate", true);
  });
  ASSERT_TRUE(listed());
  auto* badge = named("upgrade");
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->parent(), named("card2"));
  tap(683 + 113, kCardCentreY);
  engine->runtime().advanceWithFrames(200);
  // The second card was selected by the first tap and has slid to 366; this tap on it starts the
  // download.
  tap(366 + 113, kCardCentreY);
  ASSERT_TRUE(runUntil([&] { return traced("goto interLevel crossFade"); }));
  EXPECT_EQ(getFlag("currentLevel"), Value(7));
  // needToRate was set to true before the entry. A `rated` of 0 counts as rated, so the old flag
  // is removed and not left standing.
  EXPECT_TRUE(getFlag("needToRate").is_null());
  EXPECT_TRUE(std::filesystem::exists(docFile("com.glorp.toss.W0L7.tmx")));
}

TEST_F(CommunityMenuTest, AnIdThatIsNotCanonicalIsRefusedBeforeAnyRequest) {
  // A path, leading zeros, a number too large, a text too long and a fraction. Each pass is a new
  // run on the same server and the same documents.
  for (const Value& id : {Value("../x"), Value("007"), Value(1e15), Value("123456789012345"), Value(7.5)}) {
    SCOPED_TRACE(id.dump());
    enterWith(Value::array({{{"name", "Evil"}, {"author", "x"}, {"id", id}}}));
    // The entry still gets its card and is selected: the refusal comes with the tap, not with the
    // listing.
    ASSERT_TRUE(listed());
    ASSERT_EQ(browser()->selected(), 1);
    testing::internal::CaptureStderr();
    tap(363 + 113, kCardCentreY);
    settle();
    std::string log = testing::internal::GetCapturedStderr();
    // dump() gives the JSON form, so a text id appears in the log with its quotes.
    EXPECT_NE(log.find("refusing community level id " + id.dump()), std::string::npos) << log;
    // The server counts over all passes, so 0 means that none of the ids tried so far was sent.
    EXPECT_EQ(server.count("level.getLevelById"), 0);
    EXPECT_FALSE(traced("goto interLevel crossFade"));
    EXPECT_TRUE(getFlag("currentLevel").is_null());
    // rfind(prefix, 0) looks at position 0 only, so npos means that the key does not start with
    // the prefix.
    for (auto& [key, value] : services->settings().items())
      EXPECT_EQ(key.rfind("world_0_", 0), std::string::npos) << key;
    for (auto& e : std::filesystem::directory_iterator(docs.path()))
      EXPECT_NE(e.path().extension(), ".tmx") << e.path() << " written";
    EXPECT_FALSE(std::filesystem::exists(docs.path().parent_path() / "x.tmx"));
  }
}

// One id, one text: the request, the file name and the settings all use the
// text the whole number prints as, so "007" can never stand for level 7.
TEST(CommunityLevelId, OnlyCanonicalWholeNumbersAreLevelIds) {
  struct Case {
    Value id;
    std::optional<std::string> want;
  };
  // The largest id taken is 99999999999999, fourteen nines, and 1e14 is the first one refused, as
  // number and as text alike. 42.0 is whole and prints as "42". Negative zero is refused although
  // it equals 0, and a text passes only when it is spelled as the number would print.
  for (const Case& c : {Case{42, "42"}, Case{"42", "42"}, Case{0, "0"}, Case{"0", "0"}, Case{42.0, "42"},
                        Case{99999999999999.0, "99999999999999"}, Case{"99999999999999", "99999999999999"},
                        Case{1e14, {}}, Case{"100000000000000", {}}, Case{123456789012345.0, {}}, Case{"007", {}},
                        Case{"00", {}}, Case{"+7", {}}, Case{"7.0", {}}, Case{"7e0", {}}, Case{-0.0, {}},
                        Case{4.5, {}}, Case{-1, {}}, Case{"-1", {}}, Case{"../x", {}}, Case{"4e2", {}}, Case{"", {}},
                        Case{" 4", {}}, Case{"4 ", {}}, Case{"4/..", {}}, Case{true, {}}, Case{Value(), {}},
                        Case{Value::array({1}), {}}}) {
    SCOPED_TRACE(c.id.dump());
    EXPECT_EQ(community::plainLevelId(c.id), c.want);
  }
}

TEST_F(CommunityMenuTest, ThreeFailedRetriesThenCouldNotConnect) {
  // The listing's reply cannot be parsed, so each attempt fails; the other endpoints get "{}" and
  // are not disturbed.
  server.respond([](const std::string& endpoint, const Value&) {
    return endpoint == "level.getAllLevels" ? std::string("not json") : std::string();
  });
  start();
  beginGame(*engine, "communitymenu");
  ASSERT_TRUE(runUntil([&] { return browser() && !browser()->loading() && server.count("level.getAllLevels") > 0; }));
  // The first request and three retries.
  EXPECT_EQ(server.count("level.getAllLevels"), 4);
  EXPECT_EQ(textOf("status"), "Could not connect");
  EXPECT_EQ(named("loadingIcon"), nullptr);
  // Gives a fifth request time to arrive, so that the count after it shows the retries have ended.
  settle();
  EXPECT_EQ(server.count("level.getAllLevels"), 4);

  // The tabs still work.
  server.respond([](const std::string& endpoint, const Value&) {
    return endpoint == "level.getAllLevels" ? Value{{"contents", kTwoLevels}}.dump() : std::string();
  });
  server.hold();  // the listing must not land inside the tap's frames
  tap(480 + 80, 50);  // "BestButton"
  EXPECT_EQ(browser()->currentTab(), "best");
  EXPECT_NE(named("loadingIcon"), nullptr);
  server.release();
  ASSERT_TRUE(runUntil([&] { return !browser()->loading(); }));
  EXPECT_EQ(server.seen().back().body.value("params", Value()), (Value{{"category", "best"}}));
  EXPECT_EQ(textOf("status"), "Tom's Tower by ann");
}

TEST_F(CommunityMenuTest, TabsListAgainButWaitForTheListing) {
  enterWith(kTwoLevels, [&] { server.hold(); });
  // A tap on another tab is dropped while a listing is awaited, not kept for later: the count
  // stays at 1 after the reply has come.
  tap(480 + 80, 50);  // "BestButton", while the first listing is awaited
  EXPECT_EQ(browser()->currentTab(), "featured");
  tap(363 + 113, kCardCentreY);
  server.release();
  ASSERT_TRUE(listed());
  EXPECT_EQ(server.count("level.getAllLevels"), 1);
  EXPECT_EQ(server.count("level.getLevelById"), 0);

  // With cards on show, a tap on the current tab does not ask for the listing again.
  tap(320 + 80, 50);  // the current tab, with a level selected
  settle();
  EXPECT_EQ(server.count("level.getAllLevels"), 1);

  // Held so that the state between tap and reply can be seen: the old cards go at once and do not
  // wait for the new listing.
  server.hold();
  tap(480 + 80, 50);
  EXPECT_TRUE(browser()->loading());
  EXPECT_EQ(named("card1"), nullptr);
  EXPECT_EQ(textOf("status"), "Loading...");
  server.release();
  ASSERT_TRUE(runUntil([&] { return !browser()->loading(); }));
  tap(320 + 80, 50);
  ASSERT_TRUE(runUntil([&] { return !browser()->loading(); }));
  // One listing on entry, one for "best" and one for the way back to "featured".
  EXPECT_EQ(server.count("level.getAllLevels"), 3);
  EXPECT_EQ(server.seen().back().body.value("params", Value()), (Value{{"category", "featured"}}));
  EXPECT_EQ(browser()->currentTab(), "featured");
  EXPECT_EQ(cardX(2), 683);
}

// The listing is not awaited: Back has to work whether or not it has arrived.
TEST_F(CommunityMenuTest, BackGoesToTheMainMenu) {
  enterWith(kTwoLevels);
  tap(15 + 40, 555 + 42);
  EXPECT_TRUE(traced("goto mainmenu none"));
}

constexpr double kFacebookX = 125 + 37, kTwitterX = 235 + 37, kShareY = 555 + 38;
constexpr double kBackX = 15 + 40, kBackY = 555 + 42;
const char* kTweetPage = "https://social.example/intent/tweet";

// The name has spaces, a colon and an apostrophe, which the tweet's address treats in three
// different ways.
const Value kColonTitle = Value::array({
    {{"name", "Sky Fort: Tom's Tower"}, {"author", "ann"}, {"id", 42}},
    {{"name", "Pit"}, {"author", "bo"}, {"id", 7}},
});

TEST_F(CommunityMenuTest, TheTweetPopupOpensTheEncodedAddressHoldsTheBrowserAndBackClosesIt) {
  // Set before enterWith(), because start() copies it into the build settings and a later change
  // would not reach the run.
  tweetPage = kTweetPage;
  enterWith(kColonTitle);
  ASSERT_TRUE(listed());
  platform::RecordingWebPopup* popup = services->recordingWebPopup();
  ASSERT_NE(popup, nullptr) << "a headless run never opens a real browser";
  tap(kTwitterX, kShareY);
  // In the query a space becomes "+" and the colon "%3A", while the apostrophe stays as it is.
  const std::string url = std::string(kTweetPage) + "?text=I'm+playing+Sky+Fort%3A+Tom's+Tower+on+Glorp+Zida";
  ASSERT_EQ(popup->shown().size(), 1u);
  EXPECT_EQ(popup->shown()[0].url, url);
  EXPECT_EQ(popup->shown()[0].x, 0);
  EXPECT_EQ(popup->shown()[0].y, 0);
  EXPECT_EQ(popup->shown()[0].width, 960);
  // The pop-up covers 960 by 550 from the top left corner, which leaves the row of buttons below
  // it free, Back at y = 597 among them.
  EXPECT_EQ(popup->shown()[0].height, 550);
  EXPECT_TRUE(traced("web popup " + url));
  EXPECT_EQ(browser()->dialog(), community::CommunityMenuScene::Dialog::TweetPopup);
  auto* overlay = named("overlay");
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->contentBounds().width(), 960);
  EXPECT_EQ(overlay->contentBounds().height(), 550);

  // While it is open the tabs, cards and sharing buttons do nothing.
  tap(480 + 80, 50);            // "BestButton"
  tap(683 + 113, kCardCentreY); // the second card
  tap(kFacebookX, kShareY);
  tap(kTwitterX, kShareY);
  // Time for a stray listing to show up; a tab tap that got through would raise the count to 2.
  settle();
  EXPECT_EQ(browser()->currentTab(), "featured");
  EXPECT_EQ(browser()->selected(), 1);
  EXPECT_EQ(server.count("level.getAllLevels"), 1);
  EXPECT_EQ(textOf("status"), "Sky Fort: Tom's Tower by ann");
  EXPECT_EQ(popup->shown().size(), 1u);

  // Back closes the pop-up and stays; a second back leaves.
  tap(kBackX, kBackY);
  EXPECT_FALSE(popup->isOpen());
  // One close for one pop-up.
  EXPECT_EQ(popup->closeCount(), 1);
  EXPECT_EQ(named("overlay"), nullptr);
  EXPECT_EQ(browser()->dialog(), community::CommunityMenuScene::Dialog::None);
  EXPECT_FALSE(traced("goto mainmenu none"));
  tap(683 + 113, kCardCentreY);
  EXPECT_EQ(browser()->selected(), 2) << "the cards take taps again";
  tap(kBackX, kBackY);
  EXPECT_TRUE(traced("goto mainmenu none"));
}

TEST_F(CommunityMenuTest, TheSharingButtonsSayWhyNothingOpens) {
  struct Case {
    const char* platformName;
    const char* page;
    double x;
    const char* status;
  };
  // Without a page the button says that sharing is not set up. With one, the two desktop names are
  // turned away, and the Facebook button has its own text even where a page is set.
  const Case cases[] = {
      {"Linux", "", kTwitterX, "Sharing is not set up in this build"},
      {"Win", kTweetPage, kTwitterX, "Web popup not supported on simulator"},
      {"Mac OS X", kTweetPage, kTwitterX, "Web popup not supported on simulator"},
      {"Linux", kTweetPage, kFacebookX, "FaceBook sharing is not yet implemented"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.platformName) + " " + c.page + " " + c.status);
    tweetPage = c.page;
    trace.clear();
    enterWith(kColonTitle, [&] {
      // The callback runs after start() has made the new engine, so the name belongs to this run,
      // and before the browser is entered.
      engine->system().info().name = c.platformName;
      storeSettings("isSoundOn", true);
    });
    ASSERT_TRUE(listed());
    // Cleared a second time, so that the tap sound and the way to the menu can come only from the
    // taps that follow.
    trace.clear();
    tap(c.x, kShareY);
    EXPECT_EQ(textOf("status"), c.status);
    EXPECT_TRUE(traced("sound tapsound"));
    EXPECT_TRUE(services->recordingWebPopup()->shown().empty());
    EXPECT_EQ(named("overlay"), nullptr);
    EXPECT_EQ(browser()->dialog(), community::CommunityMenuScene::Dialog::None);
    tap(kBackX, kBackY);
    EXPECT_TRUE(traced("goto mainmenu none")) << "no dialog was opened, so back leaves";
  }
}

TEST_F(CommunityMenuTest, WithNoLevelSelectedTheSharingButtonsDoNothing) {
  tweetPage = kTweetPage;
  enterWith(Value::array());
  ASSERT_TRUE(listed());
  // An empty listing gives the same status as a failed one. The share taps below must leave it
  // alone and not put their own text in its place.
  ASSERT_EQ(textOf("status"), "Could not connect");
  trace.clear();
  tap(kTwitterX, kShareY);
  tap(kFacebookX, kShareY);
  EXPECT_EQ(textOf("status"), "Could not connect");
  EXPECT_TRUE(services->recordingWebPopup()->shown().empty());
  EXPECT_EQ(browser()->dialog(), community::CommunityMenuScene::Dialog::None);
}

// A reply with a status other than 2xx is a failure, even with a JSON body
// that would otherwise be taken: the listing retries, the download does not
// hand over.
TEST_F(CommunityMenuTest, AFailedStatusIsNeverTakenAsAReply) {
  // The status applies to every endpoint, the handshake included, while the bodies stay valid; a
  // game that looked at the body alone would list the cards.
  server.answerWithStatus(500);
  enterWith(kTwoLevels);
  ASSERT_TRUE(runUntil([&] { return !browser()->loading() && server.count("level.getAllLevels") > 0; }));
  EXPECT_EQ(server.count("level.getAllLevels"), 1 + community::kListingRetries);
  EXPECT_EQ(textOf("status"), "Could not connect");
  EXPECT_EQ(named("card1"), nullptr);

  // Put back before the new run, whose listing has to succeed so that there is a card to tap.
  server.answerWithStatus(200);
  enterWith(kTwoLevels);
  ASSERT_TRUE(listed());
  server.answerWithStatus(503);
  tap(363 + 113, kCardCentreY);
  // The count shows that the request arrived, the queue that its reply was dealt with. The count
  // alone would hold before the game had seen the 503.
  ASSERT_TRUE(runUntil(
      [&] { return server.count("level.getLevelById") == 1 && !transactionManager().transactionInProgress(); }));
  settle();
  EXPECT_FALSE(traced("goto interLevel crossFade"));
  EXPECT_FALSE(std::filesystem::exists(docFile("com.glorp.toss.W0L42.tmx")));
  EXPECT_FALSE(services->settings().savedValue("world_0_42_map").has_value());
}

// `rated`: not rated only when absent, null or false. `success`: only the
// boolean true hands the level over.
TEST_F(CommunityMenuTest, RatedAndSuccessReadTheirValuesStrictly) {
  struct Case {
    const char* what;
    std::optional<Value> value;  // nothing: the member is absent
    bool rated;
    bool success;
  };
  // Each row gives one value and how it reads as `rated` and as `success`. Even 0 and the text
  // "false" count as rated, while 1 and the text "false" do not count as success.
  const Case cases[] = {
      {"absent", std::nullopt, false, false}, {"null", Value(), false, false},
      {"false", Value(false), false, false},  {"\"false\"", Value("false"), true, false},
      {"0", Value(0), true, false},           {"1", Value(1), true, false},
      {"true", Value(true), true, true},
  };
  // Every case makes two runs: the first puts the value into the listing as `rated` with a good
  // download, the second puts it into the download's reply as `success`.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Value entry{{"name", "Pit"}, {"author", "bo"}, {"id", 9}};
    if (c.value) entry["rated"] = *c.value;
    // The listing carries the case's `rated`, the download a successful reply.
    enterWith(Value::array({entry}), [] { setFlag("needToRate", "stale"); });
    ASSERT_TRUE(listed());
    tap(363 + 113, kCardCentreY);
    ASSERT_TRUE(runUntil([&] { return traced("goto interLevel crossFade"); }));
    // The callback set the flag to "stale", so both outcomes are a change: a rated level removes
    // it, an unrated one sets it to true.
    EXPECT_EQ(getFlag("needToRate"), c.rated ? Value() : Value(true));

    // The download's reply carries the case's `success`.
    Value reply{{"levelData", {{"levelData", kMap}}}};
    if (c.value) reply["success"] = *c.value;
    server.respond([entry, reply](const std::string& endpoint, const Value&) -> std::string {
      if (endpoint == "level.getAllLevels") return Value{{"contents", Value::array({entry})}}.dump();
      return endpoint == "level.getLevelById" ? reply.dump() : std::string();
    });
    // The first run traced the hand-over; left in, that line would make the check at the end true
    // for every case.
    trace.clear();
    // start() is called directly because enterWith() would install its own answers over the ones
    // just set.
    start();
    beginGame(*engine, "communitymenu");
    ASSERT_TRUE(listed());
    // The first run has already downloaded this level, so the wait below is for one more than the
    // count now.
    const int asked = server.count("level.getLevelById");
    tap(363 + 113, kCardCentreY);
    ASSERT_TRUE(runUntil([&] {
      return server.count("level.getLevelById") == asked + 1 && !transactionManager().transactionInProgress();
    }));
    settle();
    EXPECT_EQ(traced("goto interLevel crossFade"), c.success);
    std::filesystem::remove(docFile("com.glorp.toss.W0L9.tmx"));
    trace.clear();
  }
}

// Texts from a listing are cut when read, at a character boundary; a listing
// shows at most 500 cards, and an entry that is not a record makes none.
TEST_F(CommunityMenuTest, ListingTextsAndCardsAreCapped) {
  std::string longName;
  // 50000 characters of two bytes each, so a cut in the wrong place would leave half a character
  // behind.
  for (int i = 0; i < 50000; ++i) longName += "\xC3\xA9";  // é, 2 bytes
  Value contents = Value::array();
  // Four entries that are no records come first. If they took up numbers, the long name would not
  // be on card 1.
  contents.push_back(Value(7));
  contents.push_back(Value("card"));
  contents.push_back(Value());
  contents.push_back(Value::array({1, 2}));
  contents.push_back({{"name", longName}, {"author", std::string(150, 'a')}, {"id", 1}, {"md5", std::string(100, 'f')}});
  // Together with the long one this makes 600 records, 100 more than are shown.
  for (int i = 2; i <= 600; ++i) contents.push_back({{"name", "L" + std::to_string(i)}, {"author", "x"}, {"id", i}});
  enterWith(contents);
  ASSERT_TRUE(listed());
  std::string name;
  // One hundred characters, here 200 bytes, are kept of the name, as many as of the one-byte
  // author: the limit counts characters and not bytes.
  for (int i = 0; i < 100; ++i) name += "\xC3\xA9";
  EXPECT_EQ(textOf("status"), name + " by " + std::string(100, 'a'));
  EXPECT_NE(named("card500"), nullptr);
  EXPECT_EQ(named("card501"), nullptr);
  // Card 2 is the second record, not one of the entries before it.
  tap(683 + 113, kCardCentreY);
  engine->runtime().advanceWithFrames(200);
  EXPECT_EQ(textOf("status"), "L2 by x");

  // The stored hash is the cut one.
  tap(363 + 113 - 320, kCardCentreY);
  // After the first slide card 1 stands at x = 46 and the tap at 156 falls on it. It slides back
  // to the middle, at 366, where the next tap starts its download.
  engine->runtime().advanceWithFrames(200);
  tap(366 + 113, kCardCentreY);
  ASSERT_TRUE(runUntil([&] { return traced("goto interLevel crossFade"); }));
  // The hash has a limit of its own: 64 of its 100 characters are stored.
  EXPECT_EQ(services->settings().savedValue("world_0_1_hash"), Value(std::string(64, 'f')));
}

// The level file is written whole, owner-only, and the level is handed over
// only when the write succeeded.
TEST_F(CommunityMenuTest, TheLevelFileIsWrittenSafelyOrNotHandedOver) {
  enterWith(kTwoLevels);
  ASSERT_TRUE(listed());
  tap(363 + 113, kCardCentreY);
  ASSERT_TRUE(runUntil([&] { return traced("goto interLevel crossFade"); }));
  const auto file = docFile("com.glorp.toss.W0L42.tmx");
  auto perms = std::filesystem::status(file).permissions();
  // Masks out the owner's bits, so the check is just that neither the group nor others have a
  // right to the file.
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
  // No temporary file is left beside the finished one.
  for (auto& e : std::filesystem::directory_iterator(docs.path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();

  // A folder where the file should go: the write fails, nothing is recorded.
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  // With something inside, the folder cannot be replaced by a plain rename or removed as an empty
  // one, so the write has to fail.
  std::filesystem::create_directory(file / "keep");
  trace.clear();
  // The first download recorded this key in the same documents. It is removed before the entry, so
  // that finding none at the end means the failed write recorded nothing.
  enterWith(kTwoLevels, [] { removeSettings("world_0_42_map"); });
  ASSERT_TRUE(listed());
  testing::internal::CaptureStderr();
  tap(363 + 113, kCardCentreY);
  ASSERT_TRUE(runUntil(
      [&] { return server.count("level.getLevelById") == 2 && !transactionManager().transactionInProgress(); }));
  settle();
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("error getting level data"), std::string::npos);
  EXPECT_FALSE(traced("goto interLevel crossFade"));
  EXPECT_FALSE(services->settings().savedValue("world_0_42_map").has_value());
  // The failed write left the folder and its content as they were.
  EXPECT_TRUE(std::filesystem::is_directory(file / "keep"));
}

}  // namespace
}  // namespace glorp::test
