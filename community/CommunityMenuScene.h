#pragma once
// "communitymenu": the levels players have shared, by category tab, as cards
// in a horizontal carousel. A tap selects a card, a tap on the selected card
// downloads its level into the documents directory, records it in the
// settings and hands over to "interLevel" as world 0. The back button goes
// to "mainmenu". Along the bottom, the sharing buttons: the tweet button
// opens the tweet page of the selected level in a web pop-up, the Facebook
// button only says that it is not there yet; the login button opens the
// sign-in dialog (an address and a password field), and a hot-spot opens the
// service's own page through the native module, when the build carries it.
// While a dialog is open the tabs, cards and sharing buttons ignore taps and
// back closes the dialog.

#include "app/ui/Button.h"
#include "app/ui/ImageDef.h"
#include "platform/codec/Value.h"
#include "platform/display/Display.h"
#include "platform/runtime/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/TextField.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace glorp {
class GameServices;
}

namespace glorp::community {

inline constexpr const char* kCommunityTabs[] = {"mine", "downloads", "featured", "best", "popular", "new"};
inline constexpr int kListingRetries = 3;
// Cards one listing shows at most; entries beyond are not shown.
inline constexpr size_t kMaxListedLevels = 500;
// Longest texts taken from a listing entry, in characters.
inline constexpr size_t kMaxListedNameChars = 100;  // "name" and "author"
inline constexpr size_t kMaxListedHashChars = 64;   // "md5"
// Longest texts the sign-in fields take, in characters.
inline constexpr size_t kMaxEmailChars = 254;
inline constexpr size_t kMaxPasswordChars = 128;

// A server id in the one form the request, the file name and the settings
// use: a whole number 0 <= id < 10^14 given as a number, or as the text that
// number prints as (no sign, leading zero, fraction or exponent). Nothing for
// anything else.
std::optional<std::string> plainLevelId(const platform::Value& id);
// The text with each single quote doubled.
std::string doubleQuotes(std::string_view text);
// The community level file's name for a level id: "com.glorp.toss.W0L<id>.tmx".
std::string communityLevelFile(const std::string& id);

class CommunityMenuScene final : public platform::Scene {
 public:
  enum class Dialog { None, LoginDialog, TweetPopup };

  // Both must outlive the scene.
  CommunityMenuScene(platform::Engine& engine, GameServices& services);
  ~CommunityMenuScene() override;

  void willEnter() override;  // the page and its borders
  void enter() override;      // controls, tabs, the first listing after 500 ms
  void exit() override;       // everything made here removed, replies ignored

  const std::string& currentTab() const { return tab_; }
  int selected() const { return selected_; }  // 1-based; 0: none
  bool loading() const { return loading_; }
  Dialog dialog() const { return dialog_; }
  // The sign-in dialog's fields while it is open.
  platform::TextField* addressField() const { return addressField_.get(); }
  platform::TextField* passwordField() const { return passwordField_.get(); }

 private:
  struct Listed {
    std::string name, author;
    platform::Value id;
    std::string hash;
    bool rated = false;
    platform::Ref<platform::Group> card;
    platform::Bounds box;  // the card's own, as made
  };

  void makeControls();
  void resetListing(bool tabChange);
  // Asks for the listing of a category (the current tab's when empty).
  void requestListing(const std::string& category = "");
  void onListing(const std::optional<platform::Value>& reply);
  void makeCard(const platform::Value& entry, int position);
  void select(int position);
  void download(int position);
  void onDownload(const Listed& level, const std::optional<platform::Value>& reply);
  void showTabs(bool withCurrent = true);
  void showLoadingIcon();
  void showPlayIcon();
  // Each frame: a card wholly off screen is hidden, so that a long listing
  // costs a frame no more than a short one. A card within a card's pitch of
  // the screen stays shown: a slide or a change of window after this look
  // brings no hidden card into view.
  void hideCardsOffScreen();
  void setStatus(const std::string& text);
  void onRelease(const std::string& id);
  void tapSound();
  void shareOnFacebook();
  void openTweetPopup();
  void openLoginDialog();
  void showLoginDialog();
  void removeLoginDialog();
  void signIn();
  void onSignIn(const std::optional<platform::Value>& reply);
  void openServicePage();
  void layOverlay();
  void closeDialog();
  void removeAll();
  // Wraps a reply handler so that it does nothing once this visit is over.
  template <class F>
  auto whileHere(F f);
  // Pictures inside parent (kept for removeAll when parent is the view): by
  // the top-left corner, or centred on (x, y).
  platform::Ref<platform::ImageObject> image(platform::Group& parent, const ui::ImageDef& def);
  platform::Ref<platform::ImageObject> centredImage(platform::Group& parent, const std::string& file, double w,
                                                    double h, double x, double y);
  std::shared_ptr<ui::Button> hotSpot(platform::Group& parent, const std::string& id, const std::string& file,
                                      double w, double h, double left, double top);

  platform::Engine& engine_;
  GameServices& services_;
  platform::OwnerId owner_;
  std::shared_ptr<int> visit_;  // replaced on each visit; replies hold it weakly
  bool isSoundOn_ = false;
  bool leaving_ = false;
  std::string tab_ = "featured";
  std::vector<Listed> levels_;
  int selected_ = 0;
  bool loading_ = false;
  int retryCount_ = 0;
  std::string listingCategory_;  // of the listing awaited or shown
  Dialog dialog_ = Dialog::None;
  platform::Ref<platform::ImageObject> overlay_;
  std::vector<platform::Ref<platform::DisplayObject>> loginParts_;
  platform::Ref<platform::TextField> addressField_, passwordField_;
  // One per opening of the sign-in dialog: a reply to a dialog closed since does nothing.
  std::shared_ptr<int> loginDialog_;
  bool signingIn_ = false;
  platform::Ref<platform::TextObject> status_;
  platform::Ref<platform::ImageObject> loadingIcon_, playIcon_;
  std::vector<platform::Ref<platform::ImageObject>> tabOrange_, tabGrey_;
  std::vector<platform::Ref<platform::DisplayObject>> made_;
};

// Registers "communitymenu".
void registerCommunityScenes(platform::Engine& engine, GameServices& services);

}  // namespace glorp::community
