/*
 * Acts out the audio calls on a clock without making a sound, and can keep a log of them. play()
 * stores a start time and a duration on a channel, and channelPlaying() compares them with now_()
 * when asked, so no timer runs. Generations, reserved channels and the single stream follow the
 * same rules as in the mixer. The calls that load or change playback pass through record(), which
 * stamps them and hands them to onCall and the log.
 */
#include "platform/audio/RecordingAudio.h"

#include "platform/audio/SoundLength.h"
#include "platform/system/Log.h"
#include "platform/system/Paths.h"

#include <algorithm>

namespace platform {
namespace {

AudioCall callOf(AudioCall::Op op) {
  AudioCall c;
  c.op = op;
  return c;
}

}  // namespace

RecordingAudio::RecordingAudio(std::function<int64_t()> now, bool keepLog) : now_(std::move(now)), keepLog_(keepLog) {}

std::optional<Sound> RecordingAudio::loadEffect(const std::filesystem::path& path) { return load(path, false); }

std::optional<Sound> RecordingAudio::loadStream(const std::filesystem::path& path) { return load(path, true); }

std::optional<Sound> RecordingAudio::load(const std::filesystem::path& path, bool stream) {
  auto key = std::make_pair(normalPathString(path), stream);
  AudioCall call = callOf(stream ? AudioCall::Op::LoadStream : AudioCall::Op::LoadEffect);
  call.path = path;
  call.name = path.stem().string();
  call.stream = stream;
  // Only real loads are recorded; asking again answers the loaded sound.
  if (auto it = byPath_.find(key); it != byPath_.end()) return it->second;
  // The length is needed at load, because the clock alone decides when a play ends.
  std::optional<int64_t> length = soundLengthMs(path);
  if (!length) {
    platform::log("audio", std::string("cannot load ") + path.string() + ": missing, or not a WAV or Ogg Vorbis file");
    call.ok = false;
    record(call);
    return std::nullopt;
  }
  sounds_.push_back(Loaded{.path = path, .stream = stream, .lengthMs = *length});
  Sound s{static_cast<uint32_t>(sounds_.size())};
  byPath_.emplace(key, s);
  record(call);
  return s;
}

// endMs is a duration counted from start, and a negative one never ends. With start 1000 and endMs
// 500 the channel plays at 1499 and is free at 1500. A paused channel is measured at its pause
// time, so it stays in use however long the pause lasts.
bool RecordingAudio::channelPlaying(int channel) const {
  const Channel& c = channels_[static_cast<size_t>(channel - 1)];
  if (!c.active) return false;
  if (c.endMs < 0) return true;
  int64_t at = c.pausedAt >= 0 ? c.pausedAt : now_();
  return at - c.start < c.endMs;
}

Playback RecordingAudio::play(Sound sound, PlayDef def) {
  AudioCall call = callOf(AudioCall::Op::Play);
  call.loops = def.loops;
  call.fadeInMs = def.fadeInMs;
  bool known = sound.valid() && sound.id <= sounds_.size();
  if (known) {
    const Loaded& l = sounds_[sound.id - 1];
    call.path = l.path;
    call.name = l.path.stem().string();
    call.stream = l.stream;
  }
  int channel = 0;
  if (known) {
    if (def.channel == 0) {
      channel = book_.firstFree([this](int c) { return !channelPlaying(c); });
    } else if (book_.inRange(def.channel)) {
      channel = def.channel;
    }
  }
  // An unknown sound, a channel out of range and no free channel all end here, logged as a failed
  // play.
  if (channel == 0) {
    call.ok = false;
    record(call);
    return {};
  }
  const Loaded& l = sounds_[sound.id - 1];
  if (l.stream && streamChannel_ != 0) channels_[static_cast<size_t>(streamChannel_ - 1)].active = false;
  // Cleared even if the stream had already run out; otherwise a later stream would silence the
  // effect that now has this channel.
  if (channel == streamChannel_) streamChannel_ = 0;
  if (l.stream) streamChannel_ = channel;
  // A sound of 2000 ms with 2 loops lasts 2000 * 3 = 6000 ms. The count is widened to 64 bits
  // before the addition, so the largest int does not overflow.
  channels_[static_cast<size_t>(channel - 1)] = Channel{
      .active = true,
      .sound = sound,
      .start = now_(),
      .endMs = def.loops < 0 ? -1 : l.lengthMs * (int64_t(def.loops) + 1),
      .pausedAt = -1,
  };
  call.channel = channel;
  record(call);
  return book_.start(channel);
}

void RecordingAudio::stop(Playback playback) {
  AudioCall call = callOf(AudioCall::Op::Stop);
  call.channel = playback.channel;
  call.ok = false;
  // A stale handle or a sound that has run out changes nothing, and the call is logged as not ok.
  if (book_.current(playback) && channelPlaying(playback.channel)) {
    Channel& c = channels_[static_cast<size_t>(playback.channel - 1)];
    c.active = false;
    if (playback.channel == streamChannel_) streamChannel_ = 0;
    if (c.sound.valid()) {
      call.path = sounds_[c.sound.id - 1].path;
      call.name = call.path.stem().string();
    }
    call.ok = true;
  }
  record(call);
}

bool RecordingAudio::isPlaying(Playback playback) const {
  return book_.current(playback) && channelPlaying(playback.channel);
}

void RecordingAudio::stopAll() {
  for (Channel& c : channels_) c.active = false;
  streamChannel_ = 0;
  record(callOf(AudioCall::Op::StopAll));
}

void RecordingAudio::pauseAll() {
  int64_t t = now_();
  for (int i = 1; i <= book_.count(); ++i) {
    Channel& c = channels_[static_cast<size_t>(i - 1)];
    // A channel already paused keeps its first pause time, so a second pauseAll() does not lose
    // the time between them.
    if (c.pausedAt < 0 && channelPlaying(i)) c.pausedAt = t;
  }
  record(callOf(AudioCall::Op::PauseAll));
}

void RecordingAudio::resumeAll() {
  int64_t t = now_();
  for (Channel& c : channels_) {
    if (c.pausedAt < 0) continue;
    // Moving the start forward leaves the pause out of the played time: started at 1000, paused at
    // 1200 and resumed at 1700, it now starts at 1500 and has still played 200 ms.
    c.start += t - c.pausedAt;
    c.pausedAt = -1;
  }
  record(callOf(AudioCall::Op::ResumeAll));
}

int RecordingAudio::reserveChannels(int count) {
  AudioCall call = callOf(AudioCall::Op::ReserveChannels);
  // The log holds the count as asked for, while the answer is the clamped one.
  call.count = count;
  record(call);
  return book_.reserve(count);
}

void RecordingAudio::setVolume(double volume) {
  volume_ = std::clamp(volume, 0.0, 1.0);
  AudioCall call = callOf(AudioCall::Op::SetVolume);
  call.volume = volume_;
  record(call);
}

void RecordingAudio::setLength(Sound sound, int64_t ms) {
  // Affects later plays only, since play() has already worked out endMs for those under way. A
  // length of 0 makes a play without endless loops end at once.
  if (sound.valid() && sound.id <= sounds_.size()) sounds_[sound.id - 1].lengthMs = std::max<int64_t>(ms, 0);
}

std::filesystem::path RecordingAudio::pathOf(Sound sound) const {
  if (!sound.valid() || sound.id > sounds_.size()) return {};
  return sounds_[sound.id - 1].path;
}

void RecordingAudio::record(AudioCall call) {
  call.time = now_();
  // Called before the log is considered, so a listener hears the calls even when none are kept.
  if (onCall) onCall(call);
  if (!keepLog_) return;
  ++totalCalls_;
  calls_.push_back(std::move(call));
  // Only calls from before the current scene are dropped, so a long scene may outgrow kKeptCalls.
  // sceneStart_ is an index into calls_ and moves down with each one removed.
  while (calls_.size() > kKeptCalls && sceneStart_ > 0) {
    calls_.pop_front();
    --sceneStart_;
  }
}

std::vector<AudioCall> RecordingAudio::callsSinceSceneChange() const {
  return {calls_.begin() + static_cast<std::ptrdiff_t>(sceneStart_), calls_.end()};
}

}  // namespace platform
