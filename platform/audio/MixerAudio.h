#pragma once
// The audio device through the SDL mixer. Effects are decoded into memory
// and mixed on channels; a stream is the mixer's one music track, bound to
// the channel it was played on so that handles treat it like any channel.
// Only one MixerAudio is open at a time (the mixer is process-wide).
//
// Loading an effect or a stream only checks that its file holds a sound
// format the mixer reads; decoding an effect, or opening a stream, waits for
// decodeNext() (one sound per call, which the game makes once a frame) or for
// the sound's first play, which does it then. So start-up does not wait for
// every sound, and no first play is silent. A file that fails to decode or
// open is logged and plays nothing.

#include "platform/audio/Audio.h"
#include "platform/audio/ChannelBook.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace platform {

class MixerAudio final : public Audio {
 public:
  static constexpr int kChannels = 32;

  // Opens the device (SDL audio, 44.1 kHz stereo, kChannels channels).
  // Nothing, with a log line, when it cannot open or one is open already.
  static std::unique_ptr<MixerAudio> open();
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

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

  // Decodes the oldest effect, or opens the oldest stream, still waiting, if
  // any; answers whether there was one.
  bool decodeNext();

 private:
  MixerAudio() = default;
  struct Loaded {
    Mix_Chunk* chunk = nullptr;
    _Mix_Music* music = nullptr;
    std::string pending;  // the file, until it is decoded or opened (or fails)
    bool stream = false;
  };

  std::optional<Sound> load(const std::filesystem::path& path, bool stream);
  bool channelPlaying(int channel) const;
  void decode(Loaded& l);

  ChannelBook book_{kChannels};
  std::vector<Loaded> sounds_;  // Sound id n is sounds_[n - 1]
  std::map<std::pair<std::string, bool>, Sound> byPath_;
  int streamChannel_ = 0;  // the channel the music track was played on, or 0
  size_t nextDecode_ = 0;  // sounds_ before it hold no effect still to decode
};

}  // namespace platform
