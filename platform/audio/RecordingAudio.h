#pragma once
// The audio backend for tests and for machines without a sound device: it
// plays nothing, keeps channels, handles and timing as a real device would
// (a sound ends once its file's length has passed on the given clock, times
// its plays), and records calls with the clock time: the last kKeptCalls, and
// always every call since the last scene change, with a running count.

#include "platform/audio/Audio.h"
#include "platform/audio/ChannelBook.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

// One recorded call. Kept by value; a test may hold a copy as long as it likes.
struct AudioCall {
  enum class Op { LoadEffect, LoadStream, Play, Stop, StopAll, PauseAll, ResumeAll, ReserveChannels, SetVolume };
  Op op = Op::Play;
  int64_t time = 0;              // the clock when the call was made, ms
  std::filesystem::path path{};  // loads and plays: the sound's file
  std::string name{};            // the file name without folder and extension ("get_treat")
  bool stream = false;           // loads and plays: a stream rather than an effect
  int channel = 0;               // play: the channel taken (0: none); stop: the handle's channel
  int loops = 0;                 // play
  int fadeInMs = 0;              // play
  int count = 0;                 // reserveChannels: the count asked for
  double volume = 1;             // setVolume
  bool ok = true;                // load: loaded; play: started; stop: stopped a playing sound
};

class RecordingAudio final : public Audio {
 public:
  static constexpr int kChannels = 32;

  // Loads are recorded when a file is read (or fails), not when a loaded
  // path is asked for again.
  // now: the clock in ms, read on every call. keepLog false keeps no calls
  // (the silent stand-in for a missing device).
  explicit RecordingAudio(std::function<int64_t()> now, bool keepLog = true);
  RecordingAudio(const RecordingAudio&) = delete;
  RecordingAudio& operator=(const RecordingAudio&) = delete;

  std::optional<Sound> loadEffect(const std::filesystem::path& path) override;
  std::optional<Sound> loadStream(const std::filesystem::path& path) override;
  Playback play(Sound sound, PlayDef def = {}) override;
  void stop(Playback playback) override;
  bool isPlaying(Playback playback) const override;
  void stopAll() override;
  void pauseAll() override;
  void resumeAll() override;
  int reserveChannels(int count) override;
  int channelCount() const override { return book_.count(); }
  void setVolume(double volume) override;

  // --- For tests.
  // The calls kept, oldest first: at least the last kKeptCalls and every call
  // since markSceneChange.
  static constexpr size_t kKeptCalls = 10000;
  const std::deque<AudioCall>& calls() const { return calls_; }
  // The calls since the last markSceneChange (all kept), oldest first.
  std::vector<AudioCall> callsSinceSceneChange() const;
  // Every call recorded, kept or not.
  uint64_t totalCalls() const { return totalCalls_; }
  void clearCalls() {
    calls_.clear();
    sceneStart_ = 0;
  }
  // Marks the start of a new scene's calls.
  void markSceneChange() { sceneStart_ = calls_.size(); }
  // Called with each call as it is recorded (the script player's trace).
  std::function<void(const AudioCall&)> onCall;
  // Overrides the length of one play of a loaded sound, in ms.
  void setLength(Sound sound, int64_t ms);
  // The file a loaded sound came from (empty for an invalid one).
  std::filesystem::path pathOf(Sound sound) const;
  double volume() const { return volume_; }

 private:
  struct Loaded {
    std::filesystem::path path{};
    bool stream = false;
    int64_t lengthMs = 0;
  };
  struct Channel {
    bool active = false;  // started and not stopped (it may have finished by the clock)
    Sound sound{};
    int64_t start = 0;      // clock at the start, moved on by the time spent paused
    int64_t endMs = 0;      // play time until the end; -1 forever
    int64_t pausedAt = -1;  // clock when paused, or -1
  };

  std::optional<Sound> load(const std::filesystem::path& path, bool stream);
  bool channelPlaying(int channel) const;
  void record(AudioCall call);

  std::function<int64_t()> now_;
  bool keepLog_;
  ChannelBook book_{kChannels};
  std::vector<Loaded> sounds_;  // Sound id n is sounds_[n - 1]
  std::map<std::pair<std::string, bool>, Sound> byPath_;
  std::vector<Channel> channels_ = std::vector<Channel>(kChannels);
  int streamChannel_ = 0;  // the channel the stream plays on, or 0
  double volume_ = 1;
  std::deque<AudioCall> calls_;
  size_t sceneStart_ = 0;  // index in calls_ of the first call since the scene change
  uint64_t totalCalls_ = 0;
};

}  // namespace platform
