#pragma once
// The "ratemenu" scene: after a community level is won, asks the player for
// one to five stars, posts the rating to the back end (four tries over
// https, then three over http) and goes back to "communitymenu". There is no
// back button: the screen is left only after a rating.

#include <memory>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/engine/Engine.h"
#include "platform/net/HttpClient.h"
#include "platform/scene/SceneManager.h"

namespace glorp {
class GameServices;
}

namespace glorp::ui {
class Button;
}

namespace glorp::community {

// The page's text: "Coaster", black, its box's top-left corner at (0, 0).
// Its box spans the page's 960 points, and its size is the largest up to 96
// points at which every word stands whole on one line and the lines end
// above the stars (or, once they are gone, above the page's foot).
inline constexpr const char* kRatingFont = "Coaster";
inline constexpr double kRatingTextWidth = 960;
inline constexpr double kRatingTextLargest = 96;
inline constexpr double kRatingTextSmallest = 12;
inline constexpr double kRatingStarTop = 454;
inline constexpr double kRatingPageHeight = 640;
// The size the text is drawn at, with its lines kept within maxHeight.
double fittedRatingTextSize(const std::string& text, double maxHeight);

class RateMenuScene : public platform::Scene {
 public:
  // The engine and the services must outlive the scene; the client's poll()
  // must run once a frame.
  RateMenuScene(platform::Engine& engine, GameServices& services, std::shared_ptr<platform::HttpClient> client);

  // Stops the music when it is on, draws the page and logs "enter_ratemenu".
  // A star's release removes the stars, shows "Saving..." and posts.
  void enter() override;
  // Leaving: drops pending posts, the delay and the page.
  void exit() override;
  void destroy() override;

  // The page's text object; empty before enter and after exit.
  platform::Ref<platform::TextObject> pageText() const { return text_; }
  // The addresses of the posts sent since the last star was chosen, in order.
  const std::vector<std::string>& postedAddresses() const { return posted_; }
  // The chosen rating (0 until a star is chosen).
  int rating() const { return rating_; }

 private:
  void chooseStar(int rating);
  // Sends the rating once, over https or over http.
  void post(bool secure);
  void onReply(const platform::HttpReply& reply);
  void finish(const std::string& message);
  void setPageText(const std::string& text);
  void removeStars();
  void removePage();

  platform::Engine& engine_;
  GameServices& services_;
  std::shared_ptr<platform::HttpClient> client_;
  platform::Ref<platform::RectShape> background_;
  platform::Ref<platform::TextObject> text_;
  std::vector<platform::Ref<ui::Button>> stars_;
  std::vector<std::string> posted_;
  platform::HttpRequestId pending_ = 0;
  platform::TimerId leaveTimer_ = 0;
  int tries_ = 0;
  int rating_ = 0;
};

// Registers "ratemenu" with the engine's scene manager. Its HTTP client is
// made here, once, and polled at the start of every frame. The engine and
// the services must outlive the scene manager's scenes.
void registerRateMenuScene(platform::Engine& engine, GameServices& services);
// Whether the last registered rating screen has a post under way.
bool ratingPostPending();

}  // namespace glorp::community
