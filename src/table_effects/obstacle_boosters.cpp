/*
 * Boosters that weaken the table's obstacles, each a coroutine that pairs a show with a change to
 * the cards. The shows are started and left to run, and fixed waits bring the change to the right
 * moment in them. Changes come either straight through the table access or as delayed calls on the
 * level object, which hold the card by Ref. A missing figure drops only the show; the cards are
 * still changed.
 */
#include "table_effects/obstacle_boosters.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "table/bonus_meter.h"
#include "table/card.h"
#include "table/card_holder.h"
#include "table/table_access.h"

namespace ambrel {

using EObstacle = CardBase::EObstacle;

namespace {

constexpr glm::vec3 kSweepStart{3, 0, 0};
constexpr float kSweepTo = -5, kSweepSeconds = 2.7f, kSweepDelay = 0.3f, kSweepTurn = 90, kSweepLife = 3.2f;
constexpr float kSwordAngle = 130, kTorchAngle = -45;
constexpr float kSunFade = 1, kRayTurn = -180, kRayTurnSeconds = 2, kRayAlpha = 0.75f, kRayIn = 0.3f;
constexpr float kRayOutDelay = 0.7f, kRayOut = 0.5f;

Tweens& Pool() { return Engine::Current().tweens(); }

Renderable* Picture(Object& o) { return o.Get<Renderable>(); }

// The card's obstacle goes at once, with its burst when it has one, and its object a moment later.
void DropObstacle(Card& card, float gone) {
  // The card is free from this moment; the detached object lives on only to show its burst. A card
  // that lost its obstacle before the delayed call came gives null and is left alone.
  Object* obstacle = card.DetachObstacle();
  if (!obstacle) return;
  if (Object* burst = obstacle->Find("remove_particle")) burst->SetActive(true);
  Destroy(*obstacle, gone);
}

}  // namespace

// Gives 0 at x = -kSweepLeft and 1 at x = kSweepWidth - kSweepLeft, used as seconds; the clamp
// keeps cards outside that span within the same second.
float ObstacleBoosters::CycleDelay(float x) { return std::clamp((x + kSweepLeft) / kSweepWidth, 0.0f, 1.0f); }

Object* ObstacleBoosters::Figure(const char* name) const {
  Object* root = fxRoot.Get();
  return root ? root->Find(name) : nullptr;
}

void ObstacleBoosters::SweepFigure(const char* name, float angle, float fadeIn, float fadeDelay, float fadeOut,
                                   bool fadeGrandchild) {
  Object* source = Figure(name);
  if (!source) return;
  // A copy is swept and destroyed, so the figure under fxRoot stays ready for another run.
  Object& copy = Instantiate(*source);
  copy.transform().SetWorldPosition(kSweepStart);
  copy.transform().SetLocalEulerAngles({0, 0, angle});
  Object* blade = copy.ChildCount() > 0 ? &copy.Child(0) : nullptr;
  Object* glow = blade && blade->ChildCount() > 0 ? &blade->Child(0) : nullptr;
  if (blade)
    if (Renderable* r = Picture(*blade)) {
      r->SetAlpha(0);
      Ref<Object> b = *blade;
      Ref<Object> g = fadeGrandchild && glow ? Ref<Object>(*glow) : Ref<Object>();
      // The fade out is chained to the fade in. For the sword that is 0.3 s in, 1.3 s shown and
      // 0.7 s out, 2.3 s in all. The glow takes part only in the fade out, and only when asked
      // for.
      Pool().Alpha(*r, 1, fadeIn).OnComplete([b, g, fadeDelay, fadeOut] {
        for (const Ref<Object>& part : {b, g})
          if (part)
            if (Renderable* p = Picture(*part)) Pool().Alpha(*p, 0, fadeOut).Ease(Ease::OutSine).Delay(fadeDelay);
      });
    }
  copy.SetActive(true);
  Pool().MoveAxis(copy, Axis::X, kSweepTo, kSweepSeconds).Ease(Ease::InOutExpo).Delay(kSweepDelay);
  Pool().TurnBy(copy, {0, 0, kSweepTurn}, kSweepSeconds).Ease(Ease::InOutExpo).Delay(kSweepDelay);
  // Must be longer than the sweep, which ends after 0.3 + 2.7 = 3 s.
  Destroy(copy, kSweepLife);
}

void ObstacleBoosters::PlaySun() {
  Object* sun = Figure("sun_prefab");
  if (!sun) return;
  sun->SetActive(true);
  Renderable* r = Picture(*sun);
  if (!r) return;
  r->SetAlpha(0);
  Ref<Object> ref = *sun;
  // Two yoyo loops of 1 s: up to full and back to nothing. The sun is the figure itself, not a
  // copy, so it is switched off and kept.
  Pool().Alpha(*r, 1, kSunFade).Loops(2, LoopType::Yoyo).OnComplete([ref] {
    if (ref) ref->SetActive(false);
  });
}

void ObstacleBoosters::PlayRay() {
  Object* source = Figure("ray_prefab");
  if (!source) return;
  Object& ray = Instantiate(*source);
  Pool().TurnBy(ray, {0, 0, kRayTurn}, kRayTurnSeconds).Ease(Ease::InOutQuad);
  ray.SetActive(true);
  Renderable* r = Picture(ray);
  if (!r) return;
  r->SetAlpha(0);
  Ref<Object> ref = ray;
  Pool().Alpha(*r, kRayAlpha, kRayIn).OnComplete([ref] {
    if (!ref) return;
    if (Renderable* p = Picture(*ref))
      Pool().Alpha(*p, 0, kRayOut).Delay(kRayOutDelay).OnComplete([ref] {
        if (ref) Destroy(*ref);
      });
  });
}

Routine ObstacleBoosters::ShorterStreakBoosterEffect() {
  access.Meter().ShorterStreakEnabled();
  co_await Seconds(kShorterStreakEnd);
}

Routine ObstacleBoosters::SingleLocksBoosterEffect() {
  SweepFigure("sword_prefab", kSwordAngle, 0.3f, 1.3f, 0.7f, true);
  co_await Seconds(kSwordWait);
  // Searched after the wait, so the lock is chosen from the table as it is when the sword strikes.
  for (Card* c : access.TablePile().Cards())
    if (c->ObstacleType() == EObstacle::SingleKey) {
      access.RemoveKeyObstacle(*c);
      // One lock only, and the pile is not walked any further after a call that may change it.
      break;
    }
}

Routine ObstacleBoosters::MultiLocksBoosterEffect() {
  PlaySun();
  co_await Seconds(kSunWait);
  // Collected first, so that no removal happens while the pile is being walked.
  std::vector<Card*> keys;
  for (Card* c : access.TablePile().Cards())
    if (c->ObstacleType() == EObstacle::MultiKey) keys.push_back(c);
  for (Card* c : keys) access.RemoveKeyObstacle(*c);
}

Routine ObstacleBoosters::FreezeBoosterEffect() {
  SweepFigure("torch_prefab", kTorchAngle, 0.3f, 1, 1, false);
  for (Card* c : access.TablePile().Cards()) {
    if (c->ObstacleType() != EObstacle::FreezeLock) continue;
    Ref<Card> ref = *c;
    // The frozen cards are chosen now and freed after kThawDelay, when the torch is on its way.
    Pool().Call(access.LevelObject(), kThawDelay, [ref] {
      if (ref) DropObstacle(*ref, kIceGone);
    });
  }
  co_await Seconds(kThawEnd);
}

Routine ObstacleBoosters::RemoveBurningBoosterEffect() {
  std::vector<Card*> keys;
  for (Card* c : access.TablePile().Cards())
    if (c->ObstacleType() == EObstacle::SpreadingKey) keys.push_back(c);
  for (Card* c : keys) access.RemoveSpreadingKey(*c);
  // The single wait here; it also makes the function a coroutine, which it would not be without
  // any co_await.
  co_await NextFrame();
}

Routine ObstacleBoosters::RemoveCyclingBoosterEffect() {
  PlayRay();
  co_await Seconds(kRayWait);
  for (Card* c : access.TablePile().Cards()) {
    auto kind = c->ObstacleType();
    if (kind != EObstacle::CyclingLock && kind != EObstacle::CyclingReverse) continue;
    Ref<Card> ref = *c;
    // Cards further right lose their obstacle later. The routine does not wait for these calls, so
    // the last may come up to a second after it has ended.
    Pool().Call(access.LevelObject(), CycleDelay(c->object().transform().WorldPosition().x), [ref] {
      if (ref) DropObstacle(*ref, kCycleGone);
    });
  }
}

}  // namespace ambrel
