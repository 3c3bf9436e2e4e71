/*
 * Plays music, effects and ambience through three sources, with one live instance that also serves
 * the widgets' named sounds. The on/off switches set the stored volumes, and the play methods and
 * fades read those. Music changes run as routines over several frames; while one fades, isFading
 * makes PlayMusic refuse new tracks. Update and LateUpdate run down the two guards against
 * repeated effects, one timed and one lasting a frame.
 */
#include "app/sound_controller.h"

#include "app/asset_bundle_loader.h"
#include "app/asset_references.h"
#include "app/audio_player.h"
#include "app/only_instance.h"
#include "app/ui_sound.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"

#include <algorithm>

namespace ambrel {
namespace {

SoundController* instance = nullptr;

// Stands for the music volume as it is when a fade in ends.
constexpr float kMusicVolumeAtEnd = -1;

}  // namespace

SoundController* SoundController::Instance() { return instance; }

void SoundController::Fields(FieldVisitor& f) {
  f("sfxSource", sfxSource);
  f("ambientSource", ambientSource);
  f("musicSource", musicSource);
  f("fadeTime", fadeTime);
}

AudioSource* SoundController::SourceOf(const Ref<AudioPlayer>& player) {
  // A missing player gives null, which callers take as nothing to play on.
  AudioPlayer* p = player.Get();
  return p ? p->Source() : nullptr;
}

AudioSource* SoundController::MusicSource() const { return SourceOf(musicSource); }
AudioSource* SoundController::SoundSource() const { return SourceOf(sfxSource); }

ABAudioClipReference* SoundController::MusicReference() const {
  AudioPlayer* p = musicSource.Get();
  return p ? p->object().Get<ABAudioClipReference>() : nullptr;
}

bool SoundController::MusicPlaying() const {
  AudioSource* music = MusicSource();
  return music && music->IsPlaying();
}

void SoundController::Awake() {
  // A refused second instance leaves here, before it can touch the volumes or the widgets' player.
  if (!TakeOnlyInstance(instance, *this)) return;
  musicVolume = musicActive ? defaultMusicVolume : 0;
  sfxVolume = sfxActive ? defaultSfxVolume : 0;
  ambientVolume = sfxActive ? defaultAmbientVolume : 0;
  if (auto* s = MusicSource()) s->SetVolume(musicVolume);
  if (auto* s = SoundSource()) s->SetVolume(sfxVolume);
  if (auto* s = SourceOf(ambientSource)) s->SetVolume(ambientVolume);
  // The callback looks the instance up at each sound instead of capturing this one, so it does not
  // hold on to a destroyed controller.
  UiSound::SetPlayer([](const std::string& effect) {
    if (SoundController* sound = Instance()) sound->PlaySound(effect);
  });
}

void SoundController::OnDestroy() {
  // A refused duplicate must not clear the live controller's entry or its callback when it goes.
  if (instance != this) return;
  instance = nullptr;
  UiSound::SetPlayer(nullptr);
}

const ClipRef& SoundController::Effect(const std::string& effect) {
  auto it = effects.find(effect);
  if (it == effects.end()) {
    AssetBundleLoader* loader = AssetBundleLoader::Instance();
    ClipRef clip = loader ? loader->LoadAsset(effect, AssetKind::AudioClip).clip : nullptr;
    // A null clip is stored as well, so a name that gave none is not looked up again. Map entries
    // stay in place when others are added, which keeps the returned reference valid.
    it = effects.emplace(effect, std::move(clip)).first;
  }
  return it->second;
}

void SoundController::PlaySound(const std::string& effect, float volume) {
  // Tested before the lookup, so that with effects off no clip is loaded.
  if (!sfxActive || effect.empty()) return;
  PlaySound(Effect(effect), volume, false);
}

void SoundController::PlaySingleSoundInTime(const std::string& effect, float volume, float time) {
  if (!sfxActive || effect.empty()) return;
  PlaySingleSoundInTime(Effect(effect), volume, time);
}

void SoundController::SetMusicActive(bool on) {
  musicActive = on;
  musicVolume = on ? defaultMusicVolume : 0;
  // The track is not stopped, so it is heard again from wherever it has got to when music is
  // switched back on.
  if (auto* s = MusicSource()) s->SetVolume(musicVolume);
}

void SoundController::SetSfxActive(bool on) {
  sfxActive = on;
  if (auto* s = SoundSource()) s->SetVolume(on ? sfxVolume : 0);
  // A zero here also serves as the mark by which the ambient methods keep silent.
  ambientVolume = on ? defaultAmbientVolume : 0;
  if (auto* s = SourceOf(ambientSource)) s->SetVolume(ambientVolume);
}

void SoundController::PlaySound(const ClipRef& clip, float volume, bool singleSound) {
  if (!clip || !sfxActive) return;
  // A caller asking for singleSound is refused when this clip was the latest one started in the
  // same frame, so that many objects acting at once do not stack it.
  if (singleSound && lastFrameClip == clip.get()) return;
  lastFrameClip = clip.get();
  if (auto* s = SoundSource()) s->PlayOneShot(clip, volume);
}

void SoundController::PlaySoundDelayed(const ClipRef& clip, float delay, float volume) {
  if (!clip || !sfxActive) return;
  // PlaySound tests the switch again when the delay ends, so effects turned off meanwhile stay
  // silent.
  Engine::Current().tweens().Call(object(), delay, [this, clip, volume] { PlaySound(clip, volume, false); });
}

void SoundController::PlaySingleSoundInTime(const ClipRef& clip, float volume, float time) {
  // One counter serves all clips: after a call with time 0.2, any clip sent this way is dropped
  // until Update has counted the 0.2 seconds down.
  if (!clip || !sfxActive || intervalCounter > 0) return;
  intervalCounter = time;
  if (auto* s = SoundSource()) s->PlayOneShot(clip, volume);
}

void SoundController::PlayMusic(const std::string& track) {
  // A request during a fade is dropped, not queued.
  if (isFading) return;
  AudioSource* music = MusicSource();
  ABAudioClipReference* reference = MusicReference();
  if (!music || !reference) return;
  if (!music->IsPlaying()) {
    reference->Set(track);
    music->Play();
    StartRoutine(FadeMusic(0, kMusicVolumeAtEnd, After::Keep));
    return;
  }
  // Asking for the track that is already playing leaves it running without a fade.
  if (!music->Clip() || music->Clip()->Name() != track) StartRoutine(ChangeMusic(track));
}

// The name is taken by value because the routine outlives the call and uses it after the fade out.
Routine SoundController::ChangeMusic(std::string track) {
  co_await FadeMusic(musicVolume, 0, After::Stop);
  // Looked up after the wait, since the source may have gone during the fade.
  AudioSource* music = MusicSource();
  ABAudioClipReference* reference = MusicReference();
  if (!music || !reference) co_return;
  music->Stop();
  reference->Set(track);
  music->Play();
  co_await FadeMusic(0, kMusicVolumeAtEnd, After::Keep);
}

void SoundController::StopMusic() {
  if (MusicPlaying()) StartRoutine(FadeMusic(musicVolume, 0, After::Stop));
}

void SoundController::PauseMusic(bool fadeOut) {
  if (!MusicPlaying()) return;
  if (fadeOut)
    StartRoutine(FadeMusic(musicVolume, 0, After::Pause));
  else
    MusicSource()->Pause();
}

void SoundController::ResumeMusic(bool fadeIn) {
  AudioSource* music = MusicSource();
  if (!music || !music->Clip()) return;
  // A paused track goes on from where it was; one that is not paused is started with Play.
  if (music->IsPaused())
    music->UnPause();
  else
    music->Play();
  if (fadeIn) StartRoutine(FadeMusic(0, kMusicVolumeAtEnd, After::Keep));
}

// Ends by writing its end volume, so that a long last frame never leaves the track short of it; a fade
// in ends on the music volume of that moment, so a switch turned off meanwhile holds.
Routine SoundController::FadeMusic(float from, float to, After after) {
  isFading = true;
  float elapsed = 0;
  while (elapsed <= fadeTime) {
    // Read anew each frame, so a fade in heads for the current music volume. With fadeTime 0.5 and
    // a volume of 0.5, it stands at 0.25 after a quarter of a second.
    float end = to < 0 ? musicVolume : to;
    if (auto* s = MusicSource()) s->SetVolume(from + std::clamp(elapsed / fadeTime, 0.0f, 1.0f) * (end - from));
    co_await NextFrame();
    elapsed += Engine::Current().DeltaTime();
  }
  AudioSource* music = MusicSource();
  if (music) music->SetVolume(to < 0 ? musicVolume : to);
  if (music && from > 0 && to == 0) {
    if (after == After::Stop)
      music->Stop();
    else if (after == After::Pause)
      music->Pause();
  }
  isFading = false;
}

void SoundController::PlayAmbientSound(const ClipRef& clip, float volume) {
  AudioSource* ambient = SourceOf(ambientSource);
  if (!clip || !ambient) return;
  ambient->SetClip(clip);
  // With effects off the clip still starts, but at volume 0.
  ambient->SetVolume(ambientVolume == 0 ? 0 : volume);
  ambient->Play();
}

void SoundController::StopAmbient() {
  if (auto* s = SourceOf(ambientSource)) s->Stop();
}

void SoundController::AmbientVolume(float volume) {
  if (!sfxActive || ambientVolume == 0) return;
  if (auto* s = SourceOf(ambientSource)) s->SetVolume(volume);
}

void SoundController::Update(float dt) {
  if (intervalCounter > 0) intervalCounter -= dt;
}

// Cleared at the end of each frame, so the same clip may start again in the next one.
void SoundController::LateUpdate(float) { lastFrameClip = nullptr; }

AMBREL_COMPONENT(SoundController);

}  // namespace ambrel
