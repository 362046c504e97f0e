/*
 * Creates the device-backed audio, handing it the caller's clock, and names the mixer library for
 * a preload.
 */
#include "platform/audio/Audio.h"

#include "platform/audio/DeviceAudio.h"
#include "platform/audio/Mixer.h"

namespace platform {

std::unique_ptr<Audio> openAudio(std::function<int64_t()> now) { return std::make_unique<DeviceAudio>(std::move(now)); }

std::vector<std::string> audioLibraries() { return {audio_detail::kMixerLibrary}; }

}  // namespace platform
