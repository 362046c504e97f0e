#pragma once
// The SDL mixer, loaded while the game runs (LateLibrary.h) instead of at
// start-up: it brings a dozen decoder, synthesiser and sound-server
// libraries that nothing else uses. Internal to the audio module.

#include <SDL_mixer.h>

namespace platform::audio_detail {

// The soname of the SDL mixer, for a preload.
inline constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

// The functions of the mixer the audio module calls.
struct Mixer {
  decltype(&Mix_Init) Init = nullptr;
  decltype(&Mix_Quit) Quit = nullptr;
  decltype(&Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_ReserveChannels) ReserveChannels = nullptr;
  decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&Mix_LoadMUS) LoadMUS = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&Mix_FreeMusic) FreeMusic = nullptr;
  decltype(&Mix_PlayChannel) PlayChannel = nullptr;
  decltype(&Mix_FadeInChannel) FadeInChannel = nullptr;
  decltype(&Mix_PlayMusic) PlayMusic = nullptr;
  decltype(&Mix_FadeInMusic) FadeInMusic = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_HaltMusic) HaltMusic = nullptr;
  decltype(&Mix_Playing) Playing = nullptr;
  decltype(&Mix_PlayingMusic) PlayingMusic = nullptr;
  decltype(&Mix_Pause) Pause = nullptr;
  decltype(&Mix_PauseMusic) PauseMusic = nullptr;
  decltype(&Mix_Resume) Resume = nullptr;
  decltype(&Mix_ResumeMusic) ResumeMusic = nullptr;
  decltype(&Mix_MasterVolume) MasterVolume = nullptr;
  decltype(&Mix_VolumeMusic) VolumeMusic = nullptr;
};

// The mixer, loaded on the first call (from any thread); null when it cannot
// be loaded, said once in the log.
const Mixer* mixer();

// The same from another file, for tests; logged the same way.
const Mixer* loadMixer(const char* file);

}  // namespace platform::audio_detail
