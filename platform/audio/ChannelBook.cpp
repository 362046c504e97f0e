/*
 * Gives each play on a channel a new generation number, so an older handle stops matching once its
 * channel is used again.
 */
#include "platform/audio/ChannelBook.h"

#include <algorithm>

namespace platform {

int ChannelBook::reserve(int n) {
  reserved_ = std::clamp(n, 0, count());
  return reserved_;
}

Playback ChannelBook::start(int channel) {
  uint64_t g = ++lastGeneration_;
  generations_[static_cast<size_t>(channel - 1)] = g;
  return Playback{.channel = channel, .generation = g};
}

bool ChannelBook::current(Playback p) const {
  // The range check comes first, as it keeps the index into generations_ valid.
  return p.valid() && inRange(p.channel) && generations_[static_cast<size_t>(p.channel - 1)] == p.generation;
}

int ChannelBook::firstFree(const std::function<bool(int)>& isFree) const {
  for (int c = reserved_ + 1; c <= count(); ++c) {
    if (isFree(c)) return c;
  }
  return 0;
}

}  // namespace platform
