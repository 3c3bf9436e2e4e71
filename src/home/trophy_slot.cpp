/*
 * Keeps a home-screen slot in step with the player's event trophy and animates a won trophy into
 * it. Start decides whether the slot is visible, and Refresh fills in the picture and countdown.
 * While the static pendingTrophy flag is set, Refresh only hides the counter. The arrival then
 * goes through ShowTrophy, which creates the flying copy, and FlyToSlot, which lands it, clears
 * the flag and reveals the counter. ShowTrophy has to come first, since FlyToSlot moves the object
 * it left in flyingTrophy.
 */
#include "home/trophy_slot.h"

#include <algorithm>

#include "app/asset_references.h"
#include "app/button_standard.h"
#include "app/counters.h"
#include "app/small_visuals.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {

AMBREL_COMPONENT(TrophySlot);

namespace {

Tweens& Tw() { return Engine::Current().tweens(); }

// The free-entry trophies count down to the end of a period that outlasts their deadline.
int CountdownEnd(const EventTrophyState& trophy) {
  int end = trophy.DeadlineTimestamp();
  // With a deadline of 1000, a last use at 900 and a bonus value of 300, the end is 1200; a last
  // use at 600 gives 900, so the deadline stands.
  if (trophy.Id() == "valentines" || trophy.Id() == "easter")
    end = std::max(end, trophy.LastUseTimestamp() + GameData::GetTrophyBonusValue(trophy.Id(), 0));
  return end;
}

}  // namespace

void TrophySlot::Fields(FieldVisitor& f) { f("flyingTrophyTemplate", flyingTrophyTemplate); }

void TrophySlot::Awake() {
  if (Object* icon = object().Find("icon")) trophyIconRef = icon->Get<ABSpriteReference>();
  counterBkg = object().Find("counter");
  if (counterBkg) timeCounter = counterBkg->GetInChildren<TimeCounter>(true);
}

void TrophySlot::Start() {
  bool active = Game::IsTrophyActive();
  object().SetActive(active);
  commonAtlasAssetName = active ? "event_" + Player::State().EventTrophy()->Id() + "_gfx_common" : "";
  Refresh();
}

void TrophySlot::SetPicture(ABSpriteReference& picture) const {
  // An empty atlas name means no trophy has been resolved yet, and the picture keeps what it
  // shows.
  if (!commonAtlasAssetName.empty()) picture.Set(commonAtlasAssetName, "trophy");
}

void TrophySlot::Refresh() {
  const EventTrophyState* trophy = Player::State().EventTrophy();
  if (pendingTrophy || !Game::IsTrophyActive() || !trophy) {
    if (counterBkg) counterBkg->SetActive(false);
    return;
  }
  commonAtlasAssetName = "event_" + trophy->Id() + "_gfx_common";
  if (trophyIconRef) SetPicture(*trophyIconRef);
  if (counterBkg) counterBkg->SetActive(true);
  if (timeCounter) timeCounter->StartCountdown(DateTime::FromUnixSeconds(CountdownEnd(*trophy)));
}

void TrophySlot::ShowTrophy(glm::vec3 at) {
  if (!flyingTrophyTemplate) return;
  // Set here as well because Refresh returns before it reaches the atlas name while a trophy is
  // pending.
  if (const EventTrophyState* trophy = Player::State().EventTrophy())
    commonAtlasAssetName = "event_" + trophy->Id() + "_gfx_common";
  Object& trophy = Instantiate(*flyingTrophyTemplate);
  trophy.transform().SetWorldPosition(at);
  trophy.transform().SetLocalEulerAngles(glm::vec3(0));
  trophy.transform().SetLocalScale(glm::vec3(0));
  trophy.SetActive(true);
  if (auto* picture = trophy.Get<ABSpriteReference>()) SetPicture(*picture);
  // A bob already on the template is reused, so the copy never carries two of them moving it at
  // once.
  auto& bob = trophy.Get<SoftFloatVertical>() ? *trophy.Get<SoftFloatVertical>() : trophy.Add<SoftFloatVertical>();
  bob.cycleTime = kBobCycle;
  bob.elevateRange = kBobRange;
  bob.SetEnabled(true);
  Tw().Scale(trophy, glm::vec3(kShownScale), kGrowTime);
  flyingTrophy = trophy;
}

Routine TrophySlot::FlyToSlot() {
  co_await Seconds(kBeforeFlight);
  Object* trophy = flyingTrophy.Get();
  if (!trophy) co_return;
  // The bob moves the trophy too, so it stops before the flight takes over the position.
  if (auto* bob = trophy->Get<SoftFloatVertical>()) bob->SetEnabled(false);
  glm::vec3 from = trophy->transform().WorldPosition(), to = transform().WorldPosition();
  Tw().Scale(*trophy, glm::vec3(1), kFlightTime);
  Tw().Bezier(*trophy, from + glm::vec3(1, 0, 0), to, to, kFlightTime).Ease(Ease::InOutQuad);
  co_await Seconds(kFlightTime);
  // Cleared only on landing: a Refresh during the flight still keeps the counter hidden.
  pendingTrophy = false;
  if (counterBkg) {
    counterBkg->SetActive(true);
    counterBkg->transform().SetLocalScale(glm::vec3(0));
    Tw().Scale(*counterBkg, glm::vec3(1), kCounterPop);
  }
  if (const EventTrophyState* state = Player::State().EventTrophy(); state && timeCounter)
    timeCounter->StartCountdown(DateTime::FromUnixSeconds(state->DeadlineTimestamp()));
  if (trophyIconRef) SetPicture(*trophyIconRef);
  // Looked up again because the trophy may have been destroyed during the flight's wait.
  if (Object* flying = flyingTrophy.Get()) Destroy(*flying);
}

void TrophySlot::AddActionToTrophyButton(std::function<void()> action) {
  auto* button = object().Get<ButtonStandard>();
  if (!button) return;
  // Clearing first makes a repeated call replace the earlier action instead of running both on one
  // click.
  button->onClick.ClearRuntime();
  button->onClick.Add(*this, std::move(action));
}

void TrophySlot::OverrideDeadlineOnTimer(int unixSeconds) {
  if (timeCounter) timeCounter->StartCountdown(DateTime::FromUnixSeconds(unixSeconds));
}

}  // namespace ambrel
