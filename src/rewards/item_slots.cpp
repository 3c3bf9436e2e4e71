/*
 * Puts granted items on screen as copies of a template, lets them bob and then flies them into a
 * slot, where they shrink and are destroyed. In the counted slots Show raises a pending count and
 * each landing lowers it, so the number drawn is what the player owns less what is still on its
 * way. Both counts live in the shared HandOver, and the subclasses hand out references to them.
 * Fly launches whatever is waiting at that moment, so Show has to come first.
 */
#include "rewards/item_slots.h"

#include <charconv>

#include "app/asset_references.h"
#include "app/small_visuals.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/text_renderer.h"
#include "rewards/reward_random.h"
#include "state/game_data.h"
#include "state/init_options.h"
#include "state/player.h"
#include "state/saturating.h"

namespace ambrel {

AMBREL_COMPONENT(ExtraItemSlot);
AMBREL_COMPONENT(JokerSlot);
AMBREL_COMPONENT(UndoSlot);
AMBREL_COMPONENT(DeckRestoreSlot);

namespace {

Tweens& Tw() { return Engine::Current().tweens(); }
GlobalState& Global() { return Player::State().Global(); }
HandOver& Shared() { return HandOver::Instance(); }

constexpr float kMinBobCycle = 1.5f, kMaxBobCycle = 2.0f, kMinBob = 0.05f, kMaxBob = 0.1f;
constexpr const char* kPowerups = "powerups";
constexpr const char* kDeckRestoreSprite = "deck_restore";

// Reads the quantity back from the label that CreateItem filled. A missing label, or text that
// does not start with a number, gives 0.
int QuantityOf(const Object& item) {
  int n = 0;
  if (Object* label = item.Find("counter"))
    if (auto* t = label->Get<TextRenderer>()) std::from_chars(t->text.data(), t->text.data() + t->text.size(), n);
  return n;
}

}  // namespace

void SlotBase::Fields(FieldVisitor& f) { f("itemTemplate", itemTemplate); }

Object& SlotBase::CreateItem(const Resource& item, glm::vec3 start, const std::string& atlas) {
  Object& clone = Instantiate(*itemTemplate);
  clone.SetActive(true);
  clone.transform().SetWorldPosition(start);
  clone.transform().SetLocalEulerAngles(glm::vec3(0));
  Object& icon = clone.At("bkg");
  icon.Need<ABSpriteReference>().Set(atlas, item.Name());
  if (item.Type() == EResource::Undo) icon.transform().SetLocalScale(glm::vec3(kUndoIconScale));
  // The clone starts at scale 0; ShowExtraItem and Show tween it up to their startScale, which is
  // thus the size it ends with.
  clone.transform().SetLocalScale(glm::vec3(0));
  // The delayed call holds a Ref, since the item may be destroyed before the delay has run out.
  Ref<Object> ref = clone;
  Tw().Call(clone, RandomBetween(0, kMaxBobDelay), [ref] {
    if (Object* c = ref.Get()) {
      auto& bob = c->Add<SoftFloatVertical>();
      bob.cycleTime = RandomBetween(kMinBobCycle, kMaxBobCycle);
      bob.elevateRange = RandomBetween(kMinBob, kMaxBob);
    }
  });
  Object& counter = clone.At("counter");
  // The text is written even for a quantity of 1, where the label is hidden, because QuantityOf
  // reads it at landing.
  counter.Need<TextRenderer>().SetText(std::to_string(item.Quantity()));
  counter.SetActive(item.Quantity() > 1);
  return clone;
}

// Each item runs its own chain: a random wait, the flight, the shrinking, then landed and
// destruction. flyTime is called when the wait ends, so it gives the value in force at take-off.
void SlotBase::LaunchAll(std::function<float()> flyTime, std::function<void(Object&)> landed) {
  Ref<Object> slot = object();
  for (Ref<Object>& ref : items) {
    Object* item = ref.Get();
    if (!item) continue;
    Tw().Call(*item, RandomBetween(0, kMaxFlyDelay), [ref, slot, flyTime, landed] {
      Object* item = ref.Get();
      if (!item || !slot) return;
      if (auto* bob = item->Get<SoftFloatVertical>()) bob->SetEnabled(false);
      glm::vec3 start = item->transform().WorldPosition(), end = slot->transform().WorldPosition();
      Tw().Bezier(*item, start + glm::vec3(1, 0, 0), end, end, flyTime())
          .Ease(Ease::InOutQuad)
          .OnComplete([ref, landed] {
            if (Object* item = ref.Get())
              Tw().Scale(*item, glm::vec3(0), kShrinkSeconds).OnComplete([ref, landed] {
                if (Object* item = ref.Get()) {
                  // This comes before Destroy because the counted slots still read the item's
                  // label here.
                  if (landed) landed(*item);
                  Destroy(*item);
                }
              });
          });
    });
  }
  // The chains keep their own Refs, so the list can be emptied at once, and a second launch cannot
  // send the same item twice.
  items.clear();
}

void ExtraItemSlot::ShowExtraItem(const Resource& item, glm::vec3 startPosition, glm::vec3 startScale,
                                  bool fullSizeAtStart) {
  Object& clone = CreateItem(item, startPosition, Resource::ToAtlasName(item.Type()));
  Tw().Scale(clone, startScale, fullSizeAtStart ? 0 : kGrowSeconds);
  items.emplace_back(clone);
}

void ExtraItemSlot::FlyToSlot() {
  LaunchAll([] { return kFlySeconds; }, {});
}

void ItemSlot::Awake() {
  button = object().At("button");
  counterText = object().At("button/count").Need<TextRenderer>();
  plusButton = object().At("button/plus");
  priceGO = object().At("button/price");
  priceText = priceGO->GetInChildren<TextRenderer>(true);
}

void ItemSlot::OnEnable() {
  ownedChanged = OwnedChanged().Subscribe([this] { UpdateCounter(); });
}

void ItemSlot::OnDisable() { ownedChanged.Reset(); }

void ItemSlot::Start() {
  // The count lives in HandOver, not in the slot, so a remainder from earlier would hold the
  // number down if it were not cleared before the first UpdateCounter.
  Pending() = 0;
  Shown() = SaturatingSub(Owned(), Pending());
  UpdateCounter();
}

void ItemSlot::UpdateCounter() {
  if (TextRenderer* price = priceText.Get()) price->SetText("<sprite name=coin>" + std::to_string(Price()));
  int owned = Owned();
  // With 5 owned and 2 pending, 3 is shown, and the landing of a single item makes it 4. With 2
  // owned and 2 pending the price appears instead.
  Shown() = SaturatingSub(owned, Pending());
  // An item used before its picture landed leaves owned below pending: nothing to use, so the price.
  if (owned <= Pending()) {
    priceGO->SetActive(true);
    if (!plusButton->ActiveSelf()) {
      plusButton->SetActive(false);
      counterText->object().SetActive(false);
    }
  } else {
    priceGO->SetActive(false);
    if (!counterText->object().ActiveSelf()) {
      plusButton->SetActive(false);
      counterText->object().SetActive(true);
    }
    counterText->SetText(std::to_string(Shown()));
  }
  Bump();
}

void ItemSlot::Bump() {
  // Scales up from the current size, so a bump during the return of an earlier one builds on it:
  // from 1.05 it jumps to 1.155.
  transform().SetLocalScale(transform().LocalScale() * kBump);
  Tw().Scale(object(), glm::vec3(1), kBumpSeconds);
}

void ItemSlot::PrepareToShow(float appear, float fly) {
  appearTime = appear;
  flyTime = fly;
}

void ItemSlot::ResetToDefaults() { PrepareToShow(1, 1); }

void ItemSlot::StoreBought(int bought) {
  boughtOnLevel = bought;
  UpdateCounter();
}

void ItemSlot::Show(const Resource& item, glm::vec3 startPosition, glm::vec3 startScale, bool flyWhenAppear,
                    std::function<void()> onDestinationReached) {
  Object& clone = CreateItem(item, startPosition, kPowerups);
  // Counted as soon as the item appears, not at take-off, so an owned number that already includes
  // it does not show early.
  Pending() = SaturatingAdd(Pending(), item.Quantity());
  auto grow = Tw().Scale(clone, startScale, appearTime);
  // Fly launches every waiting item, so the first one fully grown also takes along those still
  // growing.
  if (flyWhenAppear) grow.OnComplete([this, done = std::move(onDestinationReached)] { Fly(done); });
  items.emplace_back(clone);
}

void ItemSlot::Fly(std::function<void()> onDestinationReached) {
  LaunchAll([this] { return flyTime; },
            [this, done = std::move(onDestinationReached)](Object& item) {
              // This runs for each landed item and before the pending count falls, so the callback
              // still finds the item counted as pending.
              if (done) done();
              ResetToDefaults();
              Pending() = SaturatingSub(Pending(), QuantityOf(item));
              UpdateCounter();
            });
}

void JokerSlot::ShowJoker(const Resource& item, glm::vec3 startPosition, glm::vec3 startScale, bool flyWhenAppear,
                          std::function<void()> onDestinationReached) {
  Show(item, startPosition, startScale, flyWhenAppear, std::move(onDestinationReached));
}
int JokerSlot::Owned() const { return Global().Jokers(); }
Event<>& JokerSlot::OwnedChanged() const { return GlobalState::OnJokersChange(); }
int& JokerSlot::Pending() const { return Shared().pendingJokers; }
int& JokerSlot::Shown() const { return Shared().jokersToDisplay; }
int JokerSlot::Price() const { return GameData::GetCurrentJokerPrice(); }

void UndoSlot::ShowUndos(const Resource& item, glm::vec3 startPosition, glm::vec3 startScale, bool flyWhenAppear) {
  Show(item, startPosition, startScale, flyWhenAppear, {});
}
int UndoSlot::Owned() const { return Global().Undos(); }
Event<>& UndoSlot::OwnedChanged() const { return GlobalState::OnUndosChange(); }
int& UndoSlot::Pending() const { return Shared().pendingUndos; }
int& UndoSlot::Shown() const { return Shared().undosToDisplay; }
int UndoSlot::Price() const { return GameData::GetCurrentUndoPrice(boughtOnLevel); }

void DeckRestoreSlot::ShowDeckRestore(const Resource& item, glm::vec3 startPosition, glm::vec3 startScale,
                                      bool flyWhenAppear, std::function<void()> onDestinationReached) {
  Show(item, startPosition, startScale, flyWhenAppear, std::move(onDestinationReached));
}
int DeckRestoreSlot::Owned() const { return Global().DeckRestores(); }
Event<>& DeckRestoreSlot::OwnedChanged() const { return GlobalState::OnDeckRestoresChange(); }
int& DeckRestoreSlot::Pending() const { return Shared().pendingDeckRestores; }
int& DeckRestoreSlot::Shown() const { return Shared().deckRestoresToDisplay; }
int DeckRestoreSlot::Price() const { return GameData::GetCurrentDeckRestorePrice(boughtOnLevel); }

void DeckRestoreSlot::ChangeToTrophy(const std::string& atlasName, const std::string& spriteName) {
  button->Need<ABSpriteReference>().Set(atlasName, spriteName);
  button->At("plus").SetActive(false);
  button->At("count").SetActive(false);
}

void DeckRestoreSlot::ChangeToDeckRestore() {
  button->Need<ABSpriteReference>().Set(kPowerups, kDeckRestoreSprite);
  // Turns the count hidden by ChangeToTrophy back on when more is owned than pending.
  UpdateCounter();
}

// Switches only the button child; the slot's own object, its subscription and its waiting items
// are not touched.
void DeckRestoreSlot::SetActive(bool active) { button->SetActive(active); }

}  // namespace ambrel
