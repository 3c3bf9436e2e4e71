/*
 * Finds the selected pet's icon and figure at the start, plays their appearances and draws the
 * dog's reward. The two references set by FindAndAssignPetGO feed the show, hide and flight
 * routines, which end at once while the one they need is empty. ShowPetBonus picks the routine by
 * the pet's name and step. The draws return a resource and note it in the level's summary, but do
 * not store it: the caller must put it in petRewardResources before the dog's bonus is shown,
 * since DogReward reads the first entry there.
 */
#include "level_end/level_pets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/asset_references.h"
#include "app/counters.h"
#include "app/dashboard_controller.h"
#include "app/sound_controller.h"
#include "app/tween_ex.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderable.h"
#include "engine/text_renderer.h"
#include "level_end/collection_tokens.h"
#include "level_end/level_end.h"
#include "level_end/level_end_sequence.h"
#include "level_end/table_coin_stage.h"
#include "state/game_data.h"
#include "state/helpers.h"
#include "table/solitaire_controller.h"

namespace ambrel {

AMBREL_COMPONENT(LevelPets);

namespace {

Tweens& Tw() { return Engine::Current().tweens(); }

constexpr const char* kDogRest = "$right_pet_dog_go";
constexpr const char* kSuitcaseCoins = "lagguge_clone/collectables/reward_coins";
constexpr const char* kSuitcasePet = "lagguge_clone/collectables/reward_pet_1";
constexpr const char* kSuitcaseTokens = "lagguge_clone/collectables/reward_small_event";
constexpr const char* kPrize = "consolation_prize_prefab(Clone)/scalable";
constexpr const char* kPrizePet = "consolation_prize_prefab(Clone)/scalable/pet_reward";

constexpr glm::vec3 kFalconFrom{20, 1, 0};
constexpr float kFalconScale = 1.5f, kFalconSoundDelay = 0.1f, kFalconIn = 0.75f;
constexpr float kFalconOffX = 20, kFalconOffY = 2, kFalconDip = 0.5f, kFalconOff = 0.75f, kFalconTilt = -5;
constexpr float kFalconRest = 0.5f, kFalconOffWait = 0.6f;
constexpr int kDolphinTokens = 5;
constexpr float kTokenRollDelay = 1.0f, kTokenRoll = 2.1f, kDolphinAfter = 1.5f;
constexpr float kDogBeside = 2, kDogLabelDrop = 2, kDogPile = 1.5f;
constexpr float kDogFly = 1.0f;
constexpr float kItemGrow = 0.3f, kItemFly = 0.6f, kItemRise = 2, kItemQuantityIn = 0.25f;
constexpr int kItemOrder = 20;

// What the dog may bring besides coins, as the report names it.
struct DogPrize {
  EResource type;
  const char* name;
  // Joined to "pet_" and the pet's id in the summary, as in "pet_dog_boosterfan".
  const char* suffix;
};
constexpr DogPrize kDogItems[] = {
    {EResource::BoosterFan, "BoosterFan", "_boosterfan"},
    {EResource::BoosterMagnet, "BoosterMagnet", "_boostermagnet"},
    {EResource::BoosterJoker, "BoosterJoker", "_boosterjoker"},
    {EResource::DeckRestore, "DeckRestore", "_powerupdeckrestore"},
    {EResource::Undo, "Undo", "_powerupundo"},
    {EResource::Joker, "Joker", "_powerupjoker"},
    {EResource::LevelTicket, "LevelTicket", "_levelticket"},
};

// The pauses shorten as the tokens go: for i = 0 to 4 they are 0.35, 0.35, 0.325, 0.3 and 0.275 s.
// The first is cut from 0.375 by the upper bound; the lower bound of 0.2 is reached only from i =
// 7.
float TokenPause(int i) { return std::clamp(0.4f - 0.025f * static_cast<float>(i + 1), 0.2f, 0.35f); }

// A missing holder, "sprite" child or sprite component leaves the picture as it was.
void SetSpriteOf(Object* holder, const std::string& atlas, const std::string& sprite) {
  if (!holder) return;
  if (Object* s = holder->Find("sprite"))
    if (auto* ref = s->Get<ABSpriteReference>()) ref->Set(atlas, sprite);
}

// Reads the number back from the label, so that a roll starts from what the player sees. A counter
// without text counts as 0.
int ShownNumber(Object& counter) {
  auto* text = counter.Get<TextRenderer>();
  return text ? std::atoi(text->text.c_str()) : 0;
}

}  // namespace

void LevelPets::Fields(FieldVisitor& f) {
  f("levelEnd", levelEnd);
  f("sequence", sequence);
  f("coinStage", coinStage);
  f("tokens", tokens);
  f("petsGOList", petsGOList);
  f("sfxPetFalcon", sfxPetFalcon);
}

// The search comes first because HidePetIconGO works on the reference it fills. A pet that is not
// fed thus has its icon hidden from the start.
void LevelPets::Start() {
  FindAndAssignPetGO();
  if (levelEnd && !levelEnd->events.isSelectedPetFed) StartRoutine(HidePetIconGO());
}

void LevelPets::FindAndAssignPetGO() {
  if (!levelEnd) return;
  const LevelEventFlags& events = levelEnd->events;
  const std::string& pet = events.petId;
  if (pet.empty()) return;
  Object* icon = nullptr;
  Object* figure = nullptr;
  // Names are matched by a part of them: for "dog", "$right_pet_dog_go" is taken as the figure.
  // When several objects match, the last one looked at wins.
  auto look = [&](Object* o) {
    if (!o) return;
    if (o->Name().find(pet + "_icon") != std::string::npos) icon = o;
    if (o->Name().find(pet + "_go") != std::string::npos) figure = o;
  };
  if (DashboardController* groups = levelEnd->Groups())
    for (Object* o : groups->ControlledObjects()) look(o);
  // One missing object is enough to search the whole list, and a match there also replaces one
  // already found in the groups.
  if (!icon || !figure)
    for (const Ref<Object>& o : petsGOList) look(o.Get());
  // What was not found becomes an empty reference, so an object from an earlier search is not
  // kept.
  petIconGO = icon ? Ref<Object>(*icon) : Ref<Object>();
  petGO = figure ? Ref<Object>(*figure) : Ref<Object>();
  // Each pet has an icon of its own on the screen; only the selected one's is shown.
  if (icon) icon->SetActive(true);
  SetSpriteOf(icon, events.petAtlasAssetName, pet + "_active");
  SetSpriteOf(figure, events.petAtlasAssetName, pet + "_sprite");
}

namespace {
// A '$' in the name marks an object that the dashboard moves as a group; where this is asked,
// other objects are left out of the dashboard calls.
bool IsGroup(const Object& o) { return o.Name().find('$') != std::string::npos; }
}  // namespace

Routine LevelPets::ShowPetGO() {
  Object* figure = petGO.Get();
  if (!figure) co_return;
  if (DashboardController* groups = levelEnd->Groups()) groups->ShowUIComponents({figure->Name()});
  figure->SetActive(true);
  // The wait is a fixed time and is not tied to the end of the group's own movement.
  co_await Seconds(kShowSeconds);
}

Routine LevelPets::HidePetGO() {
  Object* figure = petGO.Get();
  if (!figure) co_return;
  if (DashboardController* groups = levelEnd->Groups()) groups->HideUIComponents({figure->Name()});
  co_await Seconds(kShowSeconds);
}

Routine LevelPets::ShowPetGOFade() {
  Object* figure = petGO.Get();
  if (!figure) co_return;
  // The group is put in place at once, so that the fade is the only change seen.
  if (DashboardController* groups = levelEnd->Groups(); groups && IsGroup(*figure))
    groups->ShowUIComponentsInstantly({figure->Name()});
  figure->SetActive(true);
  TweenEx::AlphaTree(*figure, 0, 1, kShowSeconds);
  co_await Seconds(kShowSeconds);
}

Routine LevelPets::HidePetGOFade() {
  Object* figure = petGO.Get();
  if (!figure) co_return;
  TweenEx::AlphaTree(*figure, 1, 0, kShowSeconds);
  co_await Seconds(kShowSeconds);
  // The reference is read again because the object may have gone during the wait. Switching it off
  // comes after the fade, which would otherwise not be seen.
  if (Object* f = petGO.Get()) {
    f->SetActive(false);
    if (DashboardController* groups = levelEnd->Groups(); groups && IsGroup(*f))
      groups->HideUIComponentsInstantly({f->Name()});
  }
}

Routine LevelPets::ShowPetIconGO() {
  Object* icon = petIconGO.Get();
  if (!icon) co_return;
  if (DashboardController* groups = levelEnd->Groups(); groups && IsGroup(*icon))
    groups->ShowUIComponents({icon->Name()});
  icon->SetActive(true);
  co_await Seconds(kShowSeconds);
}

Routine LevelPets::HidePetIconGO() {
  Object* icon = petIconGO.Get();
  if (!icon) co_return;
  if (DashboardController* groups = levelEnd->Groups(); groups && IsGroup(*icon))
    groups->HideUIComponents({icon->Name()});
  co_await Seconds(kShowSeconds);
}

Routine LevelPets::ShowPetIconGOFade(bool scale, float time) {
  Object* icon = petIconGO.Get();
  if (!icon) co_return;
  if (DashboardController* groups = levelEnd->Groups()) groups->ShowUIComponentsInstantly({icon->Name()});
  icon->SetActive(true);
  // OutBack carries the scale a little past 1 before it settles, which gives the icon a small
  // bounce.
  if (scale) TweenEx::Scale(*icon, glm::vec3(0), glm::vec3(1), time).Ease(Ease::OutBack);
  TweenEx::AlphaTree(*icon, 0, 1, time);
  co_await Seconds(time);
}

Routine LevelPets::HidePetIconGOFade(bool scale, float time) {
  Object* icon = petIconGO.Get();
  if (!icon) co_return;
  if (scale) TweenEx::Scale(*icon, glm::vec3(1), glm::vec3(0), time).Ease(Ease::OutBack);
  TweenEx::AlphaTree(*icon, 1, 0, time);
  co_await Seconds(time);
  if (Object* i = petIconGO.Get()) {
    i->SetActive(false);
    if (DashboardController* groups = levelEnd->Groups()) groups->HideUIComponentsInstantly({i->Name()});
  }
}

// Without a position the falcon aims at the world's origin. The dog ignores the step, so each call
// for it plays the whole reward.
Routine LevelPets::ShowPetBonus(EPet pet, EPetStep step, std::optional<glm::vec3> positionForPet) {
  glm::vec3 p = positionForPet.value_or(glm::vec3(0));
  std::string name = Pet::ToName(pet);
  if (name == "falcon" && step == EPetStep::Step1) co_await FalconFlyIn(p);
  if (name == "falcon" && step == EPetStep::Step2) co_await FalconFlyOff(p);
  if (name == "dolphin" && (step == EPetStep::Step1 || step == EPetStep::Step2)) co_await DolphinTokens(step);
  if (name == "dog") co_await DogReward();
}

Routine LevelPets::FalconFlyIn(glm::vec3 target) {
  Object* figure = petGO.Get();
  if (!figure) co_return;
  glm::vec3 from = target + kFalconFrom;
  figure->transform().SetWorldPosition(from);
  figure->transform().SetLocalScale(glm::vec3(kFalconScale));
  // Its beak is drawn pointing left: it turns so that the beak points at the card.
  glm::vec3 d = target - from;
  // The start is 20 right of and 1 above the target, so d is (-20, -1). Its angle is about -177.1
  // degrees, and less 180 that is -357.1, the same as a tilt of 2.9 degrees.
  float angle = glm::degrees(std::atan2(d.y, d.x)) - 180.0f;
  figure->transform().SetLocalEulerAngles({0, 0, angle});
  // The callback holds its own copy of the sound's name and so does not depend on this component
  // when it runs.
  std::string sound = sfxPetFalcon;
  Tw().Call(*figure, kFalconSoundDelay, [sound] {
    if (SoundController* s = SoundController::Instance()) s->PlaySound(sound);
  });
  if (Object* trails = figure->Find("trails")) trails->SetActive(true);
  Tw().Move(*figure, target, kFalconIn);
  co_await Seconds(kFalconIn);
}

Routine LevelPets::FalconFlyOff(glm::vec3 target) {
  Object* figure = petGO.Get();
  if (!figure) co_return;
  glm::vec3 f = figure->transform().WorldPosition();
  glm::vec3 e{target.x - kFalconOffX, target.y + kFalconOffY, target.z};
  // The middle point lies half a unit below the straight line. From (0, 0) with a target of (0,
  // 0), the end is (-20, 2) and the middle (-10, 0.5).
  glm::vec3 m = (e + f) * 0.5f - glm::vec3(0, kFalconDip, 0);
  Tw().Scale(*figure, glm::vec3(1), kFalconRest);
  const glm::vec3 path[] = {f, m, e, e};
  // The routine ends after 0.6 s but the flight takes 0.75 s, so the turn and the trails are reset
  // by the flight's end and not after the wait.
  Ref<Object> ref = *figure;
  Tw().Path(*figure, path, kFalconOff).OnComplete([ref] {
    if (Object* o = ref.Get()) {
      o->transform().SetLocalEulerAngles(glm::vec3(0));
      if (Object* trails = o->Find("trails")) trails->SetActive(false);
    }
  });
  Tw().TurnBy(*figure, {0, 0, kFalconTilt}, kFalconOff).Ease(Ease::InOutSine);
  co_await Seconds(kFalconOffWait);
}

// Step 1 brings the small event's tokens to the suitcase, step 2 the collection event's to its window.
Routine LevelPets::DolphinTokens(EPetStep step) {
  Object* figure = petGO.Get();
  CollectionTokens* flights = tokens.Get();
  if (!figure || !flights || !levelEnd) co_return;
  Object* target = nullptr;
  std::string atlas, sprite;
  if (step == EPetStep::Step1) {
    Object* screen = (sequence ? sequence->congratulations.Get() : nullptr);
    Object* slot = screen ? screen->Find(kSuitcaseTokens) : nullptr;
    // The suitcase has no token slot when the panel collected none: nothing to show there.
    if (!slot) co_return;
    target = &slot->At("icon");
    // The flying tokens take the picture of the suitcase's icon, so that both look the same.
    if (auto* ref = target->Get<ABSpriteReference>()) atlas = ref->atlas, sprite = ref->sprite;
    Object& counter = slot->At("quantity");
    if (auto* rolling = counter.Get<RollingCounter>()) {
      // The counter rolls from the number shown to five more, for example from 12 to 17. It starts
      // after a delay, when the first tokens are already on their way.
      int n = ShownNumber(counter);
      rolling->SetStartingValue(static_cast<float>(n), 0, "");
      rolling->StartRolling(static_cast<float>(n + kDolphinTokens), kTokenRoll, kTokenRollDelay, 0, "");
    }
  } else {
    target = flights->collectionInfoWindow.Get();
    atlas = levelEnd->events.eventAtlasAssetName;
    sprite = "token";
  }
  if (!target) co_return;
  Ref<Object> to = *target;
  for (int i = 0; i < kDolphinTokens; ++i) {
    // The pet and the target are checked again for each token, as either may go during a pause. A
    // lost one skips the token but keeps the rhythm.
    if (Object* f = petGO.Get(); f && to)
      flights->GenerateTokenAtPosition(f->transform().WorldPosition(), *to, atlas, sprite);
    co_await Seconds(TokenPause(i));
  }
  // The five pauses add up to 1.6 s; with these 1.5 s that makes 3.1 s, which is the counter's
  // delay of 1.0 plus its roll of 2.1. The routine so ends together with the counter.
  if (step == EPetStep::Step1) co_await Seconds(kDolphinAfter);
}

Routine LevelPets::DogReward() {
  if (petRewardResources.empty() || !levelEnd || !levelEnd->level) co_return;
  const Resource reward = petRewardResources.front();
  bool won = levelEnd->level->summary.won;
  DashboardController* groups = levelEnd->Groups();
  // The dog's default place is used and not its present one, which may be in the middle of a
  // movement. Without groups it is the origin.
  glm::vec3 rest = groups ? groups->GetObjectWorldDefaultPosition(kDogRest) : glm::vec3(0);
  Object* screen = (sequence ? sequence->congratulations.Get() : nullptr);
  // The consolation prize is shown as a copy beside its template, under the level end.
  Object& end = levelEnd->object();
  // Coins fly to a counter: the suitcase's after a win, the consolation prize's after a loss. The
  // two name their children differently, hence the paths passed along.
  if (reward.Type() == EResource::Coins) {
    Object* slot = won ? (screen ? screen->Find(kSuitcaseCoins) : nullptr) : end.Find(kPrize);
    co_await DogCoins(slot ? Ref<Object>(*slot) : Ref<Object>(), won ? "icon" : "coin", won ? "quantity" : "value",
                      rest);
    co_return;
  }
  if (won) {
    Object* item = screen ? screen->Find(kSuitcasePet) : nullptr;
    Object* coins = screen ? screen->Find(kSuitcaseCoins) : nullptr;
    if (!item) co_return;
    // The item grows to the scale of the suitcase's coin slot so that the two match; without that
    // slot it keeps its own scale.
    float goalScale = coins ? coins->transform().LocalScale().x : item->transform().LocalScale().x;
    co_await DogItem(*item, item->transform().WorldPosition(), goalScale, rest);
    co_return;
  }
  Object* item = end.Find(kPrizePet);
  if (!item) co_return;
  item->SetActive(true);
  Object& icon = item->At("icon");
  // The item's own picture is cleared before a copy of the resource's icon is put under it, or
  // both would be drawn.
  if (auto* ref = icon.Get<ABSpriteReference>()) ref->Unset();
  if (Object* iconTemplate = (sequence ? sequence->GetResourceIconGO(reward.Type()) : nullptr))
    Instantiate(*iconTemplate, &icon).SetActive(true);
  if (auto* text = item->At("quantity").Get<TextRenderer>()) text->SetText(std::to_string(reward.Quantity()));
  co_await DogItem(*item, item->transform().WorldPosition(), 1, rest);
}

Routine LevelPets::DogCoins(Ref<Object> slotRef, const char* iconPath, const char* counterPath, glm::vec3 rest) {
  // Needs a first entry in the list, which DogReward has checked.
  int coins = petRewardResources.front().Quantity();
  TableCoinStage* stage = coinStage.Get();
  if (!stage) co_return;
  TableCoinStage::AddPendingCoinsForFlyingCoins(coins);
  // The pile lies 2 units left of the dog's place and the label 2 units below the pile.
  stage->GenerateCoins(coins, rest - glm::vec3(kDogBeside, 0, 0), kDogPile, kDogPile, 0, false);
  if (Object* figure = petGO.Get())
    if (Object* label = figure->Find("rolling_counter_prefab"))
      TableCoinStage::ShowCoinLabel(*label, rest - glm::vec3(kDogBeside, kDogLabelDrop, 0), coins);
  co_await Seconds(kDogFly);
  // The slot, its children and the stage are looked up only after the coins have lain for a
  // second; if one is missing, the coins are not sent to the counter.
  if (Object* slot = slotRef.Get())
    if (Object* icon = slot->Find(iconPath))
      if (Object* counter = slot->Find(counterPath))
        if (auto* rolling = counter->Get<RollingCounter>())
          if (TableCoinStage* s = coinStage.Get()) s->FlyToRollingCounter(*rolling, *icon);
  co_await Seconds(kDogFly);
}

Routine LevelPets::DogItem(Ref<Object> itemRef, glm::vec3 goal, float goalScale, glm::vec3 rest) {
  if (!itemRef) co_return;
  Object& item = *itemRef;
  // The screen's sorting group is switched off and not switched on again here. The item sorts by a
  // group of its own instead, and one it already has is reused.
  if (Object* screen = (sequence ? sequence->congratulations.Get() : nullptr))
    if (auto* group = screen->Get<SortingGroup>()) group->SetEnabled(false);
  SortingGroup* existing = item.Get<SortingGroup>();
  auto& group = existing ? *existing : item.Add<SortingGroup>();
  group.layer = Layer::UI;
  group.order = kItemOrder;
  // The goal was read by the caller before this move. Read after it, the goal would be the dog's
  // place and the item would not fly.
  item.transform().SetWorldPosition(rest);
  // A fade of no length from 1 to 1 sets the opacity at once. The quantity is then hidden
  // separately, so the order of the two calls matters.
  TweenEx::AlphaTree(item, 1, 1, 0);
  Object& quantity = item.At("quantity");
  TweenEx::AlphaTree(quantity, 0, 0, 0);
  Ref<Object> ref = item;
  // The flight bends 2 units above the middle: from (-6, -2) to (2, 0) it passes (-2, 1).
  glm::vec3 mid = (rest + goal) * 0.5f + glm::vec3(0, kItemRise, 0);
  // The steps are chained by their ends: the item grows, then flies, then its quantity fades in.
  // Each looks the object up again, so one destroyed on the way ends the chain.
  TweenEx::Scale(item, glm::vec3(0), glm::vec3(goalScale), kItemGrow).Ease(Ease::OutCubic).OnComplete([ref, mid, goal] {
    Object* o = ref.Get();
    if (!o) return;
    const glm::vec3 path[] = {mid, goal, goal};
    Tw().Path(*o, path, kItemFly).Ease(Ease::OutSine).OnComplete([ref] {
      if (Object* o = ref.Get()) TweenEx::AlphaTree(o->At("quantity"), 0, 1, kItemQuantityIn);
    });
  });
  co_await Seconds(kItemQuantityIn);
}

// Each draw adds a modifier to the level's summary, so a second draw in the same level would leave
// two.
Resource LevelPets::DrawDogReward() {
  return Helpers::RandomRange(1, 100) > kDogCoinChance ? DrawDogCoinReward() : DrawDogBoosterOrTicketReward();
}

void LevelPets::AddModifier(const std::string& suffix) {
  if (levelEnd && levelEnd->level)
    levelEnd->level->summary.modifiers.push_back("pet_" + levelEnd->events.petId + suffix);
}

Resource LevelPets::DrawDogCoinReward() {
  Log::Info("Dog has drawn coins");
  AddModifier("_coins");
  // Entry 0 of the dog's bonus values is the amount of coins; entry 1 is the quantity of any other
  // prize.
  return Resource(EResource::Coins, GameData::GetPetBonusValue("dog", 0));
}

Resource LevelPets::DrawDogBoosterOrTicketReward() {
  constexpr int kBoosterUpTo = 10, kPowerupUpTo = 20, kMax = 30;
  // The three kinds share the range evenly: 1 to 10 a booster, 11 to 20 a powerup, 21 to 30 a
  // ticket. A 14 gives a powerup.
  int r = Helpers::RandomRange(1, kMax);
  EResource type = r <= kBoosterUpTo   ? Resource::RandomBooster()
                   : r <= kPowerupUpTo ? Resource::RandomPowerup()
                                       : EResource::LevelTicket;
  // A type that is not in the table would still be returned, but without a log line or a modifier.
  for (const DogPrize& item : kDogItems)
    if (item.type == type) {
      Log::Info("Dog has drawn {}", item.name);
      AddModifier(item.suffix);
    }
  return Resource(type, GameData::GetPetBonusValue("dog", 1));
}

// Other types are skipped: 200 coins, one ticket and 50 coins give 250. An empty list gives 0.
int LevelPets::SumCoinsFromResources(std::span<const Resource> resources) {
  int sum = 0;
  for (const Resource& r : resources)
    if (r.Type() == EResource::Coins) sum += r.Quantity();
  return sum;
}

}  // namespace ambrel
