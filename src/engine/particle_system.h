// Particles: small sprites thrown out from the object, each living a while as it moves, falls, turns,
// grows or shrinks and changes colour. Emits at a rate and in bursts, for a time or in a loop, and the
// same seed gives the same particles, so that a replay looks the same.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/renderable.h"

namespace ambrel {

class ParticleSystem : public Renderable {
 public:
  SpriteRef picture;
  bool playOnAwake = true;
  bool loop = true;
  float duration = 1;  // seconds of emitting per play
  float rate = 10;     // particles a second
  int burst = 0;       // thrown at the start of each play
  int maxParticles = 200;
  glm::vec2 lifetime{1, 1};  // shortest and longest, seconds
  glm::vec2 speed{1, 2};
  float angle = 90;    // degrees; 90 throws upwards
  float spread = 360;  // degrees around `angle`
  float radius = 0;    // particles start anywhere inside this circle
  glm::vec2 gravity{0, 0};
  glm::vec2 startSize{0.2f, 0.2f};  // smallest and largest, world units
  float endScale = 1;               // of its start size, at the end of its life
  glm::vec2 spin{0, 0};             // degrees a second, smallest and largest
  Color startColor;
  Color endColor{1, 1, 1, 0};
  bool worldSpace = true;  // particles stay where thrown when the object moves
  int seed = 1;

  void Fields(FieldVisitor& f) override;
  void Play();
  // Stops throwing; those in the air live out their time.
  void Stop();
  void Clear();
  bool Emitting() const { return emitting; }
  // Emitting or with particles still in the air.
  bool Alive() const { return emitting || !particles.empty(); }
  int Count() const { return static_cast<int>(particles.size()); }

  // Advances by `dt`: the frame does it, and tests may.
  void Step(float dt);
  void Draw(DrawContext& context) override;

 protected:
  void Awake() override;
  void Update(float dt) override { Step(dt); }

 private:
  struct Particle {
    glm::vec2 position, velocity;
    float age, life, size, rotation, spin;
  };
  float Random01();
  void Emit();

  std::vector<Particle> particles;
  uint64_t state = 0;
  float elapsed = 0;
  float owed = 0;  // fractions of a particle carried to the next step
  bool emitting = false;
};

}  // namespace ambrel
