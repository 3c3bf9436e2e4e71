// The game's one audio player: music, effects and ambience from three sources in the root scene. Tracks
// are named clips of the bundles, changed with a fade out and a fade in; effects are clips that callers
// bring. With music off tracks still play, at volume 0; with effects off no effect starts.
#pragma once

#include <map>
#include <string>

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class AudioPlayer;
class ABAudioClipReference;

class SoundController : public Component {
 public:
  static constexpr float defaultMusicVolume = 0.5f;
  static constexpr float defaultSfxVolume = 1.0f;
  static constexpr float defaultAmbientVolume = 0.5f;

  static SoundController* Instance();

  Ref<AudioPlayer> sfxSource;
  Ref<AudioPlayer> ambientSource;
  Ref<AudioPlayer> musicSource;
  float fadeTime = 0.5f;

  void Fields(FieldVisitor& f) override;

  bool MusicActive() const { return musicActive; }
  void SetMusicActive(bool on);
  bool SfxActive() const { return sfxActive; }
  void SetSfxActive(bool on);
  float MusicVolume() const { return musicVolume; }
  bool IsFading() const { return isFading; }
  AudioSource* MusicSource() const;
  AudioSource* SoundSource() const;

  void PlaySound(const ClipRef& clip, float volume = 1, bool singleSound = false);
  // The widgets name their effects; each is taken from the bundles once and kept for the run.
  void PlaySound(const std::string& effect, float volume = 1);
  void PlaySoundDelayed(const ClipRef& clip, float delay, float volume = 1);
  void PlaySingleSoundInTime(const ClipRef& clip, float volume, float time);
  void PlaySingleSoundInTime(const std::string& effect, float volume, float time);
  void PlayMusic(const std::string& track);
  void StopMusic();
  void PauseMusic(bool fadeOut);
  void ResumeMusic(bool fadeIn);
  void PlayAmbientSound(const ClipRef& clip, float volume);
  void StopAmbient();
  void AmbientVolume(float volume);

 protected:
  void Awake() override;
  void Update(float dt) override;
  void LateUpdate(float dt) override;
  void OnDestroy() override;

 private:
  enum class After { Keep, Pause, Stop };
  // A fade in (to < 0 means "the music volume when it ends") or out.
  Routine FadeMusic(float from, float to, After after);
  Routine ChangeMusic(std::string track);
  static AudioSource* SourceOf(const Ref<AudioPlayer>& player);
  ABAudioClipReference* MusicReference() const;
  bool MusicPlaying() const;
  const ClipRef& Effect(const std::string& effect);

  float musicVolume = defaultMusicVolume;
  float sfxVolume = defaultSfxVolume;
  float ambientVolume = defaultAmbientVolume;
  bool isFading = false;
  bool musicActive = true;
  bool sfxActive = true;
  const AudioClip* lastFrameClip = nullptr;
  float intervalCounter = 0;
  std::map<std::string, ClipRef, std::less<>> effects;
};

}  // namespace ambrel
