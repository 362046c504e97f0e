#pragma once
// The audio of the game in a window: the SDL mixer on the audio device. The
// device opens on the start-up thread once the first frame is shown (the
// mixer library loaded, SDL audio started, the device opened), and that
// thread then decodes the loaded effects, one after another, as they are
// loaded. Without a start-up thread it does so on a thread of its own.
//
// Until the device is open: a load checks that the file looks like a sound
// and answers at once (the sound is loaded into the mixer once it is open),
// the reserved channels and the volume are kept for it, and nothing plays,
// so there is nothing to stop, pause or resume. A play waits for the device:
// no first play is silent. When the mixer cannot be loaded or no device
// opens, the backend is the silent one (RecordingAudio without a log), with a
// log line, and it is handed what was kept. A sound the backend then cannot
// load plays nothing.
//
// The calls are made on one thread, as for any Audio.

#include "platform/audio/Audio.h"
#include "platform/audio/MixerAudio.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform {

class DeviceAudio final : public Audio {
 public:
  using Opener = std::function<std::unique_ptr<MixerAudio>()>;

  // now: the game clock in ms, for the silent backend. open: opens the
  // device (on the device's thread); the real one unless a test gives
  // another.
  explicit DeviceAudio(std::function<int64_t()> now, Opener open = &MixerAudio::open);
  ~DeviceAudio() override;
  DeviceAudio(const DeviceAudio&) = delete;
  DeviceAudio& operator=(const DeviceAudio&) = delete;

  std::optional<Sound> loadEffect(const std::filesystem::path& path) override;
  std::optional<Sound> loadStream(const std::filesystem::path& path) override;
  Playback play(Sound sound, PlayDef def = {}) override;
  void stop(Playback playback) override;
  bool isPlaying(Playback playback) const override;
  void stopAll() override;
  void pauseAll() override;
  void resumeAll() override;
  int reserveChannels(int count) override;
  int channelCount() const override { return MixerAudio::kChannels; }
  void setVolume(double volume) override;

  // The backend, once the device is open or known missing (waits for that):
  // the MixerAudio, or the silent RecordingAudio.
  Audio& backend();

 private:
  struct Kept {
    std::filesystem::path path;
    bool stream = false;
    std::optional<Sound> backend;  // once the backend has loaded it
  };

  std::optional<Sound> load(const std::filesystem::path& path, bool stream);
  // Opens the device and hands it what was kept; then, with decode, decodes
  // what is loaded until the end. Runs on the start-up thread, or on a
  // thread of its own without one.
  void run(bool decode);
  // Waits for the device to be open or known missing (the start-up thread's
  // later work is started for it).
  void waitForBackend(std::unique_lock<std::mutex>& lock);
  // The sound in the backend's ids; nothing for an unknown or failed one.
  std::optional<Sound> backendSound(Sound sound) const;

  std::function<int64_t()> now_;
  Opener open_;
  mutable std::mutex mutex_;  // guards everything below
  std::condition_variable changed_;
  std::unique_ptr<Audio> backend_;   // null until the device is open or known missing
  MixerAudio* mixer_ = nullptr;      // backend_, when it is the mixer
  std::vector<Kept> sounds_;         // Sound id n is sounds_[n - 1]
  std::map<std::pair<std::string, bool>, Sound> byPath_;
  std::optional<int> reserved_;      // kept until the backend exists
  std::optional<double> volume_;     // the same
  uint64_t loads_ = 0;               // loads into the mixer, for its thread to decode
  bool stopping_ = false;
  bool finished_ = false;  // run() has returned
  std::thread thread_;     // without a start-up thread
};

}  // namespace platform
