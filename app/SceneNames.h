#pragma once
// The names every scene is registered under, gone to and compared with. The
// screens, the community browser and the level all live above app/, so each
// of them can name any other's scene without reaching across.

namespace glorp {

// The menus (screens/).
inline constexpr const char* kTitleSceneName = "title";
inline constexpr const char* kMainMenuSceneName = "mainmenu";
inline constexpr const char* kWorldMenuSceneName = "worldmenu";
inline constexpr const char* kLevelMenuSceneName = "levelmenu";
inline constexpr const char* kInterLevelSceneName = "interLevel";
inline constexpr const char* kStoryCardSceneName = "storyCard";
inline constexpr const char* kStoreMenuSceneName = "storemenu";
inline constexpr const char* kAchievementMenuSceneName = "achievementmenu";
inline constexpr const char* kBioMenuSceneName = "biomenu";
inline constexpr const char* kOptionMenuSceneName = "optionmenu";
// The three information pages the option menu opens.
inline constexpr const char* kAboutSceneName = "about";
inline constexpr const char* kCreditSceneName = "credit";
inline constexpr const char* kOtherGamesSceneName = "othergames";

// The community browser and the rating page after a community level
// (community/).
inline constexpr const char* kCommunityMenuSceneName = "communitymenu";
inline constexpr const char* kRateMenuSceneName = "ratemenu";

// A level being played, and the page that explains a broken level file
// (level/).
inline constexpr const char* kLevelSceneName = "level";
inline constexpr const char* kLevelErrorSceneName = "levelError";

}  // namespace glorp
