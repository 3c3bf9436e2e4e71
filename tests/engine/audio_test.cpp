/*
 * Drives the audio engine by hand: nothing moves until a test calls Update with a span of seconds,
 * so playback, fades and one-shots are checked without waiting in real time. Clips come from real
 * Ogg files in the stage folder. The AudioSourceTest cases run twice, once with silent output and
 * once through SDL's dummy driver, and must give the same state both times. Its log is emptied
 * before a test and must hold no error after it.
 */
#include "engine/audio.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/files.h"
#include "engine/log.h"

namespace ambrel {
namespace {

const std::string kStage = AMBREL_AUDIO_STAGE;

ClipRef Shipped(const std::string& name) {
  AudioClip::Result loaded = AudioClip::FromFile(kStage + "/" + name + ".ogg");
  EXPECT_EQ("", loaded.error);
  return loaded.clip;
}

// Runs frames of the given length until the total has passed.
void Frames(Audio& audio, double total, double frame = 1.0 / 60) {
  // Updates come in whole frames, so the time played can pass the total by up to one frame;
  // tolerances in the tests must allow for that.
  for (double t = 0; t < total; t += frame) audio.Update(frame);
}

TEST(AudioClip, RefusesWhatIsNotAnOggSoundWithoutCrashing) {
  std::vector<uint8_t> real = *Files::ReadBytes(kStage + "/sfx_card_match.ogg").value;
  std::vector<uint8_t> halved(real.begin(), real.begin() + static_cast<std::ptrdiff_t>(real.size() / 2));
  // An Ogg page header is at least 27 bytes, so 20 bytes carry the right opening mark but stop
  // inside the first header. That is why this case expects "cut short" and the text case "not an
  // Ogg Vorbis file".
  std::vector<uint8_t> header(real.begin(), real.begin() + 20);
  std::string text = "<html>not found</html>";
  struct Case {
    std::vector<uint8_t> bytes;
    const char* error;
  };
  const Case cases[] = {
      {{}, "tick: the file is empty"},
      {{text.begin(), text.end()}, "tick: not an Ogg Vorbis file"},
      {header, "tick: the file is cut short or damaged"},
      {halved, "tick: the file is cut short or damaged"},
  };
  for (const Case& c : cases) {
    AudioClip::Result loaded = AudioClip::FromBytes("tick", c.bytes);
    EXPECT_EQ(nullptr, loaded.clip);
    EXPECT_EQ(c.error, loaded.error);
  }
  // Only the presence of an error is checked here, since the wording for a missing file is not
  // fixed by this test.
  EXPECT_NE("", AudioClip::FromFile(kStage + "/no_such_sound.ogg").error);
}

TEST(AudioClip, KnowsHowLongAShippedSoundLasts) {
  ClipRef tick = Shipped("sfx_card_match");
  EXPECT_EQ("sfx_card_match", tick->Name());
  EXPECT_GT(tick->Seconds(), 0.05);
  EXPECT_LT(tick->Seconds(), 1.0);
  EXPECT_GE(Shipped("music_rooms")->Seconds(), 60.0);
}

// A test never sounds through the speakers, and needs none: the dummy driver mixes and discards.
struct DummyDevice {
  // The last argument 0 keeps a driver already set in the environment; dummy is only the default.
  // The variable has to be set before an Audio opens its device.
  DummyDevice() { setenv("SDL_AUDIODRIVER", "dummy", 0); }
};

// The same story played silent and through a device: the state must not depend on which.
class AudioSourceTest : public testing::TestWithParam<Audio::Output>, DummyDevice {
 protected:
  void SetUp() override { Log::Clear(); }
  // Besides counted errors, a captured line containing "could not" fails the test, so a problem
  // logged at a milder level is caught too.
  void TearDown() override {
    EXPECT_EQ(0, Log::ErrorCount());
    for (const LogLine& line : Log::Captured()) EXPECT_EQ(std::string::npos, line.text.find("could not")) << line.text;
  }
  Audio audio{GetParam()};
};

TEST_P(AudioSourceTest, MusicLoopsPausesAndStops) {
  auto music = audio.CreateSource(AudioSource::Kind::Music);
  music->Play();
  EXPECT_FALSE(music->IsPlaying()) << "nothing to play without a clip";
  ClipRef rooms = Shipped("music_rooms");
  music->SetClip(rooms);
  music->SetLoop(true);
  music->Play();
  // Steps of 0.25 overshoot by less than 0.25, so the position after one loop lies between 1.0 and
  // 1.25 and fits the tolerance of 0.3.
  Frames(audio, rooms->Seconds() + 1.0, 0.25);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_NEAR(1.0, music->Position(), 0.3) << "a loop comes round to its start";
  music->Pause();
  // Two seconds pass while paused; had the position run on, it would be near 3 instead of 1.
  Frames(audio, 2);
  EXPECT_TRUE(music->IsPaused());
  EXPECT_NEAR(1.0, music->Position(), 0.3);
  music->UnPause();
  EXPECT_TRUE(music->IsPlaying());
  music->Stop();
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_EQ(0, music->Position());
}

TEST_P(AudioSourceTest, AClipPlayedOnceEndsAfterItsLength) {
  auto ambience = audio.CreateSource(AudioSource::Kind::Effects);
  ClipRef tick = Shipped("sfx_card_match");
  ambience->SetClip(tick);
  ambience->Play();
  // Half a length, then a whole one: at 0.5 the clip still plays, at 1.5 it is past its end and,
  // without a loop, must have stopped by itself.
  audio.Update(tick->Seconds() / 2);
  EXPECT_TRUE(ambience->IsPlaying());
  audio.Update(tick->Seconds());
  EXPECT_FALSE(ambience->IsPlaying());
}

TEST_P(AudioSourceTest, OneShotsOverlapAndEachEndsOnItsOwn) {
  auto effects = audio.CreateSource(AudioSource::Kind::Effects);
  ClipRef tick = Shipped("sfx_card_match");
  effects->PlayOneShot(tick);
  audio.Update(tick->Seconds() / 2);
  effects->PlayOneShot(tick, 0.4f);
  effects->PlayOneShot(nullptr);
  EXPECT_EQ(2u, effects->OneShotsSounding());
  // The first shot is now at 0.5 + 0.6 = 1.1 lengths and over, the second at 0.6 and still
  // sounding. The null clip in between started nothing.
  audio.Update(tick->Seconds() * 0.6);
  EXPECT_EQ(1u, effects->OneShotsSounding());
  audio.Update(tick->Seconds());
  EXPECT_EQ(0u, effects->OneShotsSounding());
  // More at once than the source has voices still counts them all; the device sounds what it can.
  for (int i = 0; i < Audio::kVoicesPerSource * 2; ++i) effects->PlayOneShot(tick);
  EXPECT_EQ(static_cast<size_t>(Audio::kVoicesPerSource * 2), effects->OneShotsSounding());
}

TEST_P(AudioSourceTest, AFadeEndsOnItsExactVolumeAndThenStopsOrPauses) {
  auto music = audio.CreateSource(AudioSource::Kind::Music);
  music->SetClip(Shipped("music_rooms"));
  music->SetLoop(true);
  // The fade starts from the current volume, so from 0 to 0.5 in 0.5 seconds it rises by 1 a
  // second and stands at 0.2 after 0.2 seconds.
  music->SetVolume(0);
  music->Play();
  music->FadeVolume(0.5f, 0.5);
  audio.Update(0.2);
  EXPECT_NEAR(0.2f, music->Volume(), 1e-6);
  EXPECT_TRUE(music->IsFading());
  audio.Update(2.0);  // one long frame must not leave it short of the end
  // Compared exactly, not nearly: the end of a fade has to land on the target itself, with no
  // rounding left over from the steps.
  EXPECT_EQ(0.5f, music->Volume());
  EXPECT_FALSE(music->IsFading());

  music->FadeVolume(0, 0.5, FadeEnd::Pause);
  Frames(audio, 0.6);
  EXPECT_EQ(0.0f, music->Volume());
  EXPECT_TRUE(music->IsPaused());

  music->UnPause();
  music->FadeVolume(0.5f, 0);  // a fade of no time is done at once
  EXPECT_EQ(0.5f, music->Volume());
  music->FadeVolume(0, 0.5, FadeEnd::Stop);
  Frames(audio, 0.6);
  // Stop and Pause both silence the source, but only Pause leaves it resumable, so after
  // FadeEnd::Stop neither state may hold.
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_FALSE(music->IsPaused());
}

TEST_P(AudioSourceTest, OneTrackStreamsAtATime) {
  auto first = audio.CreateSource(AudioSource::Kind::Music);
  auto second = audio.CreateSource(AudioSource::Kind::Music);
  first->SetClip(Shipped("music_rooms"));
  second->SetClip(Shipped("music_rooms"));
  first->Play();
  second->Play();
  EXPECT_TRUE(second->IsPlaying());
  // Starting a second Music source ends the first one's play; the later Play wins.
  EXPECT_FALSE(first->IsPlaying());
  second.reset();  // a source can go while it plays
  first->Play();
  EXPECT_TRUE(first->IsPlaying());
}

TEST_P(AudioSourceTest, ASourceThatOutlivesTheOutputKeepsItsStateUnheard) {
  // Here effects is a whole Audio, not a source. It is destroyed before the source it created,
  // which must go on keeping count without it.
  auto effects = std::make_unique<Audio>(GetParam());
  auto source = effects->CreateSource(AudioSource::Kind::Effects);
  effects.reset();
  source->PlayOneShot(Shipped("sfx_card_match"));
  source->SetVolume(0.3f);
  EXPECT_EQ(1u, source->OneShotsSounding());
}

INSTANTIATE_TEST_SUITE_P(Silent, AudioSourceTest, testing::Values(Audio::Output::Silent));
// Through the dummy device the mixer's side runs too.
INSTANTIATE_TEST_SUITE_P(Device, AudioSourceTest, testing::Values(Audio::Output::Device));

TEST(Audio, OneDeviceAtATimeAndTheRestRunSilent) {
  // This test has no fixture, so it picks the driver and clears the log itself, before the first
  // Audio is made.
  DummyDevice dummy;
  Log::Clear();
  Audio first;
  EXPECT_TRUE(first.Audible()) << "the dummy driver opens";
  {
    Audio second;
    EXPECT_FALSE(second.Audible());
  }
  // Finding the device taken is an expected outcome, so the second Audio falls back to silence
  // without logging an error.
  EXPECT_EQ(0, Log::ErrorCount());
  EXPECT_FALSE(Audio(Audio::Output::Silent).Audible());
}

}  // namespace
}  // namespace ambrel
