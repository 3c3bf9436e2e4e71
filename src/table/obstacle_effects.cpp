/*
 * Builds short-lived pictures under a parent object and animates them with the engine's shared
 * tweens. Lightning, Swirl and Puff go through Picture, which places a sprite above the cards,
 * then lay out their tweens and a timed Destroy so that the picture goes when its fade ends.
 * Nothing is handed back to the caller, so an effect can't be stopped or waited for from outside.
 * FadeAll and RaiseAboveCards instead work on objects the caller already owns and don't destroy
 * them.
 */
#include "table/obstacle_effects.h"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/sprite_renderer.h"

namespace ambrel::obstacle_effects {

namespace {

constexpr const char* kAtlas = "obstacles";
// Above the cards, below the screen's own panels.
constexpr int kEffectOrder = 500;

Tweens& Tw() { return Engine::Current().tweens(); }

Object& Picture(Object& parent, const std::string& sprite, glm::vec3 at, glm::vec2 size) {
  Object& o = CreateObject(sprite, &parent);
  auto& renderer = o.Add<SpriteRenderer>();
  renderer.layer = Layer::AboveCards;
  renderer.order = kEffectOrder;
  renderer.SetSprite(kAtlas, sprite);
  renderer.size = size;
  o.transform().SetWorldPosition({at.x, at.y, 0});
  return o;
}

}  // namespace

// A bolt stretched from the card to the deck, flickering out, and a flash where it strikes.
void Lightning(Object& parent, glm::vec3 from, glm::vec3 to) {
  constexpr float kWidth = 0.9f, kFlicker = 0.08f, kFade = 0.35f, kFlashSize = 2.4f;
  glm::vec3 along = to - from;
  // The floor of 0.5 keeps a visible bolt even when both points coincide.
  float length = std::max(glm::length(glm::vec2(along)), 0.5f);
  Object& bolt = Picture(parent, "lightning_bolt", (from + to) * 0.5f, {kWidth, length});
  // The picture's length runs along y, so 90 degrees come off: a target straight above gives 90 -
  // 90 = 0, one to the right 0 - 90 = -90.
  bolt.transform().SetLocalEulerAngles({0, 0, glm::degrees(std::atan2(along.y, along.x)) - 90});
  Tw().Alpha(bolt, 0.4f, kFlicker).Loops(3, LoopType::Yoyo);
  Tw().Alpha(bolt, 0, kFade).Delay(kFlicker * 3);
  // The flicker takes 3 * 0.08 = 0.24 s and the fade 0.35 s, so the bolt goes at 0.59 s; a longer
  // fade must lengthen this too.
  Destroy(bolt, kFlicker * 3 + kFade);
  Object& flash = Picture(parent, "deck_effect", to, {kFlashSize, kFlashSize});
  flash.transform().SetLocalScale(glm::vec3(0.3f));
  Tw().Scale(flash, glm::vec3(1), kFade).Ease(Ease::OutSine);
  Tw().Alpha(flash, 0, kFade).Delay(kFlicker * 2);
  Destroy(flash, kFlicker * 2 + kFade);
}

// A ring that turns once and fades as a new card leaves the Spawner.
void Swirl(Object& parent, glm::vec3 at) {
  constexpr float kSize = 2.4f, kSeconds = 0.7f;
  Object& ring = Picture(parent, "cycling_effect", at, {kSize, kSize});
  ring.transform().SetLocalScale(glm::vec3(0.6f));
  Tw().Scale(ring, glm::vec3(1.1f), kSeconds).Ease(Ease::OutSine);
  Tw().TurnBy(ring, {0, 0, -360}, kSeconds).Ease(Ease::OutSine);
  Tw().Alpha(ring, 0, kSeconds * 0.5f).Delay(kSeconds * 0.5f);
  Destroy(ring, kSeconds);
}

// A green puff that rises and spreads as it thins away.
void Puff(Object& parent, glm::vec3 at, float size) {
  constexpr float kSeconds = 0.8f, kRise = 0.6f;
  Object& puff = Picture(parent, "rotten_effect", at, {size, size});
  puff.transform().SetLocalScale(glm::vec3(0.5f));
  Tw().Scale(puff, glm::vec3(1.2f), kSeconds).Ease(Ease::OutSine);
  Tw().Move(puff, glm::vec3(at.x, at.y + kRise, 0), kSeconds).Ease(Ease::OutSine);
  Tw().Alpha(puff, 0, kSeconds * 0.6f).Delay(kSeconds * 0.4f);
  Destroy(puff, kSeconds);
}

void FadeAll(Object& o, float seconds, float delay) {
  for (Renderable* r : o.GetAllInChildren<Renderable>()) Tw().Alpha(*r, 0, seconds).Delay(delay);
}

void RaiseAboveCards(Object& o) {
  // The order inside the layer is left alone, so the parts keep their stacking among themselves.
  for (Renderable* r : o.GetAllInChildren<Renderable>()) r->layer = Layer::AboveCards;
}

}  // namespace ambrel::obstacle_effects
