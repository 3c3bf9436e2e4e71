/*
 * Plays one lightning strike as a coroutine: the icon fades in during the charge, then particles,
 * flash, mark and sound start together. Each part is optional and skipped when its reference is
 * empty. The routine ends as the strike begins, so its 0.5 s tweens run on afterwards and the bolt
 * should stay alive for them.
 */
#include "table_effects/lightning_bolt.h"

#include "app/asset_references.h"
#include "app/sound_controller.h"
#include "app/tween_ex.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/particle_system.h"

namespace ambrel {

AMBREL_COMPONENT(LightningBolt);

void LightningBolt::Fields(FieldVisitor& f) {
  f("particleBlow", particleBlow);
  f("trophyIconRef", trophyIconRef);
  f("boltMark", boltMark);
  f("boltFlash", boltFlash);
  f("lightningSfx", lightningSfx);
}

void LightningBolt::SetIcon(const std::string& atlasName, const std::string& spriteName) {
  ABSpriteReference* icon = trophyIconRef.Get();
  if (icon && icon->sprite.empty()) icon->Set(atlasName, spriteName);
}

Routine LightningBolt::LightningCharge(glm::vec3 position) {
  auto& tweens = Engine::Current().tweens();
  object().transform().SetWorldPosition(position);
  Object* icon = trophyIconRef ? &trophyIconRef->object() : nullptr;
  if (icon) {
    // A strike leaves the icon at double size, so a repeated charge has to reset it.
    icon->transform().SetLocalScale(glm::vec3(1));
    TweenEx::Alpha(*icon, 0, 1, kCharge);
  }
  co_await Seconds(kCharge);
  if (ParticleSystem* blow = particleBlow.Get()) {
    blow->object().SetActive(true);
    blow->Play();
  }
  if (Object* flash = boltFlash.Get()) {
    flash->SetActive(true);
    TweenEx::Alpha(*flash, 0.5f, 0, kHit);
    Ref<Object> ref = *flash;
    // The flash grows from nothing while it fades, and is switched off at the end for the next
    // strike.
    TweenEx::Scale(*flash, glm::vec3(0), glm::vec3(kFlashScale), kHit).OnComplete([ref] {
      if (Object* f = ref.Get()) f->SetActive(false);
    });
  }
  if (Object* mark = boltMark.Get()) {
    mark->SetActive(true);
    TweenEx::Alpha(*mark, 1, 0, kHit).Ease(Ease::InBack);
  }
  // Looked up again, because the icon may have gone during the one second wait.
  if (icon = trophyIconRef ? &trophyIconRef->object() : nullptr; icon) {
    TweenEx::Alpha(*icon, 1, 0, kHit);
    tweens.Scale(*icon, glm::vec3(kIconGrow), kHit);
  }
  if (SoundController* sound = SoundController::Instance()) sound->PlaySound(lightningSfx);
}

}  // namespace ambrel
