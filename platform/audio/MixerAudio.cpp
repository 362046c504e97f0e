#include "platform/audio/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/system/Log.h"

namespace platform {
namespace {

bool gOpen = false;

int mixerVolume(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * MIX_MAX_VOLUME)); }

// Whether the file starts like a sound the mixer decodes (Ogg, WAVE, AIFF,
// FLAC, VOC or MP3), without decoding it.
bool looksLikeSound(const std::filesystem::path& path) {
  char head[12] = {};
  std::ifstream in(path, std::ios::binary);
  if (!in.read(head, sizeof head)) return false;
  auto starts = [&](const char* magic) { return std::memcmp(head, magic, std::strlen(magic)) == 0; };
  const auto b0 = static_cast<unsigned char>(head[0]), b1 = static_cast<unsigned char>(head[1]);
  return starts("OggS") || (starts("RIFF") && std::memcmp(head + 8, "WAVE", 4) == 0) || starts("FORM") ||
         starts("fLaC") || starts("Creative") || starts("ID3") || (b0 == 0xFF && (b1 & 0xE0) == 0xE0);
}

}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::open() {
  if (gOpen) {
    platform::log("audio", "the mixer is open already");
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    platform::log("audio", std::string("cannot start SDL audio: ") + SDL_GetError());
    return nullptr;
  }
  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
    platform::log("audio", std::string("no Ogg Vorbis decoder: ") + Mix_GetError());
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    platform::log("audio", std::string("cannot open the audio device: ") + Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  gOpen = true;
  return std::unique_ptr<MixerAudio>(new MixerAudio());
}

MixerAudio::~MixerAudio() {
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (Loaded& l : sounds_) {
    if (l.chunk) Mix_FreeChunk(l.chunk);
    if (l.music) Mix_FreeMusic(l.music);
  }
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  gOpen = false;
}

std::optional<Sound> MixerAudio::loadEffect(const std::filesystem::path& path) { return load(path, false); }

std::optional<Sound> MixerAudio::loadStream(const std::filesystem::path& path) { return load(path, true); }

std::optional<Sound> MixerAudio::load(const std::filesystem::path& path, bool stream) {
  auto key = std::make_pair(path.lexically_normal().string(), stream);
  if (auto it = byPath_.find(key); it != byPath_.end()) return it->second;
  Loaded l;
  l.stream = stream;
  if (looksLikeSound(path)) l.pending = path.string();
  if (l.pending.empty()) {
    platform::log("audio", std::string("cannot load ") + path.string() + ": missing, unreadable or not a sound file");
    return std::nullopt;
  }
  sounds_.push_back(l);
  Sound s{static_cast<uint32_t>(sounds_.size())};
  byPath_.emplace(key, s);
  return s;
}

void MixerAudio::decode(Loaded& l) {
  if (l.pending.empty()) return;
  if (l.stream) {
    l.music = Mix_LoadMUS(l.pending.c_str());
    if (!l.music) platform::log("audio", std::string("cannot open ") + l.pending + ": " + Mix_GetError());
    l.pending.clear();
    return;
  }
  if (SDL_RWops* file = SDL_RWFromFile(l.pending.c_str(), "rb")) {
    // The file stays ours to close: the mixer drops it without closing on
    // some failed decodes when it is told to close it itself.
    l.chunk = Mix_LoadWAV_RW(file, 0);
    SDL_RWclose(file);
  }
  if (!l.chunk) platform::log("audio", std::string("cannot decode ") + l.pending + ": " + Mix_GetError());
  l.pending.clear();
}

bool MixerAudio::decodeNext() {
  for (; nextDecode_ < sounds_.size(); ++nextDecode_) {
    if (sounds_[nextDecode_].pending.empty()) continue;
    decode(sounds_[nextDecode_++]);
    return true;
  }
  return false;
}

bool MixerAudio::channelPlaying(int channel) const {
  if (channel == streamChannel_ && Mix_PlayingMusic()) return true;
  return Mix_Playing(channel - 1) != 0;
}

Playback MixerAudio::play(Sound sound, PlayDef def) {
  if (!sound.valid() || sound.id > sounds_.size()) return {};
  int channel = def.channel;
  if (channel == 0) {
    channel = book_.firstFree([this](int c) { return !channelPlaying(c); });
    if (channel == 0) {
      platform::log("audio", "no free channel");
      return {};
    }
  } else if (!book_.inRange(channel)) {
    return {};
  }
  Loaded& l = sounds_[sound.id - 1];
  decode(l);  // its first play, before its turn came
  if (!l.chunk && !l.music) return {};
  int sdl = channel - 1;
  if (l.music) {
    // The stream takes the channel: whatever effect plays there ends.
    Mix_HaltChannel(sdl);
    Mix_HaltMusic();
    // The music track counts plays, channels count repeats.
    int plays = def.loops < 0 ? -1 : def.loops + 1;
    int rc = def.fadeInMs > 0 ? Mix_FadeInMusic(l.music, plays, def.fadeInMs) : Mix_PlayMusic(l.music, plays);
    if (rc != 0) {
      platform::log("audio", std::string("cannot play a stream: ") + Mix_GetError());
      streamChannel_ = 0;
      return {};
    }
    streamChannel_ = channel;
  } else {
    if (channel == streamChannel_) {
      Mix_HaltMusic();
      streamChannel_ = 0;
    }
    int loops = def.loops < 0 ? -1 : def.loops;
    int rc =
        def.fadeInMs > 0 ? Mix_FadeInChannel(sdl, l.chunk, loops, def.fadeInMs) : Mix_PlayChannel(sdl, l.chunk, loops);
    if (rc < 0) {
      platform::log("audio", std::string("cannot play an effect: ") + Mix_GetError());
      return {};
    }
  }
  return book_.start(channel);
}

void MixerAudio::stop(Playback playback) {
  if (!book_.current(playback)) return;
  if (playback.channel == streamChannel_) {
    Mix_HaltMusic();
    streamChannel_ = 0;
  } else {
    Mix_HaltChannel(playback.channel - 1);
  }
}

bool MixerAudio::isPlaying(Playback playback) const {
  return book_.current(playback) && channelPlaying(playback.channel);
}

void MixerAudio::stopAll() {
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  streamChannel_ = 0;
}

void MixerAudio::pauseAll() {
  Mix_Pause(-1);
  Mix_PauseMusic();
}

void MixerAudio::resumeAll() {
  Mix_Resume(-1);
  Mix_ResumeMusic();
}

int MixerAudio::reserveChannels(int count) {
  int n = book_.reserve(count);
  Mix_ReserveChannels(n);
  return n;
}

void MixerAudio::setVolume(double volume) {
  Mix_MasterVolume(mixerVolume(volume));
  Mix_VolumeMusic(mixerVolume(volume));
}

}  // namespace platform
