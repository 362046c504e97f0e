#pragma once
// The audio device through the SDL mixer. Effects are decoded into memory
// and mixed on channels; a stream is the mixer's one music track, bound to
// the channel it was played on so that handles treat it like any channel.
// Only one MixerAudio is open at a time (the mixer is process-wide).
//
// Loading an effect or a stream only checks that its file holds a sound
// format the mixer reads; decoding an effect, or opening a stream, waits for
// decodeNext() (one sound per call, which the device's own thread makes, see
// DeviceAudio) or for the sound's first play, which does it then, or waits
// for the decode under way. So start-up does not wait for every sound, and no
// first play is silent. A file that fails to decode or open is logged and
// plays nothing.
//
// The mixer library itself is loaded at the first open (Mixer.h).

#include "platform/audio/Audio.h"
#include "platform/audio/ChannelBook.h"

#include <filesystem>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

struct Mix_Chunk;
struct _Mix_Music;

namespace platform {

class MixerAudio final : public Audio {
 public:
  static constexpr int kChannels = 32;

  // Opens the device (SDL audio, 44.1 kHz stereo, kChannels channels), on
  // any thread; the MixerAudio is then used on one thread (decodeNext()
  // aside). Nothing, with a log line, when the mixer cannot be loaded, the
  // device cannot open, or one is open already.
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
  // any; answers whether there was one. The one call another thread may
  // make while the owner calls the rest.
  bool decodeNext();

  // How many loaded sounds still wait for their decode (or open).
  size_t undecoded() const;

  // Whether the file starts like a sound the mixer decodes (Ogg, WAVE,
  // AIFF, FLAC, VOC or MP3), without decoding it: what a load checks. A log
  // line names a file that does not.
  static bool checkSoundFile(const std::filesystem::path& path);

 private:
  MixerAudio() = default;
  struct Loaded {
    Mix_Chunk* chunk = nullptr;
    _Mix_Music* music = nullptr;
    std::string pending;  // the file, until it is decoded or opened (or fails)
    bool stream = false;
    bool decoding = false;  // a thread decodes it now
  };

  std::optional<Sound> load(const std::filesystem::path& path, bool stream);
  bool channelPlaying(int channel) const;
  // Decodes sounds_[index] unless it is done, or waits for the thread that
  // decodes it now.
  void decode(size_t index);

  ChannelBook book_{kChannels};
  // Sound id n is sounds_[n - 1]; a deque, so an entry being decoded stays
  // where it is while loads add more. The mutex guards it and nextDecode_.
  std::deque<Loaded> sounds_;
  mutable std::mutex mutex_;
  std::condition_variable decoded_;
  std::map<std::pair<std::string, bool>, Sound> byPath_;
  int streamChannel_ = 0;  // the channel the music track was played on, or 0
  size_t nextDecode_ = 0;  // sounds_ before it hold no effect still to decode
};

}  // namespace platform
