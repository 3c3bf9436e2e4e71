/*
 * Plays real clips from the built content through a SoundController with silent output, and reads
 * back the track, its volume and the number of voices. Fades and voices move on only as Step
 * advances the engine and the audio, so each test waits through them in game time.
 */
#include "app/sound_controller.h"

#include <gtest/gtest.h>

#include "app/asset_references.h"
#include "app/audio_player.h"
#include "engine/object.h"
#include "shell_fixture.h"

namespace ambrel::test {
namespace {

class Sound : public ShellTest {
 protected:
  void SetUp() override {
    Ship("music_rooms", GameBundle("music_rooms"), {"music_rooms"});
    Ship("music_paris", GameBundle("music_paris"), {"music_paris"});
    Ship("sounds", GameBundle("sounds"), {"sfx_coin", "sfx_win"});
    Start();
    StartRepository();
    Object& root = CreateObject("sound");
    // The root stays inactive while its children are made, so the controller does not wake before
    // its three sources are set.
    root.SetActive(false);
    auto player = [&](const char* name, bool music) {
      Object& o = CreateObject(name, &root);
      o.Add<AudioPlayer>().music = music;
      o.Add<ABAudioClipReference>();
      return Ref<AudioPlayer>(o.Get<AudioPlayer>());
    };
    sound = &root.Add<SoundController>();
    sound->musicSource = player("music", true);
    sound->sfxSource = player("sfx", false);
    sound->ambientSource = player("ambient", false);
    root.SetActive(true);
    coin = loader->LoadAsset("sfx_coin", AssetKind::AudioClip).clip;
    win = loader->LoadAsset("sfx_win", AssetKind::AudioClip).clip;
  }
  AudioSource& Music() { return *sound->MusicSource(); }
  std::string Track() { return Music().Clip() ? Music().Clip()->Name() : ""; }
  size_t Voices() { return sound->SoundSource()->OneShotsSounding(); }

  SoundController* sound = nullptr;
  ClipRef coin, win;
};

// Full music volume is 0.5 here. A change first fades the old track out: after 0.3 s it is still
// the clip but quieter, by 0.7 s the new clip is in, and 0.6 s later it is at full volume.
TEST_F(Sound, ATrackChangeFadesOutStopsAndFadesTheNewOneInToItsFullVolume) {
  sound->PlayMusic("music_rooms");
  EXPECT_EQ("music_rooms", Track());
  EXPECT_TRUE(Music().IsPlaying());
  sound->PlayMusic("music_paris");  // during the fade in: dropped
  Wait(0.6f);
  EXPECT_EQ(0.5f, Music().Volume());
  EXPECT_FALSE(sound->IsFading());

  sound->PlayMusic("music_rooms");  // the very track: nothing
  EXPECT_FALSE(sound->IsFading());
  sound->PlayMusic("music_paris");
  Wait(0.3f);
  EXPECT_EQ("music_rooms", Track());
  EXPECT_LT(Music().Volume(), 0.5f);
  Wait(0.4f);
  EXPECT_EQ("music_paris", Track());
  Wait(0.6f);
  EXPECT_EQ(0.5f, Music().Volume());
  // The old track's bundle went with it.
  EXPECT_EQ(nullptr, loader->Find("music_rooms"));
}

// Switching music off mutes it but lets the track run on, so switching it on again restores the
// volume at once, without a fade.
TEST_F(Sound, MusicSwitchedOffDuringAFadeInStaysSilent) {
  sound->PlayMusic("music_rooms");
  Wait(0.2f);
  sound->SetMusicActive(false);
  Wait(0.5f);
  EXPECT_EQ(0, Music().Volume());
  EXPECT_TRUE(Music().IsPlaying());
  sound->SetMusicActive(true);
  EXPECT_EQ(0.5f, Music().Volume());
}

TEST_F(Sound, EffectsPlayOncePerFrameWhenSingleAndNotAtAllWhenOff) {
  sound->PlaySound(coin, 1, true);
  sound->PlaySound(coin, 1, true);
  EXPECT_EQ(1u, Voices());
  // A call that is not single adds a voice even in a frame that has already played the clip.
  sound->PlaySound(coin, 1, false);
  EXPECT_EQ(2u, Voices());
  Step();
  sound->PlaySound(coin, 1, true);
  EXPECT_EQ(3u, Voices());

  // The three calls lie two frames apart, inside the 0.1 s window, so only the first adds a voice:
  // 3 + 1 = 4.
  for (int i = 0; i < 3; ++i) {
    sound->PlaySingleSoundInTime(win, 0.4f, 0.1f);
    Step(2);
  }
  EXPECT_EQ(4u, Voices());

  sound->SetSfxActive(false);
  EXPECT_EQ(0, sound->SoundSource()->Volume());
  // The wait outlasts the 0.1 s window, so what refuses the next calls is the switch. Voices are
  // counted again afterwards because some may have ended meanwhile.
  Wait(0.2f);
  std::size_t before = Voices();
  sound->PlaySound(win, 1, false);
  sound->PlaySingleSoundInTime(win, 1, 0.1f);
  EXPECT_EQ(before, Voices());
}

TEST_F(Sound, ResumingWithoutATrackDoesNothing) {
  sound->ResumeMusic(true);
  EXPECT_FALSE(Music().IsPlaying());
  EXPECT_FALSE(sound->IsFading());
}

}  // namespace
}  // namespace ambrel::test
