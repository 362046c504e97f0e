#pragma once
// Audio: effects and streams played on numbered channels.
//
// Channels are numbered from 1 to channelCount(). reserveChannels(n) keeps
// channels 1..n for callers that name them (music plays on channel 1): an
// effect asked to play on "any free channel" never takes a reserved one.
//
// Every sound that starts is reached through a Playback handle: its channel
// plus the generation of that channel when it started. Once the sound ends
// (finished, stopped, or replaced by another sound on that channel) the
// handle goes stale: isPlaying answers false and stop does nothing, so a
// stale handle never stops the sound that took its channel since.
//
// One stream plays at a time: playing a stream ends the one playing.
// Paused sounds count as playing (they have not finished).
//
// All calls are made on the main thread. No call throws; a failure answers
// nothing, an empty handle or false.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A loaded effect or stream. Loaded sounds stay loaded for the backend's
// lifetime, so a Sound stays valid as long as the Audio that made it.
struct Sound {
  uint32_t id = 0;
  bool valid() const { return id != 0; }
  friend bool operator==(const Sound&, const Sound&) = default;
};

// One start of a sound on a channel. An empty handle (channel 0) is what a
// play that could not start answers.
struct Playback {
  int channel = 0;
  uint64_t generation = 0;
  bool valid() const { return channel > 0; }
  friend bool operator==(const Playback&, const Playback&) = default;
};

struct PlayDef {
  int channel = 0;   // 1..channelCount(), or 0 for the first free unreserved channel
  int loops = 0;     // extra repeats after the first play; -1 repeats until stopped
  int fadeInMs = 0;  // volume rises from silence over this many ms
};

class Audio {
 public:
  virtual ~Audio() = default;

  // Loads a sound effect (decoded into memory) from a file. The same path
  // answers the same Sound without loading again. Nothing, with a log line
  // naming the file, when it is missing or cannot be decoded; a failed path
  // is tried again on the next call.
  virtual std::optional<Sound> loadEffect(const std::filesystem::path& path) = 0;
  // Loads a stream (decoded while it plays, for music); same rules.
  virtual std::optional<Sound> loadStream(const std::filesystem::path& path) = 0;

  // Starts a sound. On a named channel it replaces whatever plays there.
  // Answers an empty handle when the sound is not valid, the channel is out
  // of range, or no unreserved channel is free.
  virtual Playback play(Sound sound, PlayDef def = {}) = 0;
  // Stops the sound if the handle is still current; a stale handle does nothing.
  virtual void stop(Playback playback) = 0;
  // True from the start until the sound ends; false for a stale handle.
  virtual bool isPlaying(Playback playback) const = 0;

  // Stops every channel, effects and stream alike.
  virtual void stopAll() = 0;
  // Pauses every sound playing now; sounds started later play.
  virtual void pauseAll() = 0;
  virtual void resumeAll() = 0;

  // Reserves channels 1..count (0 releases all); answers the count reserved.
  virtual int reserveChannels(int count) = 0;
  virtual int channelCount() const = 0;
  // Master volume for every channel and the stream, 0 (silent) to 1.
  virtual void setVolume(double volume) = 0;
};

// The audio device with the SDL mixer when it opens; otherwise, with a log
// line, a silent backend that plays nothing but keeps handles and timing
// (RecordingAudio without a log). The device opens on a thread of its own,
// and the first play waits for it (DeviceAudio). now is the game clock in
// ms; only the silent backend reads it.
std::unique_ptr<Audio> openAudio(std::function<int64_t()> now);

// The libraries audio loads while the game runs, for a preload
// (LateLibrary.h).
std::vector<std::string> audioLibraries();

}  // namespace platform
