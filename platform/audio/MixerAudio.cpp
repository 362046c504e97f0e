/*
 * Plays sounds through SDL's mixer, with effects on its channels and one stream on its separate
 * music track. A load only notes the file; decode() later turns it into a chunk or music, called
 * by decodeNext() on a worker thread or by play() on the owner's. mutex_ guards the list of sounds
 * those two threads share, while book_, byPath_ and streamChannel_ belong to the owner alone.
 * Channels are 1-based here and 0-based in SDL, hence the subtractions.
 */
#include "platform/audio/MixerAudio.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/audio/Mixer.h"
#include "platform/system/StartUpThread.h"
#include "platform/system/Log.h"
#include "platform/system/Paths.h"

namespace platform {
namespace {

using audio_detail::Mixer;

// Claimed at the start of open() with an exchange, so of two threads opening at once only one goes
// on. Every failure after that gives it back.
std::atomic<bool> gOpen = false;

// The mixer of an open MixerAudio: loaded, since open() succeeded.
const Mixer& mix() { return *audio_detail::mixer(); }

// Scales 0..1 to the mixer's 0..128: 0.5 gives 64, and 1.7 is clamped and gives 128.
int mixerVolume(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * MIX_MAX_VOLUME)); }

bool startSdlAudio() {
  // Start and stop take the same mutex, because open() may run on another thread than the rest of
  // the SDL set-up.
  std::lock_guard lock(sdlSubsystemMutex());
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
  platform::log("audio", std::string("cannot start SDL audio: ") + SDL_GetError());
  return false;
}

void stopSdlAudio() {
  std::lock_guard lock(sdlSubsystemMutex());
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Whether the file starts like a sound the mixer decodes, without decoding it.
bool looksLikeSound(const std::filesystem::path& path) {
  unsigned char head[12] = {};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  size_t got = 0;
  // A read may return fewer bytes than asked or be interrupted by a signal, so it repeats until
  // the head is full, the file ends or an error comes.
  while (got < sizeof head) {
    const ssize_t n = ::read(fd, head + got, sizeof head - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got < sizeof head) return false;
  auto starts = [&](const char* magic) { return std::memcmp(head, magic, std::strlen(magic)) == 0; };
  // RIFF holds other kinds of data too, so WAVE must follow at byte 8. The last test is for an MP3
  // without a tag, whose frames begin with eleven set bits: 0xFF 0xFB passes, as 0xFB & 0xE0 is
  // 0xE0.
  return starts("OggS") || (starts("RIFF") && std::memcmp(head + 8, "WAVE", 4) == 0) || starts("FORM") ||
         starts("fLaC") || starts("Creative") || starts("ID3") || (head[0] == 0xFF && (head[1] & 0xE0) == 0xE0);
}

}  // namespace

bool MixerAudio::checkSoundFile(const std::filesystem::path& path) {
  if (looksLikeSound(path)) return true;
  platform::log("audio", std::string("cannot load ") + path.string() + ": missing, unreadable or not a sound file");
  return false;
}

std::unique_ptr<MixerAudio> MixerAudio::open() {
  const Mixer* m = audio_detail::mixer();
  if (!m) return nullptr;
  if (gOpen.exchange(true)) {
    platform::log("audio", "the mixer is open already");
    return nullptr;
  }
  if (!startSdlAudio()) {
    gOpen = false;
    return nullptr;
  }
  // Without the Ogg decoder the device still opens, since other formats can play.
  if ((m->Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
    platform::log("audio", std::string("no Ogg Vorbis decoder: ") + Mix_GetError());
  }
  if (m->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    platform::log("audio", std::string("cannot open the audio device: ") + Mix_GetError());
    m->Quit();
    stopSdlAudio();
    gOpen = false;
    return nullptr;
  }
  // The mixer starts with 8 channels; book_ hands out up to kChannels, so they must exist before
  // the first play.
  m->AllocateChannels(kChannels);
  // The mixer marks a paused channel with the clock's time, and a mark of 0
  // reads as not paused: a pause in SDL's first millisecond would let every
  // effect play on. The clock starts with SDL's audio, so wait out that
  // millisecond (at most one) here.
  while (SDL_GetTicks64() == 0) SDL_Delay(1);
  return std::unique_ptr<MixerAudio>(new MixerAudio());
}

// No decodeNext() may be running by now. Playback halts before its data is freed, the sounds go
// while the mixer is still open, and gOpen is cleared last so that a new open() cannot overlap the
// shutdown.
MixerAudio::~MixerAudio() {
  const Mixer& m = mix();
  m.HaltChannel(-1);
  m.HaltMusic();
  for (Loaded& l : sounds_) {
    if (l.chunk) m.FreeChunk(l.chunk);
    if (l.music) m.FreeMusic(l.music);
  }
  m.CloseAudio();
  m.Quit();
  stopSdlAudio();
  gOpen = false;
}

std::optional<Sound> MixerAudio::loadEffect(const std::filesystem::path& path) { return load(path, false); }

std::optional<Sound> MixerAudio::loadStream(const std::filesystem::path& path) { return load(path, true); }

std::optional<Sound> MixerAudio::load(const std::filesystem::path& path, bool stream) {
  // The stream flag is part of the key, so one file loaded both ways gets two ids.
  auto key = std::make_pair(normalPathString(path), stream);
  if (auto it = byPath_.find(key); it != byPath_.end()) return it->second;
  if (!checkSoundFile(path)) return std::nullopt;
  Loaded l;
  l.stream = stream;
  l.pending = path.string();
  Sound s;
  {
    std::lock_guard lock(mutex_);
    sounds_.push_back(std::move(l));
    s.id = static_cast<uint32_t>(sounds_.size());
  }
  byPath_.emplace(key, s);
  return s;
}

// Works in three steps: claim the sound under the lock, decode it without the lock, then store the
// result under the lock. The owner can thus load and play other sounds during a long decode, and a
// second caller for the same sound waits for the first.
void MixerAudio::decode(size_t index) {
  std::unique_lock lock(mutex_);
  Loaded& l = sounds_[index];
  decoded_.wait(lock, [&] { return !l.decoding; });
  // An empty name means done or failed, so a file that failed is not tried again.
  if (l.pending.empty()) return;
  l.decoding = true;
  const std::string file = l.pending;
  const bool stream = l.stream;
  lock.unlock();
  const Mixer& m = mix();
  Mix_Chunk* chunk = nullptr;
  Mix_Music* music = nullptr;
  if (stream) {
    music = m.LoadMUS(file.c_str());
    if (!music) platform::log("audio", std::string("cannot open ") + file + ": " + Mix_GetError());
  } else {
    if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
      // The file stays ours to close: the mixer drops it without closing on
      // some failed decodes when it is told to close it itself.
      chunk = m.LoadWAV_RW(rw, 0);
      SDL_RWclose(rw);
    }
    if (!chunk) platform::log("audio", std::string("cannot decode ") + file + ": " + Mix_GetError());
  }
  lock.lock();
  l.chunk = chunk;
  l.music = music;
  l.pending.clear();
  l.decoding = false;
  decoded_.notify_all();
}

bool MixerAudio::decodeNext() {
  size_t index = 0;
  {
    std::lock_guard lock(mutex_);
    // Passes over sounds that a first play has decoded or is decoding. If three sounds wait and
    // the third is played first, the calls here take the first and second, then answer false.
    while (nextDecode_ < sounds_.size() && (sounds_[nextDecode_].pending.empty() || sounds_[nextDecode_].decoding))
      ++nextDecode_;
    if (nextDecode_ == sounds_.size()) return false;
    // The owner may claim this sound once the lock is released; decode() then waits or finds it
    // done.
    index = nextDecode_++;
  }
  decode(index);
  return true;
}

size_t MixerAudio::undecoded() const {
  std::lock_guard lock(mutex_);
  size_t n = 0;
  // A sound being decoded still counts, as its name is cleared only when the decode ends.
  for (const Loaded& l : sounds_) n += l.pending.empty() ? 0 : 1;
  return n;
}

bool MixerAudio::channelPlaying(int channel) const {
  const Mixer& m = mix();
  // SDL does not know which channel the music belongs to, so the track is asked first. Once it has
  // ended, the channel's own state decides.
  if (channel == streamChannel_ && m.PlayingMusic()) return true;
  return m.Playing(channel - 1) != 0;
}

// Nothing is halted until the sound, the channel and the decode have all proved good, so a play
// refused for one of these leaves what is playing alone.
Playback MixerAudio::play(Sound sound, PlayDef def) {
  {
    std::lock_guard lock(mutex_);
    if (!sound.valid() || sound.id > sounds_.size()) return {};
  }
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
  decode(sound.id - 1);  // its first play, before its turn came
  Mix_Chunk* chunk = nullptr;
  Mix_Music* music = nullptr;
  {
    std::lock_guard lock(mutex_);
    chunk = sounds_[sound.id - 1].chunk;
    music = sounds_[sound.id - 1].music;
  }
  if (!chunk && !music) return {};
  const Mixer& m = mix();
  int sdl = channel - 1;
  if (music) {
    // The stream takes the channel: whatever effect plays there ends.
    m.HaltChannel(sdl);
    // There is one music track, so a stream on another channel ends too. Its handle keeps its
    // generation but no longer reads as playing, since streamChannel_ moves.
    m.HaltMusic();
    // The music track counts plays, channels count repeats.
    int plays = def.loops < 0 ? -1 : def.loops + 1;
    int rc = def.fadeInMs > 0 ? m.FadeInMusic(music, plays, def.fadeInMs) : m.PlayMusic(music, plays);
    if (rc != 0) {
      platform::log("audio", std::string("cannot play a stream: ") + Mix_GetError());
      streamChannel_ = 0;
      return {};
    }
    streamChannel_ = channel;
  } else {
    // An effect on the stream's channel replaces the stream, as it would replace another effect.
    if (channel == streamChannel_) {
      m.HaltMusic();
      streamChannel_ = 0;
    }
    int loops = def.loops < 0 ? -1 : def.loops;
    int rc = def.fadeInMs > 0 ? m.FadeInChannel(sdl, chunk, loops, def.fadeInMs) : m.PlayChannel(sdl, chunk, loops);
    if (rc < 0) {
      platform::log("audio", std::string("cannot play an effect: ") + Mix_GetError());
      return {};
    }
  }
  // Only a play that started takes a new generation, which makes the channel's older handles
  // stale.
  return book_.start(channel);
}

void MixerAudio::stop(Playback playback) {
  // A stale handle must not stop the newer sound on its channel.
  if (!book_.current(playback)) return;
  if (playback.channel == streamChannel_) {
    mix().HaltMusic();
    streamChannel_ = 0;
  } else {
    mix().HaltChannel(playback.channel - 1);
  }
}

bool MixerAudio::isPlaying(Playback playback) const {
  return book_.current(playback) && channelPlaying(playback.channel);
}

void MixerAudio::stopAll() {
  // In the mixer -1 means all channels, but that leaves the music track out, so it is halted
  // separately.
  mix().HaltChannel(-1);
  mix().HaltMusic();
  streamChannel_ = 0;
}

void MixerAudio::pauseAll() {
  mix().Pause(-1);
  mix().PauseMusic();
}

void MixerAudio::resumeAll() {
  mix().Resume(-1);
  mix().ResumeMusic();
}

int MixerAudio::reserveChannels(int count) {
  int n = book_.reserve(count);
  // play() names its channel itself, so it is book_'s count that keeps reserved channels from
  // being picked.
  mix().ReserveChannels(n);
  return n;
}

void MixerAudio::setVolume(double volume) {
  // The master volume covers only the channels, so the music needs the same value set.
  mix().MasterVolume(mixerVolume(volume));
  mix().VolumeMusic(mixerVolume(volume));
}

}  // namespace platform
