#include "platform/audio/Audio.h"

#include "platform/audio/MixerAudio.h"
#include "platform/audio/RecordingAudio.h"
#include "platform/system/Log.h"

namespace platform {

std::unique_ptr<Audio> openAudio(std::function<int64_t()> now) {
  if (auto mixer = MixerAudio::open()) return mixer;
  platform::log("audio", "no sound device; sounds are silent");
  return std::make_unique<RecordingAudio>(std::move(now), false);
}

}  // namespace platform
