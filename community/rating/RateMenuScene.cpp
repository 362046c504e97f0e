/*
 * Shows a question with five stars, posts the chosen rating until a reply confirms it or the tries
 * run out, then goes to the community menu. Control runs from enter() to chooseStar(), post() and
 * onReply(), which either posts again or calls finish(). rating_ blocks a second choice, while
 * pending_ and leaveTimer_ hold what removePage() must cancel. The HTTP client belongs to the
 * registration and not to one scene, so it can outlive the scene that posted.
 */
#include "community/rating/RateMenuScene.h"

#include "app/Flags.h"
#include "app/GameServices.h"
#include "app/SceneNames.h"
#include "app/ServerHelpers.h"
#include "app/Settings.h"
#include "app/SoundBank.h"
#include "app/ui/Button.h"
#include "platform/codec/Value.h"
#include "platform/display/RemoveAndReset.h"

#include <array>
#include <cstdio>
#include <utility>

namespace glorp::community {

namespace {

constexpr double kStarWidth = 139, kStarHeight = 132;
// Sizes tried from the largest down.
constexpr double kSizeStep = 2;
// Left edges 192 points apart; the last star ends at 794 + 139 = 933, inside the 960-point page.
constexpr std::array<double, 5> kStarLeft = {26, 218, 410, 602, 794};
constexpr std::array<const char*, 5> kStarIds = {"RateAButton", "RateBButton", "RateCButton", "RateDButton",
                                                 "RateEButton"};
// Posts beyond the first: three more over https, then three over http.
constexpr int kLastTry = 6;
constexpr int kHttpsTries = 3;
constexpr platform::TimeMs kLeaveDelayMs = 500;
// Each post: 3 s to connect, 8 s in all, so seven tries end within a minute.
constexpr int64_t kConnectTimeoutMs = 3000;
constexpr int64_t kPostTimeoutMs = 8000;

// A stored setting as text; absent: "".
std::string storedText(const std::string& key) {
  platform::Value v = retrieveSettings(key);
  return v.is_null() ? std::string() : platform::toDisplayText(v);
}

// With a currentLevel flag that prints as 3, the field "hash" gives "world_0_3_hash".
std::string levelKey(const std::string& field) {
  return "world_0_" + platform::toDisplayText(getFlag("currentLevel")) + "_" + field;
}

// Height alone is not enough: each word is first measured by itself, without wrapping, so that
// none is wider than a line. Only then is the wrapped text's height compared with maxHeight.
bool fitsAt(const std::string& text, double size, double maxHeight) {
  std::string word;
  for (size_t i = 0; i <= text.size(); ++i) {
    // One step past the end counts as a space, so the last word is measured too.
    const char c = i < text.size() ? text[i] : ' ';
    if (c != ' ' && c != '\n' && c != '\t') {
      word += c;
      continue;
    }
    if (!word.empty() && platform::measureText(*platform::TextObject::create(word, kRatingFont, size)).width > kRatingTextWidth)
      return false;
    word.clear();
  }
  return platform::measureText(*platform::TextObject::create(text, kRatingFont, size, kRatingTextWidth)).height <= maxHeight;
}

}  // namespace

// Tries 96, 94 and so on down to 14 and returns the first size that fits. The smallest, 12, is
// returned without measuring, so a very long text may still run past maxHeight.
double fittedRatingTextSize(const std::string& text, double maxHeight) {
  for (double size = kRatingTextLargest; size > kRatingTextSmallest; size -= kSizeStep)
    if (fitsAt(text, size, maxHeight)) return size;
  return kRatingTextSmallest;
}

RateMenuScene::RateMenuScene(platform::Engine& engine, GameServices& services,
                             std::shared_ptr<platform::HttpClient> client)
    : engine_(engine), services_(services), client_(std::move(client)) {}

void RateMenuScene::enter() {
  removePage();  // what an earlier visit left
  if (platform::truthy(retrieveSettings("isMusicOn"))) switchMusic(std::nullopt);

  const auto& stage = engine_.stage();
  // With screenOriginX at -80 the page is 1120 wide and spans -80 to 1040, covering the strips
  // beside the 960-point content as well.
  auto page = platform::RectShape::create(960 - 2 * stage.screenOriginX(), 640);
  page->setReferencePoint(platform::RefPoint::TopLeft);
  page->setPosition(stage.screenOriginX(), 0);
  page->style.fill = {1, 1, 1, 1};
  page->name = "pageBackground";
  view().insert(page);
  background_ = page;

  const std::string question = "Please rate\n" + storedText(levelKey("name")) + "\nfrom 1 (worst) to 5 (best):";
  auto text = platform::TextObject::create(question, kRatingFont, fittedRatingTextSize(question, kRatingStarTop),
                                           kRatingTextWidth);
  text->color = {0, 0, 0, 1};
  text->setReferencePoint(platform::RefPoint::TopLeft);
  text->setPosition(0, 0);
  text->name = "pageText";
  view().insert(text);
  text_ = text;

  for (size_t i = 0; i < kStarIds.size(); ++i) {
    // Copied into the handler below, so each star keeps its own number from 1 to 5.
    const int rating = static_cast<int>(i) + 1;
    auto star = ui::Button::create(engine_, {
                                                .defaultSrc = "buttons/star_shadow.png",
                                                .defaultX = kStarWidth,
                                                .defaultY = kStarHeight,
                                                .onEvent =
                                                    [this, rating](const ui::ButtonEvent& e) {
                                                      if (e.phase == "release") chooseStar(rating);
                                                    },
                                                .x = kStarLeft[i] + kStarWidth / 2,
                                                .y = kRatingStarTop + kStarHeight / 2,
                                                .id = std::string(kStarIds[i]),
                                            });
    star->name = kStarIds[i];
    view().insert(star);
    stars_.push_back(star);
  }
  services_.analytics().logEvent("enter_ratemenu");
}

// rating_ stays set through saving and the closing delay; only removePage() puts it back to 0 for
// the next visit.
void RateMenuScene::chooseStar(int rating) {
  if (rating_ != 0) return;  // one rating per visit
  removeStars();
  setPageText("Saving...");
  tries_ = 0;
  rating_ = rating;
  // Cleared here and not in removePage(), so the addresses can still be read after the scene is
  // left.
  posted_.clear();
  post(true);
}

void RateMenuScene::post(bool secure) {
  PostParams params = getIdentityParamsForPost({{"rating", std::to_string(rating_)}, {"hash", storedText(levelKey("hash"))}});
  platform::HttpRequest req;
  req.method = platform::HttpMethod::Post;
  req.url = std::string(secure ? "https://" : "http://") + getTarnixBackEndServer() + "?level.getAllLevels";
  for (auto& [name, value] : params.headers) req.headers.push_back({name, value});
  req.body = std::move(params.body);
  req.connectTimeoutMs = kConnectTimeoutMs;
  req.timeoutMs = kPostTimeoutMs;
  posted_.push_back(req.url);
  pending_ = client_->request(std::move(req), [this](const platform::HttpReply& r) {
    // Reset before onReply(), which may post again and store a new id. Resetting it afterwards
    // would wipe that id, and removePage() could no longer cancel the new post.
    pending_ = 0;
    onReply(r);
  });
}

void RateMenuScene::onReply(const platform::HttpReply& reply) {
  // Only a 2xx reply holding JSON counts as saved.
  const bool ok = !reply.isError && reply.status >= 200 && reply.status <= 299 && !reply.response.empty() &&
                  platform::parseJson(reply.response).has_value();
  if (ok) {
    finish("Saved!");
    return;
  }
  // tries_ counts the repeats already sent and is read before it is raised: 0, 1 and 2 choose
  // https, 3, 4 and 5 choose http, and at 6 the scene gives up.
  if (tries_ < kLastTry) {
    // Posts 2 to 4 go over https, 5 to 7 over http.
    post(tries_ < kHttpsTries);
    ++tries_;
    return;
  }
  finish("Could not connect");
}

void RateMenuScene::finish(const std::string& message) {
  setPageText(message);
  leaveTimer_ = engine_.runtime().addTimer(
      kLeaveDelayMs,
      [this] {
        // The timer has fired, so its id is dropped before the scene change leads to removePage(),
        // which would otherwise cancel a finished timer.
        leaveTimer_ = 0;
        engine_.scenes().gotoScene(kCommunityMenuSceneName, "crossFade");
      },
      1, owner());
}

// Does nothing when there is no page text, as before enter() and after removePage().
void RateMenuScene::setPageText(const std::string& text) {
  auto* t = text_.get();
  if (!t) return;
  t->setText(text);
  // The stars are gone by now: the whole page's height is free.
  t->size = fittedRatingTextSize(text, kRatingPageHeight);
  // Keep the top-left corner where it was, whatever the new size.
  t->setReferencePoint(platform::RefPoint::TopLeft);
  t->setPosition(0, 0);
}

void RateMenuScene::removeStars() { platform::removeAndClear(stars_); }

// Can run repeatedly, since it skips ids that are 0 and leaves them at 0; enter(), exit() and
// destroy() all rely on this. The post and the timer must be cancelled because their handlers hold
// a bare pointer to this scene.
void RateMenuScene::removePage() {
  if (pending_) client_->cancel(pending_);
  pending_ = 0;
  if (leaveTimer_) engine_.runtime().cancelTimer(leaveTimer_);
  leaveTimer_ = 0;
  removeStars();
  platform::removeAndReset(background_, text_);
  rating_ = 0;
  tries_ = 0;
}

void RateMenuScene::exit() { removePage(); }

void RateMenuScene::destroy() { removePage(); }

namespace {
// Held weakly, so this static does not keep the client alive: the scene factory owns it, and
// ratingPostPending() answers false once the client is gone.
std::weak_ptr<platform::HttpClient>& ratingClient() {
  static std::weak_ptr<platform::HttpClient> client;
  return client;
}
}  // namespace

bool ratingPostPending() {
  auto client = ratingClient().lock();
  return client && client->pending() > 0;
}

void registerRateMenuScene(platform::Engine& engine, GameServices& services) {
  auto client = std::make_shared<platform::HttpClient>();
  ratingClient() = client;
  engine.addFramePrologue([weak = std::weak_ptr<platform::HttpClient>(client)] {
    if (auto c = weak.lock()) c->poll();
  });
  engine.scenes().registerScene(kRateMenuSceneName, [&engine, &services, client] {
    return std::make_unique<RateMenuScene>(engine, services, client);
  });
}

}  // namespace glorp::community
