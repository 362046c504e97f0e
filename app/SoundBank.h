#pragma once
// The sound bank: every sound of the game under a lower-case name, loaded
// once and kept for the run, and the one music stream that loops on the
// reserved channel 1.
//
// A name reaches a file ("audiofx/<file><suffix>") only when, lower-cased,
// it holds nothing but letters, digits and underscores; any other name is a
// missing sound.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audio/Audio.h"
#include "platform/runtime/Runtime.h"
#include "platform/system/System.h"

namespace glorp {

class SoundBank {
 public:
  static constexpr int kMusicChannel = 1;
  static constexpr platform::TimeMs kMusicDelayMs = 100;
  static constexpr int kMusicFadeInMs = 100;

  // The bank's timers belong to owner; all references must outlive the bank.
  SoundBank(platform::Audio& audio, platform::Runtime& runtime, const platform::System& system,
            platform::OwnerId owner);
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;
  ~SoundBank();

  // The file ending of every sound on a platform: ".ogg" on "Android",
  // "Win" and "Linux", ".m4a" elsewhere.
  static std::string suffixFor(std::string_view platformName);
  // The lower-cased name when it may name a file; nothing otherwise.
  static std::optional<std::string> fileSafeName(std::string_view name);

  // Chooses the suffix (from the platform name now) and loads the seven
  // music streams and the thirty common effects.
  void setUp();

  // Loads the effect "audiofx/<name><suffix>" unless the bank holds it; a
  // failed load leaves no entry, so the next call tries again.
  void loadSound(std::string_view name);
  // The loaded sound, or nothing.
  std::optional<platform::Sound> getSound(std::string_view name) const;

  // Changes the music: nothing stops it (and all audio) when music plays;
  // the name playing goes on; another name stops all audio when music
  // plays and starts that stream 100 ms later, looping, with a 100 ms
  // fade-in. Only one start is ever pending: each switch cancels it.
  void switchMusic(std::optional<std::string_view> name);
  // The ambience of a world (1 to 5; any other number: the candy factory).
  void playWorldMusic(int world);
  static std::string worldMusicName(int world);

  // The stream that plays or is about to play.
  const std::optional<std::string>& backgroundMusicFile() const { return backgroundMusicFile_; }
  bool musicStartPending() const { return pendingStart_ != 0; }
  const std::string& suffix() const { return suffix_; }

  // The first bank name that loaded a file, for logs and the trace (empty
  // when no name did).
  std::string nameOfFile(const std::filesystem::path& file) const;

 private:
  std::optional<platform::Sound> loadFile(const std::string& name, const std::string& file, bool stream);
  void startPendingMusic();

  platform::Audio& audio_;
  platform::Runtime& runtime_;
  const platform::System& system_;
  platform::OwnerId owner_;
  std::string suffix_ = ".ogg";
  std::map<std::string, platform::Sound, std::less<>> sounds_;
  std::map<std::string, std::string> fileNames_;  // file path -> first bank name
  std::optional<std::string> backgroundMusicFile_;
  platform::TimerId pendingStart_ = 0;
};

// --- The running game's bank.
void loadSound(std::string_view name);
std::optional<platform::Sound> getSound(std::string_view name);
void switchMusic(std::optional<std::string_view> name);
void playWorldMusic(int world);
// Plays an effect on any free channel (callers test "isSoundOn" first).
platform::Playback playSound(std::optional<platform::Sound> sound);

}  // namespace glorp
