/*
 * Loads the game's sounds under their bank names and runs the background music. Set-up picks the
 * file ending first, then loads the streams and common effects; other effects are loaded on
 * request. Lookups pass through the same name check as those requests, so letter case does not
 * matter to them. A music switch records the wanted name at once but starts the stream from a
 * timer, which looks the name up when it fires. The free functions reach the running game's bank
 * and do nothing without one.
 */
#include "app/SoundBank.h"

#include "app/GameServices.h"
#include "platform/system/Log.h"
#include "platform/system/Paths.h"

namespace glorp {

namespace {

// The music streams: the file name is the sound name.
constexpr const char* kStreams[] = {
    "music_theme",          "ambience_grassy_fields",   "ambience_licorice_forest", "ambience_snowy_peaks",
    "ambience_brittle_caverns", "ambience_laboratory", "ambience_candy_factory",
};

// The name callers ask for and the file that holds it, without folder or ending. Asking for "coin"
// plays "get_treat".
struct CommonEffect {
  const char* name;
  const char* file;
};
// Loaded at start-up; several names share a file.
constexpr CommonEffect kCommonEffects[] = {
    {"tapsound", "tapsound"},
    {"tapsound_up", "tapsound"},
    {"tapsound_down", "tapsound"},
    {"fly", "fly"},
    {"explode", "explode"},
    {"crack_1", "crack_1"},
    {"crack_2", "crack_2"},
    {"crack_3", "crack_3"},
    {"crack_4", "crack_4"},
    {"coin", "get_treat"},
    {"cake", "get_cake"},
    {"cage_break", "cage_break"},
    {"backwards", "backwards"},
    {"balloon_pop", "balloon_pop"},
    {"snip", "snip"},
    {"poof", "poof"},
    {"hit_crate", "hit_crate"},
    {"enemy_die", "spearthrower_death"},
    {"glorp_die_by_enemy", "glorp_generic_die"},
    {"level_cheers", "level_finish_cheer"},
    {"level_boos", "level_finish_boo"},
    {"point_loop", "point_loop"},
    {"receive_star", "receive_star"},
    {"achievement_reached", "achievement_reached"},
    {"spearthrower_death", "spearthrower_death"},
    {"fan_down", "fan_down"},
    {"powerup_button", "powerup_button"},
    {"fuse", "fuse"},
    {"fail", "fail"},
    {"purchase", "purchase"},
};
// Adding or removing a table row stops the build until the count here is changed as well.
static_assert(std::size(kStreams) == 7);
static_assert(std::size(kCommonEffects) == 30);

}  // namespace

SoundBank::SoundBank(platform::Audio& audio, platform::Runtime& runtime, const platform::System& system,
                     platform::OwnerId owner)
    : audio_(audio), runtime_(runtime), system_(system), owner_(owner) {}

SoundBank::~SoundBank() {
  // The timer's callback holds a bare pointer to this bank, so it must not fire after the bank is
  // gone.
  if (pendingStart_) runtime_.cancelTimer(pendingStart_);
}

std::string SoundBank::suffixFor(std::string_view platformName) {
  if (platformName == "Android" || platformName == "Win" || platformName == "Linux") return ".ogg";
  return ".m4a";
}

std::optional<std::string> SoundBank::fileSafeName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    // Only ASCII letters are folded, whatever the locale. "Crack_1" becomes "crack_1", while
    // "crack-1", "a/b" and any name with an accented letter are refused, so a name cannot carry a
    // path out of the sound folder.
    if (u >= 'A' && u <= 'Z') u = static_cast<unsigned char>(u - 'A' + 'a');
    bool ok = (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
    if (!ok) return std::nullopt;
    out.push_back(static_cast<char>(u));
  }
  return out;
}

void SoundBank::setUp() {
  // This must come before the loads, because loadFile() builds each path with the suffix.
  suffix_ = suffixFor(system_.info().name);
  for (const char* s : kStreams) loadFile(s, s, true);
  for (const auto& e : kCommonEffects) loadFile(e.name, e.file, false);
}

std::optional<platform::Sound> SoundBank::loadFile(const std::string& name, const std::string& file, bool stream) {
  auto path = system_.resourcePath("audiofx/" + file + suffix_);
  if (!path) return std::nullopt;
  auto sound = stream ? audio_.loadStream(*path) : audio_.loadEffect(*path);
  if (!sound) return std::nullopt;
  // The two maps treat repeats differently: a bank name takes the newest sound, but a file keeps
  // the first name that loaded it. "enemy_die" comes before "spearthrower_death" in the table and
  // shares its file, so nameOfFile() answers "enemy_die" for it.
  sounds_.insert_or_assign(name, *sound);
  fileNames_.emplace(platform::normalPathString(*path), name);
  return sound;
}

void SoundBank::loadSound(std::string_view name) {
  auto safe = fileSafeName(name);
  if (!safe) {
    platform::log("sounds", "\"" + std::string(name) + "\" is not a sound name");
    return;
  }
  // The key is the checked name, so "Fly" finds the loaded "fly" and nothing is loaded twice.
  if (sounds_.count(*safe)) return;
  loadFile(*safe, *safe, false);
}

std::optional<platform::Sound> SoundBank::getSound(std::string_view name) const {
  auto safe = fileSafeName(name);
  if (!safe) return std::nullopt;
  auto it = sounds_.find(*safe);
  if (it == sounds_.end()) return std::nullopt;
  return it->second;
}

void SoundBank::switchMusic(std::optional<std::string_view> name) {
  if (!name) {
    // Audio is stopped only when music was set, so a call made in silence leaves running effects
    // alone.
    if (backgroundMusicFile_) {
      audio_.stopAll();
      backgroundMusicFile_.reset();
    }
    if (pendingStart_) {
      runtime_.cancelTimer(pendingStart_);
      pendingStart_ = 0;
    }
    return;
  }
  // The name is set as soon as a switch is made, so repeating it during the delay does not restart
  // the wait. The comparison uses the name as given, with its letter case.
  if (backgroundMusicFile_ && *backgroundMusicFile_ == *name) return;
  if (backgroundMusicFile_) audio_.stopAll();
  backgroundMusicFile_ = std::string(*name);
  // One pending start: a second switch within the delay replaces it rather
  // than adding a second start of the same stream.
  if (pendingStart_) runtime_.cancelTimer(pendingStart_);
  // The timer fires once. Switching to one stream at 0 ms and to another at 60 ms cancels the
  // first start and begins the second at about 160 ms.
  pendingStart_ = runtime_.addTimer(kMusicDelayMs, [this] { startPendingMusic(); }, 1, owner_);
}

void SoundBank::startPendingMusic() {
  // The timer has fired, so its id is forgotten before anything can return; otherwise
  // musicStartPending() would stay true and a later switch would cancel a finished timer.
  pendingStart_ = 0;
  if (!backgroundMusicFile_) return;
  auto sound = getSound(*backgroundMusicFile_);
  if (!sound) {
    platform::log("sounds", std::string("no music stream \"") + backgroundMusicFile_->c_str() + "\"");
    return;
  }
  audio_.play(*sound, {.channel = kMusicChannel, .loops = -1, .fadeInMs = kMusicFadeInMs});
}

std::string SoundBank::worldMusicName(int world) {
  switch (world) {
    case 1: return "ambience_grassy_fields";
    case 2: return "ambience_licorice_forest";
    case 3: return "ambience_snowy_peaks";
    case 4: return "ambience_brittle_caverns";
    case 5: return "ambience_laboratory";
    // World 6 lands here, as do 0 and negative numbers, so each number gives a stream that setUp()
    // asks for.
    default: return "ambience_candy_factory";
  }
}

void SoundBank::playWorldMusic(int world) { switchMusic(worldMusicName(world)); }

std::string SoundBank::nameOfFile(const std::filesystem::path& file) const {
  // Paths are normalised here just as loadFile() does when it stores them, so two spellings of one
  // path can match.
  auto it = fileNames_.find(platform::normalPathString(file));
  return it == fileNames_.end() ? std::string() : it->second;
}

// ---- The running game's bank.

void loadSound(std::string_view name) {
  if (auto* s = GameServices::current()) s->sounds().loadSound(name);
}

std::optional<platform::Sound> getSound(std::string_view name) {
  auto* s = GameServices::current();
  return s ? s->sounds().getSound(name) : std::nullopt;
}

void switchMusic(std::optional<std::string_view> name) {
  if (auto* s = GameServices::current()) s->sounds().switchMusic(name);
}

void playWorldMusic(int world) {
  if (auto* s = GameServices::current()) s->sounds().playWorldMusic(world);
}

platform::Playback playSound(std::optional<platform::Sound> sound) {
  auto* s = GameServices::current();
  // A sound that was never loaded arrives as nothing and gives a default Playback, so the result
  // of getSound() can be passed in unchecked.
  if (!s || !sound) return {};
  return s->audio().play(*sound);
}

}  // namespace glorp
