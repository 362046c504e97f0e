#pragma once
// Channel bookkeeping shared by the audio backends: which generation holds
// each channel and how many channels are reserved. Channels are 1-based.

#include "platform/audio/Audio.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

class ChannelBook {
 public:
  explicit ChannelBook(int count) : generations_(static_cast<size_t>(count), 0) {}

  int count() const { return static_cast<int>(generations_.size()); }
  int reserved() const { return reserved_; }
  bool inRange(int channel) const { return channel >= 1 && channel <= count(); }

  // Reserves channels 1..n, clamped to the channel count; answers n.
  int reserve(int n);
  // A new generation on the channel (which must be in range).
  Playback start(int channel);
  // True while the handle's generation still holds its channel.
  bool current(Playback p) const;
  // The lowest unreserved channel for which isFree answers true, or 0.
  int firstFree(const std::function<bool(int)>& isFree) const;

 private:
  std::vector<uint64_t> generations_;
  uint64_t lastGeneration_ = 0;
  int reserved_ = 0;
};

}  // namespace platform
