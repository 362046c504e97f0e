/*
 * Fills a table of SDL mixer functions from a library opened at run time, and keeps one such table
 * for the whole process.
 */
#include "platform/audio/Mixer.h"

#include "platform/system/LateLibrary.h"

namespace platform::audio_detail {

const Mixer* loadMixer(const char* file) {
  // Each field is paired with the name the library exports. A function added to Mixer needs its
  // line here, or its pointer stays null.
  return loadFunctionTable<Mixer>(file, "audio", "sounds are silent", [](Mixer& m, auto& bind) {
    bind(m.Init, "Mix_Init");
    bind(m.Quit, "Mix_Quit");
    bind(m.OpenAudio, "Mix_OpenAudio");
    bind(m.CloseAudio, "Mix_CloseAudio");
    bind(m.AllocateChannels, "Mix_AllocateChannels");
    bind(m.ReserveChannels, "Mix_ReserveChannels");
    bind(m.LoadWAV_RW, "Mix_LoadWAV_RW");
    bind(m.LoadMUS, "Mix_LoadMUS");
    bind(m.FreeChunk, "Mix_FreeChunk");
    bind(m.FreeMusic, "Mix_FreeMusic");
    bind(m.PlayChannel, "Mix_PlayChannel");
    bind(m.FadeInChannel, "Mix_FadeInChannel");
    bind(m.PlayMusic, "Mix_PlayMusic");
    bind(m.FadeInMusic, "Mix_FadeInMusic");
    bind(m.HaltChannel, "Mix_HaltChannel");
    bind(m.HaltMusic, "Mix_HaltMusic");
    bind(m.Playing, "Mix_Playing");
    bind(m.PlayingMusic, "Mix_PlayingMusic");
    bind(m.Pause, "Mix_Pause");
    bind(m.PauseMusic, "Mix_PauseMusic");
    bind(m.Resume, "Mix_Resume");
    bind(m.ResumeMusic, "Mix_ResumeMusic");
    bind(m.MasterVolume, "Mix_MasterVolume");
    bind(m.VolumeMusic, "Mix_VolumeMusic");
  });
}

const Mixer* mixer() {
  // A local static is set once even when threads race to it. A failure is kept as well: null is
  // not tried again.
  static const Mixer* const loaded = loadMixer(kMixerLibrary);
  return loaded;
}

}  // namespace platform::audio_detail
