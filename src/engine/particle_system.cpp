/*
 * Simulates particles and draws them as quads. Play seeds the generator and throws the burst; Step
 * emits what is due, then ages, moves and drops particles; Draw works out size and colour from
 * each one's age, so these are not stored. The random numbers are drawn in a fixed order, so
 * changing that order in Emit changes how every seed looks.
 */
#include "engine/particle_system.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/component_types.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/sprite_mesh.h"

namespace ambrel {

namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;

float Mix(glm::vec2 range, float t) { return range.x + (range.y - range.x) * t; }

}  // namespace

void ParticleSystem::Fields(FieldVisitor& f) {
  Renderable::Fields(f);
  picture.Fields(f);
  f("playOnAwake", playOnAwake);
  f("loop", loop);
  f("duration", duration);
  f("rate", rate);
  f("burst", burst);
  f("maxParticles", maxParticles);
  f("lifetime", lifetime);
  f("speed", speed);
  f("angle", angle);
  f("spread", spread);
  f("radius", radius);
  f("gravity", gravity);
  f("startSize", startSize);
  f("endScale", endScale);
  f("spin", spin);
  f("startColor", startColor);
  f("endColor", endColor);
  f("worldSpace", worldSpace);
  f("seed", seed);
}

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

float ParticleSystem::Random01() {
  // xorshift64*: small, fast and the same on every machine.
  state ^= state >> 12;
  state ^= state << 25;
  state ^= state >> 27;
  // Keeps the top 24 bits, which a float holds exactly, so the result runs from 0 up to but not
  // including 1.
  return static_cast<float>((state * 0x2545f4914f6cdd1dull) >> 40) / static_cast<float>(1 << 24);
}

void ParticleSystem::Play() {
  // The 1 keeps seed 0 from giving a zero state, from which the generator would yield nothing but
  // zeros. Particles still in the air stay, and count towards the limit.
  state = static_cast<uint64_t>(seed) * 0x9e3779b97f4a7c15ull + 1;
  elapsed = 0;
  owed = 0;
  emitting = true;
  for (int i = 0; i < burst; ++i) Emit();
}

void ParticleSystem::Stop() { emitting = false; }

void ParticleSystem::Clear() { particles.clear(); }

void ParticleSystem::Emit() {
  if (static_cast<int>(particles.size()) >= maxParticles) return;
  Particle p{};
  // Half the spread lies on each side: angle 90 with spread 60 throws between 60 and 120 degrees.
  float direction = (angle + (Random01() - 0.5f) * spread) * kDegrees;
  float s = Mix(speed, Random01());
  p.velocity = {std::cos(direction) * s, std::sin(direction) * s};
  // The square root spreads the starts evenly over the circle's area; without it they would crowd
  // at the centre. A draw of 0.5 lands at about 0.71 of the radius.
  float around = Random01() * 360 * kDegrees, distance = radius * std::sqrt(Random01());
  p.position = {std::cos(around) * distance, std::sin(around) * distance};
  if (worldSpace) p.position += glm::vec2(transform().WorldPosition());
  // The floor keeps Draw from dividing by a life of zero.
  p.life = std::max(Mix(lifetime, Random01()), 0.001f);
  p.size = Mix(startSize, Random01());
  p.spin = Mix(spin, Random01());
  p.rotation = 0;
  particles.push_back(p);
}

void ParticleSystem::Step(float dt) {
  if (emitting) {
    // Without looping, only the part of the step inside the duration emits: at 0.9 of 1 second, a
    // step of 0.25 counts as 0.1.
    float span = loop ? dt : std::max(0.0f, std::min(dt, duration - elapsed));
    owed += rate * span;
    // A rate of 10 over 0.25 seconds owes 2.5: two are thrown and 0.5 is carried over. At the
    // limit Emit does nothing but the debt is still paid, so no backlog bursts out later.
    while (owed >= 1) {
      Emit();
      owed -= 1;
    }
    elapsed += dt;
    if (elapsed >= duration) {
      if (loop) {
        // The overshoot is kept so that loops stay in time: 1.1 of 1 second goes on from 0.1. A
        // step spanning several durations still throws one burst.
        elapsed = std::fmod(elapsed, std::max(duration, 0.001f));
        for (int i = 0; i < burst; ++i) Emit();
      } else {
        emitting = false;
      }
    }
  }
  for (Particle& p : particles) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
  }
  std::erase_if(particles, [](const Particle& p) { return p.age >= p.life; });
}

void ParticleSystem::Draw(DrawContext& context) {
  // Resolved before the early return, so a wrong sprite name is logged even while there is nothing
  // to draw.
  const Sprite* sprite = picture.Resolve(context.sprites);
  if (particles.empty() || color.a <= 0) return;
  glm::mat4 base = worldSpace ? glm::mat4(1) : transform().WorldMatrix();
  context.list.BeginItem(Key(), sprite ? sprite->texture : nullptr);
  for (const Particle& p : particles) {
    float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    float size = p.size * (1 + (endScale - 1) * t);
    glm::mat4 at = glm::translate(base, glm::vec3(p.position, 0));
    at = glm::rotate(at, p.rotation * kDegrees, glm::vec3(0, 0, 1));
    Color c = MixColors(startColor, endColor, t);
    Color tint{c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a};
    if (sprite) {
      SpriteDraw draw;
      draw.sprite = sprite;
      // The particle's size is its width; the height follows the sprite's proportions.
      draw.size = {size, size * sprite->pixelSize.y / std::max(sprite->pixelSize.x, 1.0f)};
      draw.tint = tint;
      AddSpriteQuads(context.list, at, draw);
    } else {
      context.list.AddQuad(at, glm::vec2(-size / 2), glm::vec2(size / 2), {0, 0}, {1, 1}, tint);
    }
  }
}

AMBREL_COMPONENT(ParticleSystem);

}  // namespace ambrel
