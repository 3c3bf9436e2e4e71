/*
 * Fills a jar one unit per charge period and mirrors its level in the global state. Initialize
 * restores the saved level, then Update adds, frame by frame, the units whose time has come. Both
 * fill the jar at once while the count stored with the last offer equals the number of claims. The
 * saved level and its timestamp belong together, as the next unit's time is worked out from that
 * timestamp.
 */
#include "features/coin_jar.h"

#include <algorithm>

#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "features/collecting_button.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/helpers.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {

AMBREL_COMPONENT(CoinJar);

namespace {

GlobalState& Global() { return Player::State().Global(); }

// The saved moment that the units held stand for.
int SavedCapacityTime() { return Global().CoinJarLastSavedCapacityTimestamp(); }

}  // namespace

void CoinJar::Fields(FieldVisitor& f) {
  f("atlas", atlas);
  f("coinJarSprites", coinJarSprites);
  f("maxCapacity", maxCapacity);
  f("sfxCoinsIntoJar", sfxCoinsIntoJar);
}

int CoinJar::GetCorrectCooldownInSeconds() { return GameData::FarmingChargeTimeInSeconds(); }

// Counts one period from the later of the last claim and the saved moment. With a claim at 1000, a
// saved moment of 1600 and a period of 600, the next unit is due at 2200.
DateTime CoinJar::GetNextCollectionTime() const {
  int from = std::max(Helpers::UnixTimeStampFromDate(Global().LastFarmingTime()), SavedCapacityTime());
  return Helpers::DateFromUnixTimeStamp(static_cast<int64_t>(from) + GetCorrectCooldownInSeconds());
}

void CoinJar::Initialize() {
  GlobalState& global = Global();
  if (!global.CoinJarEnabled()) {
    jarType = ECoinJarType::None;
    return;
  }
  jarType = ECoinJarType::Jar;
  if (global.CoinJarSavedCapacity() > 0) currentCapacity = std::min(global.CoinJarSavedCapacity(), maxCapacity);
  // Bought and not claimed since: full.
  if (global.CoinJarOfferedAt() == global.HourlyCoinsTakenCount()) {
    // No capacity event is raised on this path; the button refresh below comes after the level is
    // settled.
    currentCapacity = maxCapacity;
    global.SetCoinJarSavedCapacity(maxCapacity);
    global.SetCoinJarLastSavedCapacityTimestamp(Helpers::Now());
  } else {
    SetCapacityBasedOnTimestamp();
  }
  if (CollectingButton* button = Engine::Current().scenes().FindComponent<CollectingButton>()) button->UpdateButton();
}

void CoinJar::Update(float) {
  GlobalState& global = Global();
  if (!global.CoinJarEnabled()) return;
  jarType = ECoinJarType::Jar;
  // A jar bought while the screen is open is full from the next frame.
  if (global.CoinJarOfferedAt() == global.HourlyCoinsTakenCount() && shouldInformAboutCapacityChange) {
    int before = currentCapacity;
    currentCapacity = maxCapacity;
    InvokeCapacityChangedEvent(before);
    // Makes the fill and its event happen once: later frames take the other branch, whose loop
    // does nothing while the jar is full.
    shouldInformAboutCapacityChange = false;
  } else {
    SetCapacityBasedOnTimestamp();
  }
}

// Catches up on the time away in one call, since each added unit moves the saved moment on. From
// an empty jar, a claim at 1000 and a period of 600, a call at 2900 adds the units due at 1600,
// 2200 and 2800, then stops at 3400.
void CoinJar::SetCapacityBasedOnTimestamp() {
  DateTime now = Helpers::CurrentTime();
  while (currentCapacity < maxCapacity && GetNextCollectionTime() <= now) IncreaseCurrentCapacity();
}

void CoinJar::IncreaseCurrentCapacity() {
  if (currentCapacity < maxCapacity) ChangeCapacity(1, "Increasing");
}

void CoinJar::DecreaseCurrentCapacity() {
  if (currentCapacity > 0) ChangeCapacity(-1, "Decreasing");
}

// Each unit stands for one charge period after the last claim.
void CoinJar::ChangeCapacity(int by, const char* how) {
  int before = currentCapacity;
  currentCapacity += by;
  GlobalState& global = Global();
  global.SetCoinJarSavedCapacity(currentCapacity);
  // Reckoned from the last claim, not from now, so the part of a period already waited still
  // counts towards the next unit.
  global.SetCoinJarLastSavedCapacityTimestamp(Helpers::UnixTimeStampFromDate(global.LastFarmingTime()) +
                                              currentCapacity * GetCorrectCooldownInSeconds());
  Log::Info("{} capacity... to: {}", how, currentCapacity);
  InvokeCapacityChangedEvent(before);
}

// Restarts the wait from now and raises no event.
void CoinJar::ResetCapacity() {
  currentCapacity = 0;
  Global().SetCoinJarSavedCapacity(0);
  Global().SetCoinJarLastSavedCapacityTimestamp(Helpers::Now());
  Log::Info("Resetting capacity of coin jar!");
}

void CoinJar::InvokeCapacityChangedEvent(int before) {
  CapacityChangedEvent.Raise({before, currentCapacity, currentCapacity >= maxCapacity});
}

// With four sprites, six units give index 3. The empty check must come first, because size() - 1
// would wrap around.
std::string CoinJar::GetSpriteBasedOnCapacity() const {
  if (coinJarSprites.empty()) return {};
  auto index = static_cast<std::size_t>(std::max(currentCapacity, 0));
  return coinJarSprites[std::min(index, coinJarSprites.size() - 1)];
}

void CoinJar::Collect() {
  if (CollectingButton* button = collectingButton.Get()) button->ShowCollectingWindow();
}

void CoinJar::Shake(Object& o, float angleOffset, float duration, int loops) {
  Tweens& tweens = Engine::Current().tweens();
  // A second shake begun midway would take the swung angle for the resting one and leave the
  // object tilted.
  if (tweens.IsTweening(o)) return;
  float angle = o.transform().LocalEulerAngles().z;
  Ref<Object> held(o);
  tweens
      .Value(o, -angleOffset, angleOffset, duration,
             [held, angle](float v) {
               if (Object* shaken = held.Get()) {
                 glm::vec3 e = shaken->transform().LocalEulerAngles();
                 shaken->transform().SetLocalEulerAngles({e.x, e.y, angle + v});
               }
             })
      .Loops(loops * 2, LoopType::Yoyo)
      .OnComplete([held, angle] {
        if (Object* shaken = held.Get()) {
          glm::vec3 e = shaken->transform().LocalEulerAngles();
          shaken->transform().SetLocalEulerAngles({e.x, e.y, angle});
        }
      });
}

void CoinJar::TryActivatingCoinJarOffer() {
  GlobalState& global = Global();
  int taken = global.HourlyCoinsTakenCount();
  if (taken < Game::NextCoinJarOfferAt(global.CoinJarOfferedAt())) return;
  // Leaving here keeps the stored count as it was, so a later call can try again.
  if (global.HasAnyActiveOffer() || global.CoinJarEnabled()) {
    Log::Info("We can't show coin jar offer! There is other offer active or we have coin jar already!");
    return;
  }
  Log::Info("Let's show coin jar offer!");
  global.ActivateMainOffer(kOffer, kOfferSeconds);
  global.SetCoinJarOfferedAt(taken);
}

}  // namespace ambrel
