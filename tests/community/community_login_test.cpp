// The community browser's sign-in dialog against the fake transaction
// server: its parts and the taps it holds back, a refused and an accepted
// sign-in, no reply at all, where the password may go and where it must
// never show up, and the service's page through the native module.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/Flags.h"
#include "platform/services/NativeModule.h"
#include "platform/services/ScriptedAlert.h"
#include "tests/community/community_fixture.h"

namespace glorp::test {
namespace {

using platform::Value;
using Dialog = community::CommunityMenuScene::Dialog;

// Each tap point is a control's left or top edge plus an offset into it. The sign-in button is
// checked below at left 303, top 140, 174 by 77, so 303 + 87 = 390 and 140 + 38 = 178 hit its
// middle. A control that moves needs its point moved too, or the taps land elsewhere.
constexpr double kLoginX = 345 + 87, kLoginY = 555 + 38;
constexpr double kSignInX = 303 + 87, kSignInY = 140 + 38;
constexpr double kAddressX = 440 + 110, kAddressY = 5 + 30;
constexpr double kPasswordX = 440 + 110, kPasswordY = 75 + 30;
constexpr double kBackX = 15 + 40, kBackY = 555 + 42;
constexpr double kServiceX = 810 + 75, kServiceY = 550 + 45;
// The escapes are é in UTF-8, so the password has characters of two bytes, and the comparisons
// with the request and the field's text show that they pass through typing and JSON unchanged. The
// "t" after an escape is no hex digit and so ends it; a letter from a to f would be read as part
// of it.
constexpr const char* kPassword = "Zq7-pw-\xC3\xA9t\xC3\xA9";

const Value kFeatured = Value::array({
    {{"name", "Crate Tower"}, {"author", "ann"}, {"id", 5}},
    {{"name", "Pit"}, {"author", "bo"}, {"id", 7}},
});
// One entry against the two of kFeatured: after a sign-in a missing card2 and the other name show
// that the cards were replaced and not added to.
const Value kAll = Value::array({
    {{"name", "Everything"}, {"author", "cy"}, {"id", 9}},
});

// Adds the sign-in steps to the fixture. enter() installs the answers and returns once the first
// listing is in, so a test starts from a browser with its cards up; signInWith() then drives the
// dialog by taps and keys alone, and lastLogin() reads back what reached the server.
class CommunityLoginTest : public CommunityTest {
 protected:
  // The browser on a server that lists kFeatured for a tab and kAll for
  // "all", and answers "login" with `login` (a JSON text).
  void enter(std::string login, std::function<void()> before = {}) {
    // The server runs this on its own thread, after enter() has returned, so the reply text is
    // captured by value.
    server.respond([login](const std::string& endpoint, const Value& body) -> std::string {
      if (endpoint == "level.getAllLevels") {
        const Value* params = platform::find(body, "params");
        const Value* category = params ? platform::find(*params, "category") : nullptr;
        const bool all = category && platform::asText(*category) == "all";
        return Value{{"contents", all ? kAll : kFeatured}}.dump();
      }
      if (endpoint == "login") return login;
      // The identity of a player who has not signed in. Tests look for p-1 and t-1 to see that it
      // was kept, and for p-9 and t-9 to see that a sign-in replaced it.
      if (endpoint == "requestpid") return Value{{"userInfo", {{"pid", "p-1"}, {"ssotoken", "t-1"}}}}.dump();
      return "";
    });
    enterBrowser(before);
    // The count runs over the server's whole life. In a test that calls enter() twice it is above
    // 0 from the start of the second call, and loading() alone decides.
    ASSERT_TRUE(runUntil([&] { return browser() && !browser()->loading() && server.count("level.getAllLevels") > 0; }));
  }
  // The whole string goes in as one text event, and the frame run here lets the game take it
  // before the next step. The field to receive it must have the focus already.
  void typeText(const std::string& t) {
    engine->input().queueKey({.kind = platform::KeyEvent::Kind::Text, .text = t});
    engine->runtime().runFrame();
  }
  void press(const std::string& key) {
    engine->input().queueKey({.kind = platform::KeyEvent::Kind::Key, .key = key});
    engine->runtime().runFrame();
  }
  // The dialog opened, the address typed, Tab, the password typed, Return.
  void signInWith(const std::string& email, const std::string& password) {
    tap(kLoginX, kLoginY);
    tap(kAddressX, kAddressY);
    typeText(email);
    press("tab");
    typeText(password);
    press("return");
  }
  // Needs a running game: services is null before start() and after stop().
  const platform::ScriptedAlert& alerts() { return *services->scriptedAlert(); }
  // The params of the last "login" the server saw.
  Value lastLogin() {
    Value out;
    // No break at the first hit, so a later sign-in overwrites an earlier one. With no "login"
    // seen the result is a null value. seen() returns a copy, hence the params are copied out
    // before it goes away.
    for (auto& s : server.seen())
      if (s.endpoint == "login")
        if (const Value* p = platform::find(s.body, "params")) out = *p;
    return out;
  }
  int shown(const std::string& name) { return named(name) ? 1 : 0; }
};

TEST_F(CommunityLoginTest, TheDialogHasItsPartsAndHoldsTheBrowserUntilBack) {
  enter("");
  storeSettings("isSoundOn", true);
  tap(kLoginX, kLoginY);
  ASSERT_EQ(browser()->dialog(), Dialog::LoginDialog);
  ASSERT_NE(named("overlay"), nullptr);
  // At a height of 550 from the top of the screen the overlay ends above the Back button, which is
  // tapped at y = 555 + 42 = 597 and has to stay in reach while the dialog is open.
  EXPECT_EQ(named("overlay")->contentBounds().height(), 550);
  struct Part {
    const char* name;
    double left, top, width, height;
  };
  // Left, top, width and height, each compared to within 1. The two fields end at the panel's
  // right edge: 440 + 220 = 300 + 360 = 660.
  const Part parts[] = {
      {"loginPanel", 300, 0, 360, 220},
      {"addressField", 440, 5, 220, 60},
      {"passwordField", 440, 75, 220, 60},
      {"button:DialogLoginButton", 303, 140, 174, 77},
  };
  for (const Part& p : parts) {
    SCOPED_TRACE(p.name);
    auto* o = named(p.name);
    ASSERT_NE(o, nullptr);
    const auto b = o->contentBounds();
    EXPECT_NEAR(b.xMin, p.left, 1);
    EXPECT_NEAR(b.yMin, p.top, 1);
    EXPECT_NEAR(b.width(), p.width, 1);
    EXPECT_NEAR(b.height(), p.height, 1);
  }
  EXPECT_EQ(textOf("EmailLabel"), "Email");
  EXPECT_EQ(textOf("PasswordLabel"), "Password");
  EXPECT_NEAR(named("PasswordLabel")->contentBounds().xMin, 310, 1);
  EXPECT_NEAR(named("PasswordLabel")->contentBounds().yMin, 85, 1);
  EXPECT_FALSE(browser()->addressField()->def().secure);
  EXPECT_TRUE(browser()->passwordField()->def().secure);

  // While it is open: a second login tap, the tabs, the cards and the
  // sharing buttons do nothing.
  tap(kLoginX, kLoginY);
  // The "best" tab, then the second card, then the Facebook button. Had one of them come through,
  // the tab, the selection or the status checked below would have changed.
  tap(480 + 80, 50);
  tap(683 + 113, 215 + 154);
  tap(125 + 37, 593);
  settle();
  // Counted by a walk over the view because named() stops at the first match and would not notice
  // a second panel.
  int panels = 0;
  platform::forEachObject(browser()->view(), [&](platform::DisplayObject& o) { panels += o.name == "loginPanel"; });
  EXPECT_EQ(panels, 1);
  EXPECT_EQ(browser()->currentTab(), "featured");
  EXPECT_EQ(browser()->selected(), 1);
  EXPECT_EQ(textOf("status"), "Crate Tower by ann");

  // Back closes it with everything typed; a second back leaves.
  tap(kAddressX, kAddressY);
  typeText("me@example.com");
  ASSERT_TRUE(engine->input().hasKeyboardFocus());
  // The trace gathers lines from the start of the test. Cleared here, it can show the tap sound
  // only if the Back tap made it.
  trace.clear();
  tap(kBackX, kBackY);
  EXPECT_TRUE(traced("sound tapsound"));
  EXPECT_EQ(browser()->dialog(), Dialog::None);
  for (const char* gone : {"overlay", "loginPanel", "EmailLabel", "PasswordLabel", "addressField", "passwordField",
                           "button:DialogLoginButton"})
    EXPECT_EQ(named(gone), nullptr) << gone;
  EXPECT_FALSE(engine->input().hasKeyboardFocus());
  EXPECT_FALSE(engine->input().textInputOn());
  EXPECT_FALSE(traced("goto mainmenu none"));
  tap(kBackX, kBackY);
  EXPECT_TRUE(traced("goto mainmenu none"));
}

TEST_F(CommunityLoginTest, OnWindowsTheLoginButtonOnlySaysWhy) {
  // The platform name is set in the callback because start() builds a new engine; a name set
  // before enter() would be lost with the old one.
  enter("", [&] { engine->system().info().name = "Win"; });
  tap(kLoginX, kLoginY);
  EXPECT_EQ(textOf("status"), "Login dialog's text entry fields do not work on Windows simulator");
  EXPECT_EQ(browser()->dialog(), Dialog::None);
  EXPECT_EQ(named("loginPanel"), nullptr);
}

TEST_F(CommunityLoginTest, ARefusedSignInShowsTheAlertAndKeepsWhatWasTyped) {
  enter(Value{{"success", false}}.dump());
  signInWith("me@example.com", kPassword);
  ASSERT_TRUE(runUntil([&] { return !alerts().shown().empty(); }));
  // The params are compared as a whole, so a further member in the request would fail here as
  // well.
  EXPECT_EQ(lastLogin(), (Value{{"email", "me@example.com"}, {"pass", kPassword}}));
  ASSERT_EQ(alerts().shown().size(), 1u);
  EXPECT_EQ(alerts().shown()[0].title, "Error");
  EXPECT_EQ(alerts().shown()[0].message, "Your login credentials were invalid");
  EXPECT_EQ(alerts().shown()[0].buttons, std::vector<std::string>{"Try Again"});
  EXPECT_TRUE(traced("alert Error: Your login credentials were invalid [Try Again]"));

  // "Try Again" only closes the alert: the dialog stays with what was typed.
  ASSERT_TRUE(services->scriptedAlert()->press(0));
  settle();
  EXPECT_EQ(browser()->dialog(), Dialog::LoginDialog);
  EXPECT_EQ(browser()->addressField()->text(), "me@example.com");
  EXPECT_EQ(browser()->passwordField()->text(), kPassword);
  // The refused sign-in leaves the identity from "requestpid" in place.
  EXPECT_EQ(retrieveSettings("userInfo"), (Value{{"pid", "p-1"}, {"ssotoken", "t-1"}}));

  // A second try goes out once the first was answered.
  tap(kSignInX, kSignInY);
  // Nothing was typed again: the second request is made from the text the dialog kept, this time
  // through the button and not the Return key.
  ASSERT_TRUE(runUntil([&] { return alerts().shown().size() == 2; }));
  EXPECT_EQ(server.count("login"), 2);
}

TEST_F(CommunityLoginTest, ASuccessfulSignInKeepsTheIdentityClosesTheDialogAndListsAll) {
  enter(Value{{"success", true}, {"userInfo", {{"pid", "p-9"}, {"ssotoken", "t-9"}}}}.dump());
  storeSettings("isSoundOn", true);
  trace.clear();
  tap(kLoginX, kLoginY);
  tap(kAddressX, kAddressY);
  typeText("me@example.com");
  // The password field is reached by a tap and the form sent by the button, the other way round
  // from signInWith(), which uses Tab and Return.
  tap(kPasswordX, kPasswordY);
  typeText(kPassword);
  tap(kSignInX, kSignInY);
  // Both conditions are needed: the dialog is closed by the reply to "login", while the "all"
  // listing is a further request whose reply ends the loading.
  ASSERT_TRUE(runUntil([&] { return browser()->dialog() == Dialog::None && !browser()->loading(); }));
  EXPECT_EQ(services->settings().savedValue("userInfo"), (Value{{"pid", "p-9"}, {"ssotoken", "t-9"}}));
  EXPECT_TRUE(traced("sound tapsound"));
  EXPECT_EQ(named("overlay"), nullptr);
  EXPECT_EQ(named("passwordField"), nullptr);
  EXPECT_TRUE(alerts().shown().empty());
  // The "all" listing takes the place of the tab's cards; the tab stays marked.
  auto seen = server.seen();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().endpoint, "level.getAllLevels");
  EXPECT_EQ(*platform::find(*platform::find(seen.back().body, "params"), "category"), Value("all"));
  // The listing already goes out under the new identity, so it has to be stored before the listing
  // is asked for.
  EXPECT_EQ(*platform::find(seen.back().body, "user"), (Value{{"pid", "p-9"}, {"ssotoken", "t-9"}}));
  EXPECT_EQ(textOf("status"), "Everything by cy");
  EXPECT_NE(named("card1"), nullptr);
  EXPECT_EQ(named("card2"), nullptr);
  EXPECT_EQ(browser()->currentTab(), "featured");
  EXPECT_EQ(browser()->selected(), 1);
  tap(kBackX, kBackY);
  EXPECT_TRUE(traced("goto mainmenu none"));
}

TEST_F(CommunityLoginTest, WithNoReplyTheDialogStaysAndSaysSo) {
  enter(Value{{"success", true}}.dump());
  // Set after enter(), whose own listing needs a status of 200. The reply to "login" still has
  // success true in its body, but the 500 makes it count as no reply.
  server.answerWithStatus(500);
  signInWith("me@example.com", kPassword);
  ASSERT_TRUE(runUntil([&] { return server.count("login") == 1 && textOf("status") == "Could not connect"; }));
  settle();
  EXPECT_EQ(browser()->dialog(), Dialog::LoginDialog);
  EXPECT_EQ(browser()->passwordField()->text(), kPassword);
  EXPECT_TRUE(alerts().shown().empty());
  // The status stands above the overlay, where the player sees it.
  auto& kids = browser()->view().children();
  EXPECT_EQ(kids.back()->name, "status");
}

TEST_F(CommunityLoginTest, AReplyToAClosedDialogChangesNothing) {
  // Each reply would do something visible if the dialog were still open: the first closes it and
  // asks for the "all" listing, the second raises the alert.
  for (const char* reply : {R"({"success": true})", R"({"success": false})"}) {
    SCOPED_TRACE(reply);
    trace.clear();
    enter(reply);
    // Server and counts live through both passes, so each pass compares with its own starting
    // values; in the second, logins starts at 1.
    const int listings = server.count("level.getAllLevels"), logins = server.count("login");
    // Held before the sign-in, so that the Back tap surely comes between request and reply. The
    // server records a request before it waits, which lets the count below rise while the answer
    // is held. It waits 5 s at most, so the steps up to release() must be quicker.
    server.hold();
    signInWith("me@example.com", kPassword);
    ASSERT_TRUE(runUntil([&] { return server.count("login") == logins + 1; }));
    tap(kBackX, kBackY);
    server.release();
    // Waits until the queue is done with the late reply; checking earlier would pass without the
    // reply having been handled.
    ASSERT_TRUE(runUntil([&] { return !transactionManager().transactionInProgress(); }));
    settle();
    EXPECT_EQ(engine->scenes().currentName(), "communitymenu");
    EXPECT_FALSE(traced("goto mainmenu none"));
    EXPECT_TRUE(alerts().shown().empty());
    EXPECT_EQ(server.count("level.getAllLevels"), listings);
  }
}

TEST_F(CommunityLoginTest, ThePasswordGoesOnlyOverHttpsOrToThisMachine) {
  // Plain http to another machine: the password is not even queued.
  server.respond({});
  enterBrowser({}, "http://192.0.2.1:9");
  // No count of listings here: this run's requests do not go to the fake server.
  ASSERT_TRUE(runUntil([&] { return browser() && !browser()->loading(); }));
  signInWith("me@example.com", kPassword);
  settle();
  auto& queue = transactionManager();
  // Looks at both places a request can be in, the one being sent and those behind it.
  EXPECT_EQ(queue.inFlight(), nullptr);
  EXPECT_EQ(queue.waiting(), 0u);
  EXPECT_EQ(textOf("status"), "Could not connect");
  EXPECT_EQ(browser()->dialog(), Dialog::LoginDialog);
}

// Every file under a folder, as one text.
std::string allBytes(const std::filesystem::path& dir) {
  std::string out;
  for (auto& f : std::filesystem::recursive_directory_iterator(dir)) {
    // Folders are walked into but have no bytes of their own. Files are read in binary and joined
    // without a separator.
    if (!f.is_regular_file()) continue;
    std::ifstream in(f.path(), std::ios::binary);
    out.append(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

TEST_F(CommunityLoginTest, ThePasswordIsNeverLoggedShownSavedOrSnapshot) {
  // Plain ASCII, so a byte search finds it even in output that would write é as an escape.
  const std::string password = "Zq7-never-seen";
  // Begins before enter(), so the log of the start-up is searched too. GetCapturedStderr() below
  // ends the capture.
  testing::internal::CaptureStderr();
  enter(Value{{"success", true}, {"userInfo", {{"pid", "p-9"}, {"ssotoken", "t-9"}}}}.dump(),
        [&] { storeSettings("show_debug_text", true); });
  tap(kLoginX, kLoginY);
  tap(kAddressX, kAddressY);
  typeText("me@example.com");
  press("tab");
  typeText(password);

  // Drawn as bullets only: the screen is the same whatever the password is.
  platform::forEachObject(engine->stage().root(), [&](platform::DisplayObject& o) {
    if (o.kind() == platform::ObjectKind::Text) {
      // Looks for the first three characters only, so a text that shows just a part of the
      // password is caught as well.
      EXPECT_EQ(static_cast<platform::TextObject&>(o).text().find("Zq7"), std::string::npos);
    }
  });
  // The picture is written into the documents folder and removed once read, so that it is not
  // among the files searched at the end. The extra parentheses around the first iterator keep the
  // line from being parsed as a function declaration.
  const auto shot = [&](const std::string& name) {
    const auto png = docs.path() / name;
    EXPECT_TRUE(engine->snapshot(png));
    std::ifstream in(png, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(png);
    return bytes;
  };
  const std::string withPassword = shot("a.png");
  // As many letters as the password has. With another length the number of bullets, and so the
  // picture, would differ for a harmless reason.
  browser()->passwordField()->setText("aaaaaaaaaaaaaa");
  const std::string withOther = shot("b.png");
  // Two failed reads would give two empty strings, which are equal; this keeps the comparison
  // below from passing that way.
  EXPECT_FALSE(withPassword.empty());
  // Compared as a bool so that a failure prints the message and not the bytes of two pictures.
  EXPECT_EQ(withPassword == withOther, true) << "the two snapshots differ";
  browser()->passwordField()->setText(password);

  press("return");
  ASSERT_TRUE(runUntil([&] { return browser()->dialog() == Dialog::None && !browser()->loading(); }));
  // Shows that the password really went through the run; the searches that follow would prove
  // little otherwise.
  EXPECT_EQ(lastLogin(), (Value{{"email", "me@example.com"}, {"pass", password}})) << "it was sent";
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.find(password), std::string::npos) << log;
  for (const auto& line : trace) {
    EXPECT_EQ(line.find(password), std::string::npos) << line;
  }
  // The run is ended first, so that what it writes while closing is on disk when the folder is
  // searched.
  stop();
  EXPECT_EQ(allBytes(docs.path()).find(password), std::string::npos) << "nothing saved holds it";
}

// Stands in for the native module and records each call. The arguments are views, so they are
// copied into strings that outlive the call.
struct FakeServicePage : platform::MoravinModule {
  std::vector<std::vector<std::string>> calls;
  void showWebView(std::string_view address, std::string_view pid, std::string_view ssotoken) override {
    calls.push_back({std::string(address), std::string(pid), std::string(ssotoken)});
  }
};

TEST_F(CommunityLoginTest, TheServicePageOpensThroughTheNativeModuleWhenTheBuildCarriesIt) {
  enter("");
  // None here: the hot-spot does nothing.
  trace.clear();
  tap(kServiceX, kServiceY);
  EXPECT_EQ(browser()->dialog(), Dialog::None);
  EXPECT_EQ(engine->scenes().currentName(), "communitymenu");

  FakeServicePage page;
  platform::registerNativeModule("MoravinModule", &page);
  tap(kServiceX, kServiceY);
  // Taken out before the assertions: a failing ASSERT leaves the test at once, and the registry
  // would keep a pointer to a local object that is gone.
  platform::registerNativeModule("MoravinModule", nullptr);
  ASSERT_EQ(page.calls.size(), 1u);
  EXPECT_EQ(page.calls[0], (std::vector<std::string>{server.host() + "/tarnix", "p-1", "t-1"}));
  EXPECT_EQ(browser()->dialog(), Dialog::None);
}

}  // namespace
}  // namespace glorp::test
