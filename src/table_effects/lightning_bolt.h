// The summer storm's lightning over the table: a bolt carrying the trophy's icon that charges over a
// point for a second and strikes it with a flash, a mark and a blow of particles. It changes no card.
#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class ABSpriteReference;
class ParticleSystem;

class LightningBolt : public Component {
 public:
  static constexpr float kCharge = 1.0f, kHit = 0.5f, kFlashScale = 25, kIconGrow = 2;

  Ref<ParticleSystem> particleBlow;
  Ref<ABSpriteReference> trophyIconRef;
  Ref<Object> boltMark;
  Ref<Object> boltFlash;
  std::string lightningSfx;

  void Fields(FieldVisitor& f) override;

  // Gives the icon that picture, unless it shows one already.
  void SetIcon(const std::string& atlasName, const std::string& spriteName);
  // The charge over the point and, a second later, the strike.
  Routine LightningCharge(glm::vec3 position);
};

}  // namespace ambrel
