/*
 * Puts a sound device that opens late behind calls that can be made from the start. run() opens
 * the device, publishes backend_ under mutex_ and hands over the kept sounds, reserved channels
 * and volume; later calls go straight to the backend. Sound ids are this class's own and are
 * turned into the backend's at each play. changed_ tells waiters that the backend exists, that a
 * load needs decoding, or that the work is to end or has ended. The destructor waits for run()
 * before it frees the backend.
 */
#include "platform/audio/DeviceAudio.h"

#include <SDL.h>

#include <algorithm>
#include <system_error>

#include "platform/audio/Mixer.h"
#include "platform/audio/RecordingAudio.h"
#include "platform/system/Log.h"
#include "platform/system/Paths.h"
#include "platform/system/StartUpThread.h"

namespace platform {

// reserveChannels() clamps to the mixer's number before it is known which backend comes, so the
// silent one must have as many.
static_assert(MixerAudio::kChannels == RecordingAudio::kChannels, "both backends have the same channels");

DeviceAudio::DeviceAudio(std::function<int64_t()> now, Opener open) : now_(std::move(now)), open_(std::move(open)) {
  auto work = [this] {
    run(true);
    // SDL keeps an error text for each thread that sets one, and frees it
    // only for threads it made itself; this one is ours.
    SDL_TLSCleanup();
    // Notified under the lock, so the destructor, which waits for finished_, cannot go on to
    // destroy changed_ during the call.
    std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
  };
  if (StartUpThread::postLater(work)) return;
  try {
    thread_ = std::thread(work);
  } catch (const std::system_error&) {
    // No thread: the device opens now, and effects decode at their first play.
    run(false);
    // The destructor waits for this flag, so it must be set on this path too.
    finished_ = true;
  }
}

DeviceAudio::~DeviceAudio() {
  std::unique_lock lock(mutex_);
  // The lock is held until the wait below releases it, so work that had not begun finds stopping_
  // set at its first check and opens no device.
  StartUpThread::startLaterWork();
  stopping_ = true;
  changed_.notify_all();
  changed_.wait(lock, [&] { return finished_; });
  lock.unlock();
  if (thread_.joinable()) thread_.join();
  lock.lock();
  mixer_ = nullptr;
  backend_.reset();
}

void DeviceAudio::run(bool decode) {
  if (decode) {
    // Ended before its turn came: nothing to open.
    std::lock_guard lock(mutex_);
    if (stopping_) return;
  }
  // Opened without the lock, so loads and isPlaying() can answer meanwhile.
  std::unique_ptr<MixerAudio> opened = open_ ? open_() : nullptr;
  MixerAudio* mixer = opened.get();
  uint64_t seen = 0;
  {
    std::lock_guard lock(mutex_);
    mixer_ = mixer;
    if (opened) {
      backend_ = std::move(opened);
    } else {
      // A missing mixer library has said so already.
      if (audio_detail::mixer()) platform::log("audio", "no sound device; sounds are silent");
      backend_ = std::make_unique<RecordingAudio>(now_, false);
    }
    if (reserved_) backend_->reserveChannels(*reserved_);
    if (volume_) backend_->setVolume(*volume_);
    // The two sets of ids can drift apart: if the second of three kept sounds fails here, the
    // third keeps id 3 but may be 2 in the backend.
    for (Kept& k : sounds_) k.backend = k.stream ? backend_->loadStream(k.path) : backend_->loadEffect(k.path);
    seen = loads_;
  }
  changed_.notify_all();
  if (!decode || !mixer) return;
  // The effects decode here, in the order they were loaded, as they come.
  for (;;) {
    // Called without mutex_, so the owner's calls go on during a decode. stopping_ is read after
    // each sound, so ending waits for one decode at most.
    while (mixer->decodeNext()) {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    std::unique_lock lock(mutex_);
    // A load made while the loop above was finishing has already changed loads_, so its wake-up is
    // not lost.
    changed_.wait(lock, [&] { return stopping_ || loads_ != seen; });
    if (stopping_) return;
    seen = loads_;
  }
}

void DeviceAudio::waitForBackend(std::unique_lock<std::mutex>& lock) {
  if (backend_) return;
  StartUpThread::startLaterWork();
  changed_.wait(lock, [&] { return backend_ != nullptr; });
}

Audio& DeviceAudio::backend() {
  std::unique_lock lock(mutex_);
  waitForBackend(lock);
  return *backend_;
}

std::optional<Sound> DeviceAudio::loadEffect(const std::filesystem::path& path) { return load(path, false); }

std::optional<Sound> DeviceAudio::loadStream(const std::filesystem::path& path) { return load(path, true); }

std::optional<Sound> DeviceAudio::load(const std::filesystem::path& path, bool stream) {
  auto key = std::make_pair(normalPathString(path), stream);
  std::unique_lock lock(mutex_);
  // Failed loads are not kept in the map, so asking again checks the file again.
  if (auto it = byPath_.find(key); it != byPath_.end()) return it->second;
  Kept k{.path = path, .stream = stream, .backend = std::nullopt};
  if (backend_) {
    k.backend = stream ? backend_->loadStream(path) : backend_->loadEffect(path);
    if (!k.backend) return std::nullopt;
  } else if (!MixerAudio::checkSoundFile(path)) {
    return std::nullopt;
  }
  sounds_.push_back(std::move(k));
  Sound s{static_cast<uint32_t>(sounds_.size())};
  byPath_.emplace(key, s);
  if (mixer_) {
    ++loads_;
    lock.unlock();
    changed_.notify_all();
  }
  return s;
}

std::optional<Sound> DeviceAudio::backendSound(Sound sound) const {
  if (!sound.valid() || sound.id > sounds_.size()) return std::nullopt;
  return sounds_[sound.id - 1].backend;
}

Playback DeviceAudio::play(Sound sound, PlayDef def) {
  std::unique_lock lock(mutex_);
  // The play may wait for a decode under way while it holds mutex_; run() does not hold mutex_
  // while it decodes, so the two cannot block each other.
  waitForBackend(lock);
  auto s = backendSound(sound);
  return s ? backend_->play(*s, def) : Playback{};
}

// Before the backend exists nothing has played: no handle is current, and
// there is nothing to stop, pause or resume.

void DeviceAudio::stop(Playback playback) {
  std::lock_guard lock(mutex_);
  if (backend_) backend_->stop(playback);
}

bool DeviceAudio::isPlaying(Playback playback) const {
  std::lock_guard lock(mutex_);
  return backend_ && backend_->isPlaying(playback);
}

void DeviceAudio::stopAll() {
  std::lock_guard lock(mutex_);
  if (backend_) backend_->stopAll();
}

void DeviceAudio::pauseAll() {
  std::lock_guard lock(mutex_);
  if (backend_) backend_->pauseAll();
}

void DeviceAudio::resumeAll() {
  std::lock_guard lock(mutex_);
  if (backend_) backend_->resumeAll();
}

int DeviceAudio::reserveChannels(int count) {
  std::lock_guard lock(mutex_);
  if (backend_) return backend_->reserveChannels(count);
  // Clamped as the backend will clamp it, so the early answer holds: 40 gives 32, and -1 gives 0.
  reserved_ = std::clamp(count, 0, MixerAudio::kChannels);
  return *reserved_;
}

void DeviceAudio::setVolume(double volume) {
  std::lock_guard lock(mutex_);
  if (backend_) {
    backend_->setVolume(volume);
  } else {
    // Kept as given; both backends clamp it to 0..1.
    volume_ = volume;
  }
}

}  // namespace platform
