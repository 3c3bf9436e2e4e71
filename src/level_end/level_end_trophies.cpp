/*
 * Plays the trophy bonuses of the level's end as timed routines around one shared figure. Farmers
 * market, casino and St Patrick's pile their coins up on the coin stage and then fly them to the
 * coin counter of the congratulation screen's suitcase, so the staging has to come before the
 * flight. New Year sends its coins to the collectables panel instead, from three balloons that
 * share the list of amounts and a pop counter. The routines suspend between steps, so objects are
 * mostly looked up again after a wait, and missing visuals are skipped.
 */
#include "level_end/level_end_trophies.h"

#include <memory>

#include "app/asset_references.h"
#include "app/counters.h"
#include "app/dashboard_controller.h"
#include "app/small_visuals.h"
#include "app/tween_ex.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/particle_system.h"
#include "level_end/level_end.h"
#include "level_end/level_end_sequence.h"
#include "level_end/table_coin_stage.h"
#include "rewards/collectables_container.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/helpers.h"
#include "state/resource.h"
#include "table/solitaire_controller.h"

namespace ambrel {

AMBREL_COMPONENT(LevelEndTrophies);

namespace {

Tweens& Tw() { return Engine::Current().tweens(); }

// Path below the congratulation screen's object to the suitcase's coin slot, whose "icon" and
// "quantity" children are the target of the flight.
constexpr const char* kSuitcaseCoins = "lagguge_clone/collectables/reward_coins";
constexpr float kStartWait = 0.5f, kPile = 1.5f, kLabelDrop = 2;
constexpr float kFarmersGrow = 0.5f, kFarmersScale = 1.25f, kFarmersShown = 1.25f, kFarmersShrink = 0.5f;
// All but kFarmersInterval, which goes to GenerateCoins, are waits in seconds. With the start and
// show waits the routine takes 0.5 + 1.25 + 1.5 + 1.0 + 0.5 = 4.75 seconds.
constexpr float kFarmersInterval = 0.1f, kFarmersStaged = 1.5f, kFarmersFlown = 1.0f, kFarmersEnd = 0.5f;
constexpr float kCasinoShown = 0.6f, kStPatricksShown = 1.0f, kParticlesAt = 0.2f;
constexpr float kSquash = 0.5f, kSquashTime = 0.1f, kSpring = 0.3f, kSquashWait = 0.4f, kStaged = 1.0f;
constexpr float kBalloonsShown = 1.0f, kBalloonFly = 2.0f, kBalloonPop = 1.3f, kBalloonPopTime = 0.25f;
constexpr float kLabelRoll = 0.2f, kLabelStays = 1.0f, kLabelFade = 0.5f, kNewYearEnd = 4.0f;
constexpr glm::vec3 kBalloonDip{0, -1, 0};
constexpr float kSideNear = 2.0f, kSideFar = 2.5f;

}  // namespace

void LevelEndTrophies::Fields(FieldVisitor& f) {
  f("levelEnd", levelEnd);
  f("coinStage", coinStage);
  f("collectables", collectables);
}

// Adds up five separate counters of the level summary; boosterJokerUsed and jokersUsed both count.
// One fan, two jokers and one deck restore give 4, which the casino and St Patrick's bonuses use
// as their lookup value.
int LevelEndTrophies::Helps() const {
  const LevelSummaryData& s = levelEnd->level->summary;
  return s.boosterFanUsed + s.boosterMagnetUsed + s.boosterJokerUsed + s.jokersUsed + s.deckRestoresUsed;
}

int LevelEndTrophies::CasinoCoinsToGive() const {
  int helps = Helps();
  Log::Info("Casino multiplier: {}", helps);
  return GameData::GetTrophyBonusValue("casino", helps);
}

int LevelEndTrophies::StPatricksCoinsToGive() const {
  int helps = Helps();
  Log::Info("St Patricks multiplier: {}", helps);
  return GameData::GetTrophyBonusValue("st_patricks", helps);
}

// The bonus is looked up by the layout's difficulty; a level without a layout counts as difficulty
// 0.
int LevelEndTrophies::FarmersMarketCoins() const {
  const LayoutData* layout = levelEnd->level->base.Layout();
  return GameData::GetTrophyBonusValue("farmers_market", layout ? layout->Difficulty() : 0);
}

// Fills the list only while it is empty, so repeated calls keep the same three amounts.
// ExecuteNewYear relies on this to show the amounts of an earlier call, if there was one.
void LevelEndTrophies::DrawNewYearTrophyCoinsIfNeeded() {
  if (!newYearCoins.empty()) return;
  for (int i = 0; i < 3; ++i) newYearCoins.push_back(GameData::GetTrophyBonusValue("new_year", 0));
}

// Sends the coins already on the stage to the suitcase. Each lookup passes a null on to the next,
// so if the sequence, the screen, the slot or its counter is missing, no flight starts.
void LevelEndTrophies::FlyToSuitcase() {
  Object* screen = levelEnd->Sequence() ? levelEnd->Sequence()->congratulations.Get() : nullptr;
  Object* slot = screen ? screen->Find(kSuitcaseCoins) : nullptr;
  Object* icon = slot ? slot->Find("icon") : nullptr;
  Object* quantity = slot ? slot->Find("quantity") : nullptr;
  RollingCounter* counter = quantity ? quantity->Get<RollingCounter>() : nullptr;
  if (coinStage && icon && counter) coinStage->FlyToRollingCounter(*counter, *icon);
}

Routine LevelEndTrophies::ExecuteFarmersMarket() {
  co_await Seconds(kStartWait);
  Object* shown = figure ? figure->Figure() : nullptr;
  if (shown) {
    figure->Show();
    TweenEx::Scale(*shown, glm::vec3(0), glm::vec3(kFarmersScale), kFarmersGrow).Ease(Ease::OutBack);
  }
  co_await Seconds(kFarmersShown);
  int coins = FarmersMarketCoins();
  glm::vec3 at(0);
  if (Object* f = figure ? figure->Figure() : nullptr) {
    // The position is read before the shrink starts and is used for both the pile and the label,
    // which sits 2 units below it.
    at = f->transform().WorldPosition();
    TrophyFigureView* view = figure;
    Tw().Scale(*f, glm::vec3(0), kFarmersShrink).Ease(Ease::InBack).OnComplete([view] { view->Hide(); });
  }
  // Credited here, and shown by the suitcase's counter as the coins land.
  TableCoinStage::AddPendingCoinsForFlyingCoins(coins);
  // This is the one routine here that credits the player itself. HelpsCoins moves coins that are
  // credited already, so a call like this one there would pay them twice.
  Game::AddResourceToPlayerState(Resource(EResource::Coins, coins), "trophy", "farmers_market", false);
  if (coinStage) coinStage->GenerateCoins(coins, at, kPile, kPile, kFarmersInterval, false);
  if (Object* f = figure ? figure->Figure() : nullptr)
    if (Object* label = f->Find("rolling_counter_prefab"))
      TableCoinStage::ShowCoinLabel(*label, at - glm::vec3(0, kLabelDrop, 0), coins);
  co_await Seconds(kFarmersStaged);
  FlyToSuitcase();
  if (coinStage) coinStage->HideCoinValue();
  co_await Seconds(kFarmersFlown);
  levelEnd->HideAllGroups();
  co_await Seconds(kFarmersEnd);
}

Routine LevelEndTrophies::ExecuteCasino() {
  int coins = CasinoCoinsToGive();
  Log::Info("Casino coins {}", coins);
  co_await HelpsCoins(coins, true, kCasinoShown);
}

Routine LevelEndTrophies::ExecuteStPatricks() {
  int coins = StPatricksCoinsToGive();
  Log::Info("St Patricks coins {}", coins);
  co_await HelpsCoins(coins, false, kStPatricksShown);
}

// Casino and St Patrick's show the coins the commit credited for the helps; none, nothing shows.
Routine LevelEndTrophies::HelpsCoins(int coins, bool withParticles, float showWait) {
  // Leaving before the first wait also means that a bonus of zero costs no time and adds no
  // modifier to the summary.
  if (coins == 0) co_return;
  co_await Seconds(kStartWait);
  levelEnd->level->summary.modifiers.push_back(levelEnd->events.trophyId);
  if (figure) figure->Show();
  // Casino waits 0.6 seconds here plus 0.4 after the squash, St Patrick's 1.0 and no squash, so
  // both bring out their coins at the same moment and last 3.5 seconds in all.
  co_await Seconds(showWait);
  if (withParticles) {
    if (Object* f = figure ? figure->Figure() : nullptr) {
      if (Object* p = f->Find("particles"))
        if (auto* particles = p->Get<ParticleSystem>()) {
          // The call fires 0.2 seconds later, when the particle system may be gone, so it holds a
          // Ref and checks it then.
          Ref<ParticleSystem> ref = *particles;
          Tw().Call(*f, kParticlesAt, [ref] {
            if (ParticleSystem* ps = ref.Get()) ps->Play();
          });
        }
      Tw().Scale(*f, glm::vec3(kSquash), kSquashTime);
      Tw().Scale(*f, glm::vec3(1), kSpring).Ease(Ease::OutBounce);
    }
    co_await Seconds(kSquashWait);
  }
  glm::vec3 at(0);
  if (Object* f = figure ? figure->Figure() : nullptr) at = f->transform().WorldPosition();
  TableCoinStage::AddPendingCoinsForFlyingCoins(coins);
  if (coinStage) coinStage->GenerateCoins(coins, at, kPile, kPile, 0, false);
  if (Object* f = figure ? figure->Figure() : nullptr)
    if (Object* label = f->Find("rolling_counter_prefab"))
      TableCoinStage::ShowCoinLabel(*label, at - glm::vec3(0, kLabelDrop, 0), coins);
  co_await Seconds(kStaged);
  FlyToSuitcase();
  co_await Seconds(kStaged);
  if (figure) figure->Hide();
}

Routine LevelEndTrophies::ExecuteNewYear() {
  co_await Seconds(kStartWait);
  DrawNewYearTrophyCoinsIfNeeded();
  int sum = 0;
  for (int c : newYearCoins) sum += c;
  Log::Info("New year coins {}", sum);
  Object* f = figure ? figure->Figure() : nullptr;
  Object* root = f ? f->Find("balloons_root") : nullptr;
  if (!f || !root) {
    // Without the balloons the coins still reach the panel, as the balloons would carry them.
    if (collectables)
      for (int c : newYearCoins) collectables->GenerateFlyingCoins(glm::vec3(0), c);
    // The same closing wait as with balloons, so the coins have time to fly before the routine
    // ends.
    co_await Seconds(kNewYearEnd);
    co_return;
  }
  figure->Show();
  // The figure's own sprite is cleared, as the balloons take its place; their pictures come from
  // the trophy's atlas under the names balloon_1 to balloon_3.
  if (auto* ref = f->Get<ABSpriteReference>()) ref->Unset();
  const std::string& atlas = levelEnd->events.trophyAtlasAssetName;
  for (int k = 1; k <= 3; ++k)
    if (Object* b = root->Find("balloon_" + std::to_string(k)))
      if (Object* pic = b->Find("balloon"))
        if (auto* ref = pic->Get<ABSpriteReference>()) ref->Set(atlas, "balloon_" + std::to_string(k));
  co_await Seconds(kBalloonsShown);
  // A second has passed, so the figure and the balloons' root are looked up afresh instead of
  // trusting the earlier pointers.
  if (!figure || !(root = figure->Figure() ? figure->Figure()->Find("balloons_root") : nullptr)) co_return;
  // The root leaves the figure before the figure is hidden; otherwise the balloons would disappear
  // with it.
  root->SetParent(nullptr, true);
  figure->Hide();
  // Must be zero before any balloon lands, since PopBalloon uses it as the index into
  // newYearCoins.
  popCount = 0;
  Ref<LevelEndTrophies> self = *this;
  for (int k = 1; k <= 3; ++k) {
    Object* balloon = root->Find("balloon_" + std::to_string(k));
    if (!balloon) continue;
    glm::vec3 s = balloon->transform().WorldPosition(), t = kBalloonTargets[k - 1];
    glm::vec3 side = Helpers::RandomRange(1, 2) == 1 ? glm::vec3(1, 0, 0) : glm::vec3(-1, 0, 0);
    Ref<Object> ref = *balloon;
    // The curve leaves on one side and arrives from the other. With side (1, 0, 0), a start at (0,
    // 0, 0) and a target at (3, 5, 0), the control points are (-2, -1, 0) and (5.5, 5, 0).
    Tw().Bezier(*balloon, s + kBalloonDip - kSideNear * side, t + kSideFar * side, t, kBalloonFly)
        .Ease(Ease::InOutSine)
        .OnComplete([self, ref] {
          if (LevelEndTrophies* me = self.Get())
            if (Object* b = ref.Get()) me->PopBalloon(*b);
        });
  }
  // Covers the whole show: 2.0 seconds of flight, 0.25 of swelling, 1.0 of label and 0.5 of fade
  // make 3.75, just under the 4.0 waited.
  co_await Seconds(kNewYearEnd);
}

// Each pop, in the order the pops happen, carries the next of the three amounts.
void LevelEndTrophies::PopBalloon(Object& balloon) {
  Object* pic = balloon.Find("balloon");
  if (!pic) return;
  if (auto* soft = pic->Get<SoftFloat>()) soft->SetEnabled(false);
  Ref<Object> ref = balloon;
  Ref<LevelEndTrophies> self = *this;
  // The picture swells first and the payout follows in the callback, which checks both Refs
  // because the component or the balloon may be gone by then.
  Tw().Scale(*pic, glm::vec3(kBalloonPop), kBalloonPopTime).OnComplete([self, ref] {
    LevelEndTrophies* me = self.Get();
    Object* b = ref.Get();
    if (!me || !b) return;
    b->At("balloon").SetActive(false);
    if (Object* p = b->Find("particle"))
      if (auto* particles = p->Get<ParticleSystem>()) particles->Play();
    // The index is taken at the pop, not from the balloon's number: with amounts 10, 20 and 30,
    // balloon_2 bursting first carries 10.
    int index = me->popCount++;
    // A pop beyond the end of the list still bursts, but sends no coins and shows no label.
    if (index >= static_cast<int>(me->newYearCoins.size())) return;
    int amount = me->newYearCoins[static_cast<std::size_t>(index)];
    if (me->collectables) me->collectables->GenerateFlyingCoins(b->transform().WorldPosition(), amount);
    if (Object* label = b->Find("label")) {
      label->SetActive(true);
      if (auto* counter = label->GetInChildren<RollingCounter>()) {
        // The counter is set to 0 first so that the label rolls up from nothing to this balloon's
        // amount.
        counter->SetStartingValue(0, 0, "");
        counter->StartRolling(static_cast<float>(amount), kLabelRoll, 0, 0, "");
      }
      Ref<Object> l = *label;
      Tw().Call(*label, kLabelStays, [l] {
        if (Object* o = l.Get()) TweenEx::AlphaTree(*o, 1, 0, kLabelFade);
      });
    }
  });
}

}  // namespace ambrel
