/*
 * Makes its sound source when Source is first called and hands back the same one afterwards. The
 * music and loop flags are read at that moment, so they must be set beforehand.
 */
#include "app/audio_player.h"

#include "app/shell_environment.h"
#include "engine/component_types.h"
#include "engine/field_visitor.h"

namespace ambrel {

void AudioPlayer::Fields(FieldVisitor& f) {
  f("music", music);
  f("loop", loop);
}

void AudioPlayer::Awake() { Source(); }

AudioSource* AudioPlayer::Source() const {
  if (source) return source.get();
  ShellEnvironment* env = ShellEnvironment::Find();
  // Nothing is stored here, so a later call tries again.
  if (!env || !env->audio) return nullptr;
  source = env->audio->CreateSource(music ? AudioSource::Kind::Music : AudioSource::Kind::Effects);
  source->SetLoop(loop);
  return source.get();
}

AMBREL_COMPONENT(AudioPlayer);

}  // namespace ambrel
