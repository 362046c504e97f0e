// The audio backends behind one interface: handles across channel reuse,
// reserved channels, stop/pause/resume, streams and loading. Each behaviour
// runs on the recording backend (virtual clock), on the SDL mixer (the dummy
// device, real time; skipped when no device opens), and on the device as the
// game opens it, on a thread of its own (loads made while it opens).

#include "audio_files.h"
#include "platform/audio/Audio.h"
#include "platform/audio/DeviceAudio.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/MixerAudio.h"
#include "platform/audio/RecordingAudio.h"
#include "platform/system/StartUpThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace {

using namespace platform;

// A backend with a way to let play time pass.
struct Rig {
  virtual ~Rig() = default;
  virtual Audio& audio() = 0;
  // Lets ms of play time pass.
  virtual void wait(int64_t ms) = 0;
  // Lets time pass until pred holds; false if it still fails after boundMs.
  bool waitUntil(const std::function<bool()>& pred, int64_t boundMs = 5000) {
    for (int64_t t = 0; t < boundMs; t += 10) {
      if (pred()) return true;
      wait(10);
    }
    return pred();
  }
};

struct RecordingRig : Rig {
  int64_t clock = 0;
  RecordingAudio rec{[this] { return clock; }};
  Audio& audio() override { return rec; }
  void wait(int64_t ms) override { clock += ms; }
};

// Headless runs use SDL's dummy device unless the caller chose another.
std::unique_ptr<MixerAudio> openDummyMixer() {
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  return MixerAudio::open();
}

struct MixerRig : Rig {
  std::unique_ptr<MixerAudio> mixer = openDummyMixer();
  Audio& audio() override { return *mixer; }
  void wait(int64_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

struct DeviceRig : Rig {
  std::unique_ptr<DeviceAudio> device = [] {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    return std::make_unique<DeviceAudio>([] { return int64_t{0}; });
  }();
  Audio& audio() override { return *device; }
  void wait(int64_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

enum class Backend { Recording, Mixer, Device };
const char* nameOf(Backend b) {
  return b == Backend::Recording ? "Recording" : b == Backend::Mixer ? "Mixer" : "Device";
}
void PrintTo(Backend b, std::ostream* os) { *os << nameOf(b); }

class AudioBackend : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    dir_ = audiotest::scratchDir(testing::UnitTest::GetInstance()->current_test_info()->name());
    audiotest::writeWav(dir_ / "short.wav", 100);
    audiotest::writeOgg(dir_ / "blip.ogg", 100);
    audiotest::writeOgg(dir_ / "theme.ogg", 300);
    audiotest::writeOgg(dir_ / "forest.ogg", 300);
    if (GetParam() == Backend::Recording) {
      rig_ = std::make_unique<RecordingRig>();
      loadSounds();
    } else if (GetParam() == Backend::Mixer) {
      auto m = std::make_unique<MixerRig>();
      if (!m->mixer) GTEST_SKIP() << "no audio device opens here";
      rig_ = std::move(m);
      loadSounds();
    } else {
      auto d = std::make_unique<DeviceRig>();
      DeviceAudio& device = *d->device;
      rig_ = std::move(d);
      loadSounds();  // while the device may still be opening
      if (!dynamic_cast<MixerAudio*>(&device.backend())) GTEST_SKIP() << "no audio device opens here";
    }
  }
  void loadSounds() {
    shortFx = *audio().loadEffect(dir_ / "short.wav");
    blip = *audio().loadEffect(dir_ / "blip.ogg");
    theme = *audio().loadStream(dir_ / "theme.ogg");
    forest = *audio().loadStream(dir_ / "forest.ogg");
  }
  void TearDown() override {
    rig_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  Audio& audio() { return rig_->audio(); }
  bool finishes(Playback p) {
    return rig_->waitUntil([&] { return !audio().isPlaying(p); });
  }

  std::unique_ptr<Rig> rig_;
  std::filesystem::path dir_;
  Sound shortFx, blip, theme, forest;
};

TEST_P(AudioBackend, StaleHandleNeverStopsTheSoundThatTookItsChannel) {
  // Finished: the channel is taken again by the next free play.
  Playback once = audio().play(shortFx);
  ASSERT_TRUE(once.valid());
  EXPECT_TRUE(audio().isPlaying(once));
  ASSERT_TRUE(finishes(once));
  Playback loop = audio().play(blip, {.loops = -1});
  ASSERT_EQ(loop.channel, once.channel);
  EXPECT_FALSE(audio().isPlaying(once));
  audio().stop(once);
  EXPECT_TRUE(audio().isPlaying(loop));

  // Replaced: a play on a named channel ends what played there.
  Playback old = audio().play(blip, {.channel = 5, .loops = -1});
  Playback taker = audio().play(shortFx, {.channel = 5, .loops = -1});
  ASSERT_TRUE(taker.valid());
  EXPECT_FALSE(audio().isPlaying(old));
  audio().stop(old);
  EXPECT_TRUE(audio().isPlaying(taker));

  // Stopped: the handle goes stale and a second stop does nothing.
  audio().stop(loop);
  EXPECT_FALSE(audio().isPlaying(loop));
  Playback next = audio().play(blip, {.loops = -1});
  EXPECT_EQ(next.channel, loop.channel);
  audio().stop(loop);
  EXPECT_TRUE(audio().isPlaying(next));
  EXPECT_TRUE(audio().isPlaying(taker));
}

TEST_P(AudioBackend, EffectsNeverTakeReservedChannels) {
  EXPECT_EQ(audio().reserveChannels(2), 2);
  std::vector<Playback> effects;
  for (int i = 0; i < audio().channelCount() - 2; ++i) {
    Playback p = audio().play(blip, {.loops = -1});
    ASSERT_TRUE(p.valid()) << i;
    EXPECT_GT(p.channel, 2);
    effects.push_back(p);
  }
  EXPECT_FALSE(audio().play(blip).valid()) << "every unreserved channel is busy";
  EXPECT_TRUE(audio().isPlaying(effects.front()));

  // Named channels still play on reserved ones.
  Playback music = audio().play(theme, {.channel = 1, .loops = -1, .fadeInMs = 100});
  Playback voice = audio().play(shortFx, {.channel = 2});
  EXPECT_EQ(music.channel, 1);
  EXPECT_EQ(voice.channel, 2);
  EXPECT_TRUE(audio().isPlaying(music));

  // A channel freed by a stop is the next one taken.
  audio().stop(effects[4]);
  EXPECT_EQ(audio().play(blip).channel, effects[4].channel);

  // Releasing the reservation lets effects take channel 2 once it is free.
  ASSERT_TRUE(finishes(voice));
  audio().reserveChannels(0);
  EXPECT_EQ(audio().play(blip).channel, 2);
}

TEST_P(AudioBackend, StopAllEndsEffectsAndTheStream) {
  audio().reserveChannels(1);
  Playback music = audio().play(theme, {.channel = 1, .loops = -1});
  Playback fx = audio().play(blip, {.loops = -1});
  ASSERT_TRUE(audio().isPlaying(music));
  ASSERT_TRUE(audio().isPlaying(fx));
  audio().stopAll();
  EXPECT_FALSE(audio().isPlaying(music));
  EXPECT_FALSE(audio().isPlaying(fx));
  // Play goes on afterwards.
  EXPECT_TRUE(audio().isPlaying(audio().play(theme, {.channel = 1, .loops = -1})));
}

TEST_P(AudioBackend, PauseHoldsEverySoundUntilResume) {
  audio().reserveChannels(1);
  // The short effect last, right before the pause, and played four times
  // over: on the real device it must not end (400 ms) before the pause
  // comes, on a loaded machine too.
  Playback music = audio().play(theme, {.channel = 1});
  Playback fx = audio().play(shortFx, {.loops = 3});
  audio().pauseAll();
  rig_->wait(600);
  EXPECT_TRUE(audio().isPlaying(fx)) << "a paused sound has not finished";
  EXPECT_TRUE(audio().isPlaying(music));

  // A sound started while paused plays.
  Playback later = audio().play(blip);
  EXPECT_TRUE(finishes(later));
  EXPECT_TRUE(audio().isPlaying(fx));

  audio().resumeAll();
  EXPECT_TRUE(finishes(fx));
  EXPECT_TRUE(finishes(music));
}

TEST_P(AudioBackend, LoopsRepeatThenEnd) {
  // 100 ms played three times, and a 300 ms stream twice: both still sound
  // after one length has passed, and both end.
  audio().reserveChannels(1);
  Playback fx = audio().play(shortFx, {.loops = 2});
  Playback music = audio().play(theme, {.channel = 1, .loops = 1});
  rig_->wait(150);
  EXPECT_TRUE(audio().isPlaying(fx));
  rig_->wait(250);
  EXPECT_TRUE(audio().isPlaying(music));
  EXPECT_TRUE(finishes(fx));
  EXPECT_TRUE(finishes(music));
}

TEST_P(AudioBackend, OneStreamPlaysAtATime) {
  Playback a = audio().play(theme, {.channel = 1, .loops = -1});
  Playback b = audio().play(forest, {.channel = 1, .loops = -1, .fadeInMs = 100});
  EXPECT_FALSE(audio().isPlaying(a));
  EXPECT_TRUE(audio().isPlaying(b));
  audio().stop(a);
  EXPECT_TRUE(audio().isPlaying(b));

  // On another channel it still ends the stream playing.
  Playback c = audio().play(theme, {.channel = 3, .loops = -1});
  EXPECT_FALSE(audio().isPlaying(b));
  EXPECT_TRUE(audio().isPlaying(c));

  // An effect on the stream's channel ends the stream.
  Playback fx = audio().play(blip, {.channel = 3, .loops = -1});
  EXPECT_FALSE(audio().isPlaying(c));
  EXPECT_TRUE(audio().isPlaying(fx));
}

TEST_P(AudioBackend, LoadsEachPathOnceAndRefusesWhatItCannotDecode) {
  EXPECT_EQ(audio().loadEffect(dir_ / "short.wav"), shortFx);
  EXPECT_EQ(audio().loadEffect(dir_ / "." / "short.wav"), shortFx);
  EXPECT_NE(audio().loadStream(dir_ / "short.wav"), shortFx) << "a stream is its own sound";
  EXPECT_EQ(audio().loadStream(dir_ / "theme.ogg"), theme);

  EXPECT_FALSE(audio().loadEffect(dir_ / "missing.ogg"));
  EXPECT_FALSE(audio().loadStream(dir_ / "missing.ogg"));
  std::ofstream(dir_ / "junk.ogg") << "not a sound";
  EXPECT_FALSE(audio().loadEffect(dir_ / "junk.ogg"));

  // A failed path is tried again next time.
  audiotest::writeOgg(dir_ / "missing.ogg", 100);
  auto late = audio().loadEffect(dir_ / "missing.ogg");
  ASSERT_TRUE(late);
  EXPECT_TRUE(audio().isPlaying(audio().play(*late)));
}

TEST_P(AudioBackend, RefusesBadPlaysWithoutHarm) {
  EXPECT_FALSE(audio().play(Sound{}).valid());
  EXPECT_FALSE(audio().play(Sound{999}).valid());
  EXPECT_FALSE(audio().play(blip, {.channel = audio().channelCount() + 1}).valid());
  EXPECT_FALSE(audio().play(blip, {.channel = -1}).valid());
  audio().stop(Playback{});
  audio().stop(Playback{.channel = 99, .generation = 1});
  EXPECT_FALSE(audio().isPlaying(Playback{}));
  EXPECT_FALSE(audio().isPlaying(Playback{.channel = 99, .generation = 1}));
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioBackend, testing::Values(Backend::Recording, Backend::Mixer, Backend::Device),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// --- The recording backend's own promises.

class Recording : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = audiotest::scratchDir(testing::UnitTest::GetInstance()->current_test_info()->name());
    audiotest::writeOgg(dir_ / "get_treat.ogg", 250, 44100);
    audiotest::writeOgg(dir_ / "music_theme.ogg", 1000);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  int64_t clock_ = 1000;
  RecordingAudio rec_{[this] { return clock_; }};
  std::filesystem::path dir_;
};

TEST_F(Recording, RecordsEveryCallWithTheClock) {
  std::vector<std::string> seen;
  rec_.onCall = [&](const AudioCall& c) { seen.push_back(c.name); };
  rec_.reserveChannels(1);
  Sound coin = *rec_.loadEffect(dir_ / "get_treat.ogg");
  Sound music = *rec_.loadStream(dir_ / "music_theme.ogg");
  rec_.loadEffect(dir_ / "get_treat.ogg");  // loaded already: not a load
  rec_.loadEffect(dir_ / "nope.ogg");
  clock_ = 1100;
  rec_.play(music, {.channel = 1, .loops = -1, .fadeInMs = 100});
  clock_ = 1200;
  Playback p = rec_.play(coin);
  rec_.stop(p);
  rec_.pauseAll();
  rec_.resumeAll();
  rec_.stopAll();
  rec_.setVolume(0.5);

  using Op = AudioCall::Op;
  const auto& c = rec_.calls();
  ASSERT_EQ(c.size(), 11u);
  EXPECT_EQ(c[0].op, Op::ReserveChannels);
  EXPECT_EQ(c[0].count, 1);
  EXPECT_EQ(c[1].op, Op::LoadEffect);
  EXPECT_EQ(c[1].name, "get_treat");
  EXPECT_TRUE(c[1].ok);
  EXPECT_EQ(c[2].op, Op::LoadStream);
  EXPECT_EQ(c[3].op, Op::LoadEffect);
  EXPECT_FALSE(c[3].ok);
  EXPECT_EQ(c[4].op, Op::Play);
  EXPECT_EQ(c[4].time, 1100);
  EXPECT_EQ(c[4].name, "music_theme");
  EXPECT_TRUE(c[4].stream);
  EXPECT_EQ(c[4].channel, 1);
  EXPECT_EQ(c[4].loops, -1);
  EXPECT_EQ(c[4].fadeInMs, 100);
  EXPECT_EQ(c[5].op, Op::Play);
  EXPECT_EQ(c[5].time, 1200);
  EXPECT_EQ(c[5].channel, 2);
  EXPECT_EQ(c[6].op, Op::Stop);
  EXPECT_TRUE(c[6].ok);
  EXPECT_EQ(c[6].name, "get_treat");
  EXPECT_EQ(c[7].op, Op::PauseAll);
  EXPECT_EQ(c[8].op, Op::ResumeAll);
  EXPECT_EQ(c[9].op, Op::StopAll);
  EXPECT_EQ(c[10].op, Op::SetVolume);
  EXPECT_EQ(c[10].volume, 0.5);
  EXPECT_EQ(seen.size(), c.size());
}

TEST_F(Recording, KeepsTheLastCallsAndEveryCallOfTheCurrentScene) {
  Sound coin = *rec_.loadEffect(dir_ / "get_treat.ogg");
  const size_t many = RecordingAudio::kKeptCalls + 500;
  for (size_t i = 0; i < many; ++i) rec_.play(coin);
  EXPECT_EQ(rec_.calls().size(), many + 1) << "all one scene's calls are kept";
  EXPECT_TRUE(rec_.calls().front().op == AudioCall::Op::LoadEffect);

  rec_.markSceneChange();
  clock_ = 5000;
  rec_.play(coin);
  rec_.stopAll();
  EXPECT_EQ(rec_.calls().size(), RecordingAudio::kKeptCalls) << "older scenes' calls go beyond the last ones";
  EXPECT_EQ(rec_.totalCalls(), many + 3);
  auto since = rec_.callsSinceSceneChange();
  ASSERT_EQ(since.size(), 2u);
  EXPECT_EQ(since[0].time, 5000);
  EXPECT_EQ(since[1].op, AudioCall::Op::StopAll);

  rec_.markSceneChange();
  for (size_t i = 0; i < many; ++i) rec_.play(coin);
  EXPECT_EQ(rec_.callsSinceSceneChange().size(), many) << "a long scene keeps every call of its own";
}

TEST_F(Recording, SoundsEndWhenTheirFileLengthHasPassed) {
  Sound coin = *rec_.loadEffect(dir_ / "get_treat.ogg");  // 250 ms
  Playback p = rec_.play(coin);
  clock_ += 249;
  EXPECT_TRUE(rec_.isPlaying(p));
  clock_ += 1;
  EXPECT_FALSE(rec_.isPlaying(p));

  // Time spent paused does not count.
  p = rec_.play(coin);
  clock_ += 100;
  rec_.pauseAll();
  clock_ += 5000;
  rec_.resumeAll();
  clock_ += 149;
  EXPECT_TRUE(rec_.isPlaying(p));
  clock_ += 1;
  EXPECT_FALSE(rec_.isPlaying(p));

  // A given length replaces the file's.
  rec_.setLength(coin, 40);
  p = rec_.play(coin, {.loops = 1});
  clock_ += 79;
  EXPECT_TRUE(rec_.isPlaying(p));
  clock_ += 1;
  EXPECT_FALSE(rec_.isPlaying(p));
  EXPECT_EQ(rec_.pathOf(coin), dir_ / "get_treat.ogg");
}

TEST_F(Recording, StopOfAStaleHandleIsRecordedAsStoppingNothing) {
  Sound coin = *rec_.loadEffect(dir_ / "get_treat.ogg");
  Playback p = rec_.play(coin);
  clock_ += 300;
  rec_.stop(p);
  EXPECT_FALSE(rec_.calls().back().ok);
}

// --- Opening the device.

// Effects decode, and streams open, after their load: one at a time when
// asked, or at their first play. A file that only looks like a sound loads
// and plays nothing.
TEST(MixerDecoding, SoundsDecodeInTurnOrAtTheirFirstPlay) {
  auto mixer = openDummyMixer();
  if (!mixer) GTEST_SKIP() << "no audio device opens here";
  auto dir = audiotest::scratchDir("MixerDecoding");
  audiotest::writeOgg(dir / "first.ogg", 100);
  audiotest::writeWav(dir / "second.wav", 100);
  audiotest::writeOgg(dir / "theme.ogg", 300);
  std::ofstream(dir / "broken.ogg") << "OggS and then nothing a decoder could read";
  auto first = mixer->loadEffect(dir / "first.ogg");
  auto second = mixer->loadEffect(dir / "second.wav");
  auto broken = mixer->loadEffect(dir / "broken.ogg");
  auto early = mixer->loadStream(dir / "first.ogg");
  auto theme = mixer->loadStream(dir / "theme.ogg");
  auto brokenStream = mixer->loadStream(dir / "broken.ogg");
  ASSERT_TRUE(first && second && broken && early && theme && brokenStream);
  EXPECT_TRUE(mixer->isPlaying(mixer->play(*second)));            // decoded now, before its turn
  EXPECT_TRUE(mixer->isPlaying(mixer->play(*early, {.loops = -1})));  // opened now
  EXPECT_TRUE(mixer->decodeNext());                                // first.ogg
  EXPECT_TRUE(mixer->decodeNext());                                // broken.ogg, which fails
  EXPECT_TRUE(mixer->decodeNext());                                // the theme stream
  EXPECT_TRUE(mixer->decodeNext());                                // the broken stream, which fails
  EXPECT_FALSE(mixer->decodeNext());
  EXPECT_TRUE(mixer->isPlaying(mixer->play(*first)));
  EXPECT_FALSE(mixer->play(*broken).valid());
  EXPECT_TRUE(mixer->isPlaying(mixer->play(*theme, {.loops = -1})));
  EXPECT_FALSE(mixer->play(*brokenStream).valid());
  mixer.reset();
  std::filesystem::remove_all(dir);
}

TEST(OpenAudio, GivesTheMixerOnTheDummyDevice) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  int64_t clock = 0;
  auto audio = openAudio([&] { return clock; });
  auto* device = dynamic_cast<DeviceAudio*>(audio.get());
  ASSERT_NE(device, nullptr);
  if (!dynamic_cast<MixerAudio*>(&device->backend())) GTEST_SKIP() << "no audio device opens here";
  // Only one mixer at a time: a second open answers nothing.
  EXPECT_FALSE(MixerAudio::open());
}

TEST(OpenAudio, FallsBackToSilenceWhenNoDeviceOpens) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  int64_t clock = 0;
  auto dir = audiotest::scratchDir("silent");
  audiotest::writeWav(dir / "a.wav", 100);
  testing::internal::CaptureStderr();
  auto audio = openAudio([&] { return clock; });
  auto a = audio->loadEffect(dir / "a.wav");
  auto* silent = dynamic_cast<RecordingAudio*>(&dynamic_cast<DeviceAudio&>(*audio).backend());
  std::string log = testing::internal::GetCapturedStderr();
  ASSERT_NE(silent, nullptr);
  EXPECT_NE(log.find("sounds are silent"), std::string::npos) << log;

  // Silent, it still keeps handles and time, and keeps no log.
  ASSERT_TRUE(a);
  Playback p = audio->play(*a);
  EXPECT_TRUE(audio->isPlaying(p));
  clock = 100;
  EXPECT_FALSE(audio->isPlaying(p));
  EXPECT_TRUE(silent->calls().empty());
  std::filesystem::remove_all(dir);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(OpenAudio, AMissingMixerLibraryIsOneLineAndSilence) {
  testing::internal::CaptureStderr();
  const auto* mixer = audio_detail::loadMixer("libglorp-no-such-mixer.so.0");
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(mixer, nullptr);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find("libglorp-no-such-mixer.so.0"), std::string::npos) << log;
  EXPECT_NE(log.find("sounds are silent"), std::string::npos) << log;
}

// --- The device while it opens.

// The device held closed until the test lets it open.
struct HeldDevice {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> opened = false;
  DeviceAudio::Opener opener(bool withDevice) {
    return [this, withDevice]() -> std::unique_ptr<MixerAudio> {
      released.wait();
      opened = true;
      if (!withDevice) return nullptr;
      ::setenv("SDL_AUDIODRIVER", "dummy", 0);
      return MixerAudio::open();
    };
  }
};

// What is asked for before the device opens is kept and handed to it: the
// loads (answered at once, a file that is no sound refused at once), the
// reserved channels and the volume; nothing plays yet, and the first play
// waits for the device instead of being lost.
TEST(DeviceAudioOpening, KeepsWhatIsAskedUntilTheDeviceOpensAndTheFirstPlayWaits) {
  auto dir = audiotest::scratchDir("DeviceAudioOpening");
  audiotest::writeOgg(dir / "blip.ogg", 300);
  audiotest::writeWav(dir / "short.wav", 300);
  std::ofstream(dir / "notes.txt") << "not a sound";
  HeldDevice held;
  DeviceAudio device([] { return int64_t{0}; }, held.opener(true));

  auto blip = device.loadEffect(dir / "blip.ogg");
  auto again = device.loadEffect(dir / "./blip.ogg");
  auto shortFx = device.loadEffect(dir / "short.wav");
  testing::internal::CaptureStderr();
  auto notes = device.loadEffect(dir / "notes.txt");
  std::string log = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(blip && shortFx);
  EXPECT_EQ(again, blip);
  EXPECT_FALSE(notes);
  EXPECT_NE(log.find("notes.txt"), std::string::npos) << log;
  EXPECT_EQ(device.reserveChannels(99), MixerAudio::kChannels);
  EXPECT_EQ(device.reserveChannels(1), 1);
  device.setVolume(0.5);
  device.stopAll();
  device.pauseAll();
  EXPECT_FALSE(device.isPlaying(Playback{.channel = 2, .generation = 1}));
  EXPECT_FALSE(held.opened);

  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    held.release.set_value();
  });
  Playback p = device.play(*blip);  // waits for the device
  opener.join();
  auto* mixer = dynamic_cast<MixerAudio*>(&device.backend());
  if (!mixer) GTEST_SKIP() << "no audio device opens here";
  EXPECT_TRUE(held.opened);
  EXPECT_EQ(p.channel, 2);  // channel 1 stayed reserved
  EXPECT_TRUE(device.isPlaying(p));
  EXPECT_EQ(device.play(*shortFx).channel, 3);
  device.stop(p);
  EXPECT_FALSE(device.isPlaying(p));
  std::filesystem::remove_all(dir);
}

// Once the device is open its thread decodes every loaded effect, those
// loaded before it opened and those loaded after, without a play.
TEST(DeviceAudioOpening, EffectsDecodeOnTheDevicesThread) {
  auto dir = audiotest::scratchDir("DeviceAudioDecoding");
  for (const char* name : {"a.ogg", "b.ogg", "c.ogg"}) audiotest::writeOgg(dir / name, 200);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  DeviceAudio device([] { return int64_t{0}; });
  ASSERT_TRUE(device.loadEffect(dir / "a.ogg"));
  auto* mixer = dynamic_cast<MixerAudio*>(&device.backend());
  if (!mixer) GTEST_SKIP() << "no audio device opens here";
  ASSERT_TRUE(device.loadEffect(dir / "b.ogg"));
  ASSERT_TRUE(device.loadStream(dir / "c.ogg"));
  bool done = false;
  for (int i = 0; i < 500 && !done; ++i) {
    done = mixer->undecoded() == 0;
    if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(done) << mixer->undecoded() << " sounds still wait";
  std::filesystem::remove_all(dir);
}

// On the start-up thread the device opens once the first frame is shown; a
// play before that does not wait for a frame that cannot come while it
// waits: it starts the opening itself. Ending it before it opened is fine.
TEST(DeviceAudioOpening, OnTheStartUpThreadAPlayStartsTheOpening) {
  auto dir = audiotest::scratchDir("DeviceAudioStartUp");
  audiotest::writeOgg(dir / "blip.ogg", 300);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  StartUpThread thread;
  { DeviceAudio unused([] { return int64_t{0}; }); }
  DeviceAudio device([] { return int64_t{0}; });
  auto blip = device.loadEffect(dir / "blip.ogg");
  ASSERT_TRUE(blip);
  Playback p = device.play(*blip);
  if (!dynamic_cast<MixerAudio*>(&device.backend())) GTEST_SKIP() << "no audio device opens here";
  EXPECT_TRUE(device.isPlaying(p));
  std::filesystem::remove_all(dir);
}

// Without a device the silent backend takes over what was kept: the sound
// loaded before plays on the first unreserved channel and ends by the clock.
TEST(DeviceAudioOpening, WithoutADeviceWhatWasKeptGoesToTheSilentBackend) {
  auto dir = audiotest::scratchDir("DeviceAudioSilent");
  audiotest::writeWav(dir / "a.wav", 100);
  int64_t clock = 0;
  HeldDevice held;
  DeviceAudio device([&] { return clock; }, held.opener(false));
  auto a = device.loadEffect(dir / "a.wav");
  ASSERT_TRUE(a);
  device.reserveChannels(1);
  testing::internal::CaptureStderr();
  held.release.set_value();
  Playback p = device.play(*a);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("no sound device; sounds are silent"), std::string::npos) << log;
  ASSERT_NE(dynamic_cast<RecordingAudio*>(&device.backend()), nullptr);
  EXPECT_EQ(p.channel, 2);
  EXPECT_TRUE(device.isPlaying(p));
  clock = 100;
  EXPECT_FALSE(device.isPlaying(p));
  std::filesystem::remove_all(dir);
}

}  // namespace
