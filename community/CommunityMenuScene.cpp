/*
 * Runs the page where players browse community levels by tab, share one, sign in, or download one
 * and go on to play it. A visit begins in enter, which builds the controls and queues a listing
 * after a short delay; the reply becomes cards in levels_, and a second tap on the selected card
 * fetches that level, writes it to disk and changes scene. The buttons made here report to
 * onRelease, which decides by id and by the state in dialog_, loading_, selected_ and leaving_.
 * Timers, listeners and slides belong to owner_, and server replies hold a weak token (visit_ or
 * loginDialog_), so exit cuts off both kinds of late call.
 */
#include "community/CommunityMenuScene.h"

#include "app/CommaFormat.h"
#include "app/Flags.h"
#include "app/GameServices.h"
#include "app/SceneNames.h"
#include "app/ServerHelpers.h"
#include "app/Settings.h"
#include "app/SoundBank.h"
#include "app/TransactionManager.h"
#include "app/ui/MenuPage.h"
#include "community/rating/ShareLinks.h"
#include "platform/codec/Utf8.h"
#include "platform/display/RemoveAndReset.h"
#include "platform/engine/Engine.h"
#include "platform/net/UrlPolicy.h"
#include "platform/services/Alert.h"
#include "platform/services/NativeModule.h"
#include "platform/services/WebPopup.h"
#include "platform/system/Paths.h"
#include "platform/system/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace glorp::community {

namespace {

constexpr double kStatusLeft = 45, kStatusTop = 123;

// Slides set x alone, so a card keeps this y for as long as it exists.
constexpr double kCardY = 215;
// The dialogs cover the page above the bottom row of controls.
constexpr double kDialogWidth = 960, kDialogHeight = 550;
// The wait belongs to owner_, so a player who leaves sooner sends no listing request.
constexpr platform::TimeMs kFirstListingDelayMs = 500;
constexpr platform::TimeMs kSlideMs = 100;
// Level ids are below this, so that every id prints in full.
constexpr double kLevelIdLimit = 1e14;

// Distance from one card to the next, and also the margin hideCardsOffScreen leaves around the
// screen.
constexpr double kCardPitch = 320;

// Positions count from 1, so the first card starts at 43 + 320 = 363 and the second at 683.
double firstCardX(int i) { return 43 + kCardPitch * i; }
// Puts card i in place when card s is selected: the selected one lands on 366 and its neighbours
// 320 to either side. With s = 3, card 1 goes to 366 - 640 = -274.
double slidCardX(int i, int s) { return 366 + kCardPitch * (i - s); }

// Guards the tab name kept in a flag: enter falls back to "featured" when the name is not one of
// the known tabs.
bool isTab(const std::string& t) {
  for (const char* tab : kCommunityTabs)
    if (t == tab) return true;
  return false;
}

// A number, or a text that reads wholly as one.
std::optional<double> numeric(const platform::Value* v) {
  if (!v) return std::nullopt;
  if (auto n = platform::asNumber(*v)) return n;
  // Empty text is turned away first, because strtod would read nothing, stop at the terminator and
  // pass it as 0.
  if (auto t = platform::asText(*v); t && !t->empty()) {
    char* end = nullptr;
    double d = std::strtod(t->c_str(), &end);
    // The whole text must be used up, so "12abc" gives nothing. The finite test refuses "inf",
    // "nan" and overflowing text such as "1e999", which strtod accepts.
    if (end && *end == '\0' && std::isfinite(d)) return d;
  }
  return std::nullopt;
}

// A member as display text, cut to maxChars characters.
std::string textMember(const platform::Value& entry, std::string_view key, size_t maxChars) {
  const platform::Value* v = platform::find(entry, key);
  // Absent and null members both read as empty text, so callers need no test of their own.
  if (!v || v->is_null()) return "";
  if (v->is_string()) return std::string(platform::utf8PrefixChars(v->get_ref<const std::string&>(), maxChars));
  return std::string(platform::utf8PrefixChars(platform::toDisplayText(*v), maxChars));
}

}  // namespace

// Gives the one accepted spelling of a level id, or nothing. The result goes into a file name,
// settings keys and std::stoll, so other code must take ids through here rather than use the raw
// value.
std::optional<std::string> plainLevelId(const platform::Value& id) {
  if (auto n = platform::asNumber(id)) {
    // The range test is written as a negation so that NaN, which fails every comparison, is
    // refused too. The floor test drops 3.5, and signbit drops -0.0, which would pass the other
    // two.
    if (!(*n >= 0 && *n < kLevelIdLimit) || std::floor(*n) != *n || std::signbit(*n)) return std::nullopt;
    return platform::formatNumber(*n);
  }
  auto t = platform::asText(id);
  // Digits only, no leading zero (but "0" itself), fewer than 15 of them.
  if (!t || t->empty() || t->size() > 14 || ((*t)[0] == '0' && t->size() > 1)) return std::nullopt;
  for (char c : *t)
    if (c < '0' || c > '9') return std::nullopt;
  return t;
}

// Doubles each single quote, so "it's" becomes "it''s". Names and hashes are stored in this form,
// and anything compared with them has to go through here first.
std::string doubleQuotes(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

// For id 42 this is the prefix followed by "W0L42.tmx". The id must already have passed
// plainLevelId, since it is joined in unchanged.
std::string communityLevelFile(const std::string& id) { return getFilePrefix() + "W0L" + id + ".tmx"; }

// One owner serves the scene for its whole life: exit cancels what runs under it, and the next
// enter registers under it again.
CommunityMenuScene::CommunityMenuScene(platform::Engine& engine, GameServices& services)
    : engine_(engine), services_(services), owner_(engine.runtime().newOwner()) {}

// The callbacks registered under owner_ capture this, so they have to be cancelled before the
// object goes.
CommunityMenuScene::~CommunityMenuScene() { engine_.runtime().cancelOwner(owner_); }

// Wraps a member function as a reply handler that runs only during the visit in which it was made.
// The token is held weakly: a strong copy waiting in the queue would keep it alive after exit. It
// is checked before this is touched, so a reply arriving after the scene is destroyed is dropped
// as well. Call it only once enter has made visit_.
template <class F>
auto CommunityMenuScene::whileHere(F f) {
  return [this, visit = std::weak_ptr<int>(visit_), f](const std::optional<platform::Value>& reply) {
    if (visit.lock()) (this->*f)(reply);
  };
}

// Has to run before enter, because removeAll would otherwise take away the controls and the
// listing state that enter sets up.
void CommunityMenuScene::willEnter() {
  removeAll();
  ui::PageLayout layout = ui::pageLayout(engine_, "menus/community_page");
  image(view(), layout.image());
  for (auto& b : ui::makeBorders(view(), layout)) made_.push_back(b);
}

void CommunityMenuScene::enter() {
  // A new token for each visit, so a reply still due from an earlier visit cannot fill this one's
  // page.
  visit_ = std::make_shared<int>(0);
  leaving_ = false;
  dialog_ = Dialog::None;
  isSoundOn_ = platform::truthy(retrieveSettings("isSoundOn"));
  if (platform::truthy(retrieveSettings("isMusicOn"))) switchMusic("music_theme");
  makeControls();
  // onDownload leaves the tab in this flag, so coming back from a level opens the same tab again.
  auto flagTab = platform::asText(getFlag("communityMenuTab"));
  tab_ = flagTab && isTab(*flagTab) ? *flagTab : "featured";
  // This greys out every tab, so showTabs has to come after it. Both work on objects that
  // makeControls creates.
  resetListing(false);
  showTabs();
  // The queue (and its identity handshake) starts with the first visit.
  services_.transactions();
  engine_.runtime().addTimer(kFirstListingDelayMs, [this] { requestListing(); }, 1, owner_);
  // One listener serves the whole visit. It turns the icon only while there is one, and tests the
  // cards again on each call because slides move them.
  engine_.runtime().addFrameListener(
      [this] {
        if (auto* icon = loadingIcon_.get()) {
          double r = icon->rotation() + 10;
          icon->setRotation(r >= 360 ? 10 : r);
        }
        hideCardsOffScreen();
      },
      owner_);
  services_.analytics().logEvent("enter_communitymenu");
}

// Timers, listeners and slides are stopped first, so none of them runs while the page is taken
// apart. The popup is not among the display objects in made_, so it is closed separately, and
// before dialog_ forgets that it was open.
void CommunityMenuScene::exit() {
  engine_.runtime().cancelOwner(owner_);
  if (dialog_ == Dialog::TweetPopup) services_.webPopup().close();
  dialog_ = Dialog::None;
  visit_.reset();
  removeAll();
}

// Only objects placed directly in the view are recorded in made_. Those inside a card belong to
// the card's group and leave the screen with it.
platform::Ref<platform::ImageObject> CommunityMenuScene::image(platform::Group& parent, const ui::ImageDef& def) {
  auto img = ui::topLeftImage(parent, def);
  if (&parent == &view()) made_.push_back(img);
  return img;
}

platform::Ref<platform::ImageObject> CommunityMenuScene::centredImage(platform::Group& parent, const std::string& file,
                                                                      double w, double h, double x, double y) {
  auto img = platform::ImageObject::create(file, w, h);
  img->setPosition(x, y);
  parent.insert(img);
  if (&parent == &view()) made_.push_back(img);
  return img;
}

// The release handler passes the id on to onRelease, so a new button also needs a branch there.
std::shared_ptr<ui::Button> CommunityMenuScene::hotSpot(platform::Group& parent, const std::string& id,
                                                        const std::string& file, double w, double h, double left,
                                                        double top) {
  auto b = ui::Button::create(
      engine_, ui::boxButtonDef(file, left, top, w, h, id,
                                ui::onReleaseWithId([this](const std::string& which) { onRelease(which); })));
  parent.insert(b);
  if (&parent == &view()) made_.push_back(b);
  return b;
}

void CommunityMenuScene::makeControls() {
  auto status = platform::TextObject::create("Loading...", "Coaster", 32, 870);
  status->setReferencePoint(platform::RefPoint::TopLeft);
  status->setPosition(kStatusLeft, kStatusTop);
  status->color = platform::Color::rgb255(0, 51, 153);
  status->name = "status";
  view().insert(status);
  made_.push_back(status);
  status_ = status;

  // The order must match kCommunityTabs and the same list in onRelease, since the index k ties a
  // button to its tab.
  static const char* kTabButtons[] = {"MineButton",    "DownloadsButton", "FeaturedButton",
                                      "BestButton",    "PopularButton",   "NewButton"};
  tabOrange_.clear();
  tabGrey_.clear();
  for (int k = 0; k < 6; ++k) {
    hotSpot(view(), kTabButtons[k], "buttons/spacer.png", 160, 100, 160.0 * k, 0);
    const std::string tab = kCommunityTabs[k];
    // The orange and grey pictures lie on the same spot and showTabs picks one by alpha. Tab 2,
    // for example, has its hot spot at 320 and both pictures at 330.
    tabOrange_.push_back(image(
        view(),
        {.file = "menus/" + tab + "_tab_orange.png", .left = 10 + 160.0 * k, .top = 6, .width = 140, .height = 93}));
    tabGrey_.push_back(image(
        view(),
        {.file = "menus/" + tab + "_tab_grey.png", .left = 10 + 160.0 * k, .top = 6, .width = 140, .height = 93}));
  }
  hotSpot(view(), "BackButton", "menus/back_button_orange.png", 81, 84, 15, 555);
  hotSpot(view(), "FaceBookButton", "menus/facebook_button.png", 74, 77, 125, 555);
  hotSpot(view(), "TwitterButton", "menus/twitter_button.png", 74, 77, 235, 555);
  hotSpot(view(), "LoginButton", "menus/login_button.png", 174, 77, 345, 555);
  hotSpot(view(), "TarnixButton", "buttons/spacer.png", 150, 90, 810, 550);
  showLoadingIcon();
}

// Switches each tab between its two pictures. With withCurrent false no tab matches and all turn
// grey; tab_ itself is not changed.
void CommunityMenuScene::showTabs(bool withCurrent) {
  for (size_t k = 0; k < tabOrange_.size(); ++k) {
    const bool current = withCurrent && tab_ == kCommunityTabs[k];
    if (auto* o = tabOrange_[k].get()) o->setAlpha(current ? 1 : 0);
    if (auto* g = tabGrey_[k].get()) g->setAlpha(current ? 0 : 1);
  }
}

void CommunityMenuScene::showLoadingIcon() {
  // A second call keeps the icon already there, so callers may ask for it without knowing whether
  // a load is under way.
  if (loadingIcon_.get()) return;
  loadingIcon_ = centredImage(view(), "menus/circle_arrow.png", 114, 103, 480, 320);
  loadingIcon_->name = "loadingIcon";
}

void CommunityMenuScene::showPlayIcon() {
  // Quick taps can leave more than one slide to finish, each calling this at its end. Removing the
  // earlier icon first keeps a single one on the page.
  platform::removeAndReset(playIcon_);
  playIcon_ = centredImage(view(), "menus/play_button.png", 143, 143, 480, 320);
  playIcon_->name = "playIcon";
}

void CommunityMenuScene::setStatus(const std::string& text) {
  auto* s = status_.get();
  // After removeAll there is no status text, and the call does nothing.
  if (!s) return;
  s->setText(text);
  // The box keeps its top-left corner: a second line grows downwards, away from the tabs.
  s->setReferencePoint(platform::RefPoint::TopLeft);
  s->setPosition(kStatusLeft, kStatusTop);
}

// Brings the listing back to its empty, loading state without sending a request. enter passes
// false: no tap sound is due, and makeControls has just made the loading icon.
void CommunityMenuScene::resetListing(bool tabChange) {
  if (tabChange) tapSound();
  for (auto& l : levels_)
    if (auto* c = l.card.get()) c->removeSelf();
  // All six shown unselected; the caller shows the current one.
  showTabs(false);
  setStatus("Loading...");
  if (tabChange) {
    platform::removeAndReset(playIcon_);
    showLoadingIcon();
  }
  levels_.clear();
  selected_ = 0;
  retryCount_ = 0;
  // Set before any request goes out, so tab and card taps are ignored during the delay after enter
  // as well.
  loading_ = true;
}

void CommunityMenuScene::requestListing(const std::string& category) {
  // The category is remembered for retries. After a sign-in it is "all" while tab_ still names a
  // tab, so a retry based on tab_ would ask for the wrong list.
  listingCategory_ = category.empty() ? tab_ : category;
  services_.transactions().addTransaction("level.getAllLevels", {{"category", listingCategory_}},
                                          whileHere(&CommunityMenuScene::onListing));
}

// A missing reply is asked for again up to kListingRetries times, which makes kListingRetries + 1
// requests before giving up. loading_ stays true throughout, so the player cannot change tabs
// between tries.
void CommunityMenuScene::onListing(const std::optional<platform::Value>& reply) {
  if (!reply) {
    if (retryCount_ < kListingRetries) {
      ++retryCount_;
      requestListing(listingCategory_);
      return;
    }
    platform::removeAndReset(loadingIcon_);
    loading_ = false;
    setStatus("Could not connect");
    return;
  }
  platform::removeAndReset(loadingIcon_);
  loading_ = false;
  const platform::Value* contents = platform::find(*reply, "contents");
  if (contents && contents->is_array()) {
    int position = 0;
    // The position rises only for records, so it stays equal to the card's index in levels_ plus
    // one. A record, a bare number and another record give cards 1 and 2, and "LevelButton2" finds
    // levels_[1].
    for (const auto& entry : *contents) {
      if (levels_.size() >= kMaxListedLevels) break;
      // Only a record makes a card.
      if (entry.is_object()) makeCard(entry, ++position);
    }
  }
  // Missing contents, an empty array and an array without records all end here. selected_ stays 0,
  // which lets a tap on the current tab ask again.
  if (levels_.empty()) {
    setStatus("Could not connect");
    return;
  }
  // The first card is selected where it stands, without a slide, so one tap on it already starts a
  // download.
  selected_ = 1;
  setStatus(levels_[0].name + " by " + levels_[0].author);
  showPlayIcon();
}

void CommunityMenuScene::makeCard(const platform::Value& entry, int position) {
  Listed l;
  l.name = textMember(entry, "name", kMaxListedNameChars);
  l.author = textMember(entry, "author", kMaxListedNameChars);
  // The id is kept as it came, number or text, because download sends it back to the server in
  // that form. It is checked where it is used.
  if (const platform::Value* id = platform::find(entry, "id")) l.id = *id;
  l.hash = textMember(entry, "md5", kMaxListedHashChars);
  // Rated unless absent, null or false: any text or number counts.
  const platform::Value* rated = platform::find(entry, "rated");
  l.rated = rated && platform::truthy(*rated);

  auto card = platform::Group::create();
  card->name = "card" + std::to_string(position);
  card->setPosition(firstCardX(position), kCardY);
  view().insert(card);
  made_.push_back(card);
  image(*card, {.file = "menus/dark_blue_level_slot.png", .width = 227, .height = 309});
  image(*card, {.file = "menus/sample_screen_grass.png", .left = 8, .top = 50, .width = 210, .height = 210});
  const std::optional<double> rating = numeric(platform::find(entry, "rating"));
  for (int k = 1; k <= 5; ++k) {
    // Only whole stars light up: a rating of 3.7 lights three, and an absent or unreadable one
    // lights none.
    const bool lit = rating && k <= *rating;
    centredImage(*card, lit ? "menus/star_orange.png" : "menus/star_grey.png", 23, 21, 50 + 30.0 * k, 15);
  }
  const platform::Value* plays = platform::find(entry, "playCount");
  auto playsText = platform::TextObject::create(
      "Plays: " + (numeric(plays) ? commaFormat(*plays) : std::string("?")), "Coaster", 24, 210);
  playsText->setReferencePoint(platform::RefPoint::TopLeft);
  playsText->setPosition(8, 260);
  playsText->name = "plays";
  card->insert(playsText);
  if (auto id = plainLevelId(l.id)) {
    // The stored hash has its quotes doubled, so compare it in that form.
    auto stored = platform::asText(retrieveSettings("world_0_" + *id + "_hash"));
    // The upgrade mark needs a hash stored by an earlier download that differs from the listed
    // one. Without a stored value the level was not fetched under this id, so the null test keeps
    // the mark off.
    if (!retrieveSettings("world_0_" + *id + "_hash").is_null() && stored.value_or("") != doubleQuotes(l.hash))
      centredImage(*card, "menus/upgrade.png", 88, 68, 175, 227)->name = "upgrade";
  }
  // The number at the end of the id is how onRelease finds this card. The hot spot sits inside the
  // card, so it slides along with it.
  hotSpot(*card, "LevelButton" + std::to_string(position), "buttons/spacer.png", 227, 309, 0, 0);
  l.card = card;
  // Measured once, after the last child is in. hideCardsOffScreen uses this box on every frame, so
  // anything added to the card later would not be counted.
  l.box = card->localBounds();
  levels_.push_back(std::move(l));
}

// Hides cards that are more than one pitch outside the screen. With a screen from 0 to 960 and the
// view unmoved, the limit is 1280: card 3, starting at 1003, stays visible, while card 4, at 1323,
// is hidden.
void CommunityMenuScene::hideCardsOffScreen() {
  if (levels_.empty()) return;
  const platform::Bounds screen = engine_.stage().visibleBounds();
  const platform::Transform toContent = view().contentTransform();
  for (const Listed& l : levels_) {
    platform::Group* card = l.card.get();
    if (!card) continue;
    const platform::Transform t = card->localTransform().then(toContent);
    // Starts inside out, so the first corner sets all four sides. All corners are mapped because a
    // transform may turn or flip the box.
    platform::Bounds on{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (platform::Point corner : {platform::Point{l.box.xMin, l.box.yMin}, platform::Point{l.box.xMax, l.box.yMin},
                                   platform::Point{l.box.xMin, l.box.yMax}, platform::Point{l.box.xMax, l.box.yMax}}) {
      const platform::Point p = t.apply(corner);
      on = {std::min(on.xMin, p.x), std::min(on.yMin, p.y), std::max(on.xMax, p.x), std::max(on.yMax, p.y)};
    }
    card->setVisible(on.xMax >= screen.xMin - kCardPitch && on.xMin <= screen.xMax + kCardPitch &&
                     on.yMax >= screen.yMin - kCardPitch && on.yMin <= screen.yMax + kCardPitch);
  }
}

// Needs a position from 1 to the number of cards, which onRelease has checked. Every card slides,
// but only the chosen one brings the play icon back when it arrives.
void CommunityMenuScene::select(int position) {
  platform::removeAndReset(playIcon_);
  // Changed before the slide starts, so another tap on the same card while it moves already counts
  // as the second tap and downloads it.
  selected_ = position;
  for (int i = 1; i <= static_cast<int>(levels_.size()); ++i) {
    platform::TransitionDef slide{.time = kSlideMs, .x = slidCardX(i, position), .owner = owner_};
    if (i == position) slide.onComplete = [this] { showPlayIcon(); };
    engine_.runtime().addTransition(platform::Ref<platform::DisplayObject>(levels_[i - 1].card), slide);
  }
  const Listed& l = levels_[position - 1];
  setStatus(l.name + " by " + l.author);
}

void CommunityMenuScene::download(int position) {
  tapSound();
  const Listed& l = levels_[position - 1];
  if (!plainLevelId(l.id)) {
    platform::log("", std::string("refusing community level id ") + l.id.dump());
    return;
  }
  // The reply may come after a tab change: it keeps its own copy of the level.
  Listed level = l;
  // The waiting reply needs the level's data only, so its copy keeps no reference to a card that a
  // tab change may remove.
  level.card.reset();
  services_.transactions().addTransaction(
      "level.getLevelById", {{"levelId", l.id}},
      [this, visit = std::weak_ptr<int>(visit_), level](const std::optional<platform::Value>& reply) {
        if (visit.lock()) onDownload(level, reply);
      },
      ReplyWait::Download);
}

void CommunityMenuScene::onDownload(const Listed& l, const std::optional<platform::Value>& reply) {
  // A later reply, once a first one has started the hand-over, does nothing.
  if (leaving_) return;
  const auto id = plainLevelId(l.id);
  const platform::Value* success = reply ? platform::find(*reply, "success") : nullptr;
  const platform::Value* outer = reply ? platform::find(*reply, "levelData") : nullptr;
  // The level text lies two deep, in a levelData member inside levelData. Each step allows for a
  // missing one, and the result is then simply no text.
  const platform::Value* inner = outer ? platform::find(*outer, "levelData") : nullptr;
  auto text = inner ? platform::asText(*inner) : std::nullopt;
  const std::string file = id ? communityLevelFile(*id) : std::string();
  auto path = id ? engine_.system().documentPath(file) : std::nullopt;
  // Only the boolean true is success.
  const bool succeeded = success && success->is_boolean() && success->get<bool>();
  // A refused id leaves path empty, so passing this test also guarantees the id that is
  // dereferenced below.
  if (!succeeded || !text || !path) {
    platform::log("", "error getting level data");
    return;
  }
  platform::log("community", path->string());
  // Written whole or not at all: the level is handed over only once it is on disk.
  if (!platform::writeFile(*path, *text)) {
    platform::log("", "error getting level data");
    return;
  }
  const std::string key = "world_0_" + *id;
  storeSettings(key + "_map", file);
  storeSettings(key + "_name", doubleQuotes(l.name));
  // This is the hash from the listing, not one worked out from the text. makeCard compares it with
  // later listings to show that a level has changed.
  storeSettings(key + "_hash", doubleQuotes(l.hash));
  saveSettings();
  setFlag("currentWorld", 0);
  // plainLevelId allows at most 14 digits, so the conversion can neither fail nor overflow.
  setFlag("currentLevel", std::stoll(*id));
  setFlag("needToRate", l.rated ? platform::Value() : platform::Value(true));
  setFlag("communityMenuTab", tab_);
  // Set before the scene change, so taps and further download replies during the cross-fade are
  // ignored.
  leaving_ = true;
  engine_.scenes().gotoScene(kInterLevelSceneName, "crossFade");
}

void CommunityMenuScene::tapSound() {
  // The sound setting is read once in enter and holds for the whole visit.
  if (isSoundOn_) playSound(getSound("tapsound"));
}

void CommunityMenuScene::layOverlay() {
  overlay_ = image(view(), {.file = "buttons/screen_overlay.png", .width = kDialogWidth, .height = kDialogHeight});
  overlay_->name = "overlay";
}

// Closes whichever dialog is open. The popup test has to come before dialog_ is reset, and the
// login part finds nothing to remove when that dialog was not shown.
void CommunityMenuScene::closeDialog() {
  platform::removeAndReset(overlay_);
  if (dialog_ == Dialog::TweetPopup) services_.webPopup().close();
  removeLoginDialog();
  dialog_ = Dialog::None;
}

void CommunityMenuScene::removeLoginDialog() {
  // The fields go with the dialog, and what was typed with them.
  platform::removeAndClear(loginParts_);
  addressField_.reset();
  passwordField_.reset();
  // Dropping the token makes a sign-in reply still on its way do nothing, and clearing signingIn_
  // lets the next dialog send its own.
  loginDialog_.reset();
  signingIn_ = false;
}

void CommunityMenuScene::openLoginDialog() {
  tapSound();
  if (engine_.system().info().name == "Win") {
    setStatus("Login dialog's text entry fields do not work on Windows simulator");
    return;
  }
  layOverlay();
  dialog_ = Dialog::LoginDialog;
  showLoginDialog();
}

void CommunityMenuScene::showLoginDialog() {
  // A token for this one dialog, which signIn hands on weakly to its reply handler.
  loginDialog_ = std::make_shared<int>(0);
  // The dialog's parts are collected here rather than in made_, so the dialog can close while the
  // page stays. A part added without keep would be left on screen.
  auto keep = [this](platform::Ref<platform::DisplayObject> part) { loginParts_.push_back(std::move(part)); };
  auto panel = platform::RectShape::create(360, 220);
  panel->style.fill = platform::Color{0, 0, 0, 1};
  panel->setReferencePoint(platform::RefPoint::TopLeft);
  panel->setPosition(300, 0);
  panel->name = "loginPanel";
  view().insert(panel);
  keep(panel);
  for (auto [text, top] : {std::pair{"Email", 15.0}, std::pair{"Password", 85.0}}) {
    auto label = platform::TextObject::create(text, "Coaster", 32, 130);
    label->color = platform::Color{1, 1, 1, 1};
    label->setReferencePoint(platform::RefPoint::TopLeft);
    label->setPosition(310, top);
    label->name = std::string(text) + "Label";
    view().insert(label);
    keep(label);
  }
  auto field = [&](const char* name, double top, bool secure, size_t maxChars) {
    auto f = platform::TextField::create(engine_.input(), {.width = 220,
                                                            .height = 60,
                                                            .font = "Coaster",
                                                            .size = 16,
                                                            .textColor = platform::Color{0, 0, 0, 1},
                                                            .secure = secure,
                                                            .maxChars = maxChars});
    f->setPosition(440, top);
    f->name = name;
    view().insert(f);
    keep(f);
    return f;
  };
  auto address = field("addressField", 5, false, kMaxEmailChars);
  auto password = field("passwordField", 75, true, kMaxPasswordChars);
  addressField_ = address;
  passwordField_ = password;
  // The field is looked up when Tab is pressed, not captured, so nothing happens if it has gone by
  // then.
  address->onTab = [this] {
    if (auto* p = passwordField_.get()) p->focus();
  };
  password->onReturn = [this] { signIn(); };
  keep(hotSpot(view(), "DialogLoginButton", "menus/login_button.png", 174, 77, 303, 140));
}

// Reached from both the dialog's button and Return in the password field, so the checks are made
// here rather than by the callers.
void CommunityMenuScene::signIn() {
  auto* address = addressField_.get();
  auto* password = passwordField_.get();
  // One sign-in at a time: its reply decides what the player sees.
  if (dialog_ != Dialog::LoginDialog || !address || !password || signingIn_) return;
  TransactionManager& queue = services_.transactions();
  // The password travels only encrypted or within this machine.
  if (!platform::checkUrl(queue.getBaseUrl()).allowed) {
    platform::log("community", "not signing in: the transaction server is neither https nor on this machine");
    setStatus("Could not connect");
    return;
  }
  signingIn_ = true;
  queue.addTransaction("login", {{"email", address->text()}, {"pass", password->text()}},
                       [this, dialog = std::weak_ptr<int>(loginDialog_)](const std::optional<platform::Value>& reply) {
                         if (dialog.lock()) onSignIn(reply);
                       });
}

void CommunityMenuScene::onSignIn(const std::optional<platform::Value>& reply) {
  signingIn_ = false;
  if (!reply) {
    // No reply at all: the dialog stays as it is, and the status says why.
    setStatus("Could not connect");
    // The overlay and panel were inserted after the status text, so it is brought forward to be
    // readable while the dialog stays open.
    if (auto* s = status_.get()) s->parent()->toFront(s);
    return;
  }
  const platform::Value* success = platform::find(*reply, "success");
  // A missing success, a value that is not a boolean and false all count as a refusal. The dialog
  // stays open with its text, ready for another try.
  if (!success || !success->is_boolean() || !success->get<bool>()) {
    services_.alert().show({.title = "Error", .message = "Your login credentials were invalid", .buttons = {"Try Again"}},
                           nullptr);
    return;
  }
  // The queue has taken the reply's identity already; it is kept once more.
  if (const auto& identity = services_.transactions().userInfo()) {
    storeSettings("userInfo", *identity);
    saveSettings();
  }
  // Closed as the back button closes it.
  tapSound();
  closeDialog();
  // The listing of every level takes the place of the cards shown; the
  // current tab stays marked.
  platform::removeAndClear(levels_, &Listed::card);
  platform::removeAndReset(playIcon_);
  selected_ = 0;
  retryCount_ = 0;
  loading_ = true;
  setStatus("Loading...");
  showLoadingIcon();
  // Only listingCategory_ becomes "all". tab_ is left alone, so a later download still records the
  // tab the player was on.
  requestListing("all");
}

void CommunityMenuScene::openServicePage() {
  platform::MoravinModule* module = platform::moravinModule();
  if (!module) return;
  // Before the service has given an identity, the page opens for no one.
  std::string pid, token;
  if (const auto& identity = services_.transactions().userInfo()) {
    if (const platform::Value* v = platform::find(*identity, "pid")) pid = platform::toDisplayText(*v);
    if (const platform::Value* v = platform::find(*identity, "ssotoken")) token = platform::toDisplayText(*v);
  }
  // The page opens with empty pid and token when no identity is held, and either one may be empty
  // by itself if the identity lacks that member.
  module->showWebView(services_.transactions().getBaseUrl() + "tarnix", pid, token);
}

void CommunityMenuScene::shareOnFacebook() {
  tapSound();
  setStatus("FaceBook sharing is not yet implemented");
}

void CommunityMenuScene::openTweetPopup() {
  tapSound();
  const std::string& platformName = engine_.system().info().name;
  if (platformName == "Win" || platformName == "Mac OS X") {
    setStatus("Web popup not supported on simulator");
    return;
  }
  const std::string& page = services_.build().tweetPage;
  if (page.empty()) {
    setStatus("Sharing is not set up in this build");
    return;
  }
  layOverlay();
  dialog_ = Dialog::TweetPopup;
  services_.webPopup().show({.x = 0,
                             .y = 0,
                             .width = kDialogWidth,
                             .height = kDialogHeight,
                             .url = tweetAddress(page, levels_[selected_ - 1].name)});
}

// The order of the tests is the rule for what works when. Back, the service page and the dialog's
// own login button come before the dialog test and work while one is open; everything after it is
// ignored until the dialog closes.
void CommunityMenuScene::onRelease(const std::string& id) {
  if (leaving_) return;
  if (id == "BackButton") {
    tapSound();
    // With a dialog open, Back only closes it; leaving the page takes another tap.
    if (dialog_ != Dialog::None) {
      closeDialog();
      return;
    }
    leaving_ = true;
    engine_.scenes().gotoScene(kMainMenuSceneName);
    return;
  }
  if (id == "TarnixButton") {
    openServicePage();
    return;
  }
  if (id == "DialogLoginButton") {
    signIn();
    return;
  }
  if (dialog_ != Dialog::None) return;
  if (id == "LoginButton") {
    openLoginDialog();
    return;
  }
  if (id == "FaceBookButton" || id == "TwitterButton") {
    // Sharing needs a level to name, so it waits for a finished listing with a selected card.
    if (loading_ || selected_ < 1 || selected_ > static_cast<int>(levels_.size())) return;
    if (id == "FaceBookButton") {
      shareOnFacebook();
    } else {
      openTweetPopup();
    }
    return;
  }
  if (loading_) return;
  static const char* kTabButtons[] = {"MineButton",    "DownloadsButton", "FeaturedButton",
                                      "BestButton",    "PopularButton",   "NewButton"};
  for (int k = 0; k < 6; ++k) {
    if (id != kTabButtons[k]) continue;
    // The current tab is ignored while it shows levels. After a failed or empty listing selected_
    // is 0, so tapping it again works as a retry.
    if (tab_ == kCommunityTabs[k] && selected_ != 0) return;
    tab_ = kCommunityTabs[k];
    resetListing(true);
    showTabs();
    requestListing();
    return;
  }
  if (id.rfind("LevelButton", 0) == 0) {
    // 11 is the length of "LevelButton", so "LevelButton3" gives 3. Text without a number gives 0,
    // which the range test refuses.
    const int position = std::atoi(id.c_str() + 11);
    if (position < 1 || position > static_cast<int>(levels_.size())) return;
    if (position == selected_) {
      download(position);
    } else {
      select(position);
    }
  }
}

// made_ takes the page's objects off the screen; the other members refer to those same objects and
// are only let go. The login parts have their own list and need their own call. This leaves
// visit_, dialog_ and leaving_ alone, which enter and exit look after.
void CommunityMenuScene::removeAll() {
  platform::removeAndClear(made_);
  levels_.clear();
  tabOrange_.clear();
  tabGrey_.clear();
  status_.reset();
  overlay_.reset();
  removeLoginDialog();
  loadingIcon_.reset();
  playIcon_.reset();
  selected_ = 0;
  loading_ = false;
}

}  // namespace glorp::community
