// The landing places of items granted on screen. The three counted slots at the bottom of the level
// (joker, undo, deck restore) show how many the player owns, or the coin price of one when none is
// left, and count the items still in flight so that the number rises only when an item lands; each is
// also the quick-buy button of its item. The extra slot is a plain landing place without a count.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/ref.h"
#include "state/resource.h"
#include "state/saturating.h"

namespace ambrel {

class TextRenderer;

// What every slot shares: the item template, the items waiting on screen and their flight.
class SlotBase : public Component {
 public:
  static constexpr float kMaxBobDelay = 0.25f;
  static constexpr float kMaxFlyDelay = 0.5f;
  static constexpr float kShrinkSeconds = 0.3f;
  static constexpr float kUndoIconScale = 1.2f;

  Ref<Object> itemTemplate;  // children "bkg" (the icon) and "counter" (the quantity above 1)

  void Fields(FieldVisitor& f) override;
  int ItemsWaiting() const { return static_cast<int>(items.size()); }

 protected:
  // A copy of the template at `start`, at scale 0, showing the item and bobbing after a moment.
  Object& CreateItem(const Resource& item, glm::vec3 start, const std::string& atlas);
  // Sends every waiting item to the slot, each after its own short delay; `landed` runs as each
  // arrives and has shrunk away, before it is destroyed.
  void LaunchAll(std::function<float()> flyTime, std::function<void(Object&)> landed);

  std::vector<Ref<Object>> items;
};

class ExtraItemSlot : public SlotBase {
 public:
  static constexpr float kGrowSeconds = 1.0f;
  static constexpr float kFlySeconds = 1.0f;

  void ShowExtraItem(const Resource& item, glm::vec3 startPosition, glm::vec3 startScale, bool fullSizeAtStart);
  void FlyToSlot();
};

class ItemSlot : public SlotBase {
 public:
  static constexpr float kBump = 1.1f;
  static constexpr float kBumpSeconds = 0.1f;

  void PrepareToShow(float appear, float fly);
  void ResetToDefaults();
  void UpdateCounter();
  void Bump();
  float AppearTime() const { return appearTime; }
  float FlyTime() const { return flyTime; }

 protected:
  virtual int Owned() const = 0;
  virtual Event<>& OwnedChanged() const = 0;
  virtual int& Pending() const = 0;
  virtual int& Shown() const = 0;
  virtual int Price() const = 0;

  void Show(const Resource& item, glm::vec3 startPosition, glm::vec3 startScale, bool flyWhenAppear,
            std::function<void()> onDestinationReached);
  void Fly(std::function<void()> onDestinationReached);
  void StoreBought(int bought);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  int boughtOnLevel = 0;
  Ref<Object> button;

 private:
  Ref<TextRenderer> counterText;
  Ref<Object> plusButton;
  Ref<Object> priceGO;
  Ref<TextRenderer> priceText;
  Subscription ownedChanged;
  float appearTime = 1;
  float flyTime = 1;
};

class JokerSlot : public ItemSlot {
 public:
  void ShowJoker(const Resource& item, glm::vec3 startPosition, glm::vec3 startScale, bool flyWhenAppear,
                 std::function<void()> onDestinationReached = {});
  void FlyToSlot(std::function<void()> onDestinationReached = {}) { Fly(std::move(onDestinationReached)); }
  void AddPendingJoker(int n) { Pending() = SaturatingAdd(Pending(), n); }

 protected:
  int Owned() const override;
  Event<>& OwnedChanged() const override;
  int& Pending() const override;
  int& Shown() const override;
  int Price() const override;
};

class UndoSlot : public ItemSlot {
 public:
  void ShowUndos(const Resource& item, glm::vec3 startPosition, glm::vec3 startScale, bool flyWhenAppear);
  void FlyToSlot() { Fly({}); }
  void UpdateBoughtUndos(int bought) { StoreBought(bought); }
  void AddPendingUndos(int n) { Pending() = SaturatingAdd(Pending(), n); }

 protected:
  int Owned() const override;
  Event<>& OwnedChanged() const override;
  int& Pending() const override;
  int& Shown() const override;
  int Price() const override;
};

class DeckRestoreSlot : public ItemSlot {
 public:
  void ShowDeckRestore(const Resource& item, glm::vec3 startPosition, glm::vec3 startScale, bool flyWhenAppear,
                       std::function<void()> onDestinationReached = {});
  void FlyToSlot(std::function<void()> onDestinationReached = {}) { Fly(std::move(onDestinationReached)); }
  void UpdateBoughtDeckRestores(int bought) { StoreBought(bought); }
  void AddPendingDeckRestores(int n) { Pending() = n; }
  // The slot lends its button to an event trophy for a while.
  void ChangeToTrophy(const std::string& atlasName, const std::string& spriteName);
  void ChangeToDeckRestore();
  void SetActive(bool active);

 protected:
  int Owned() const override;
  Event<>& OwnedChanged() const override;
  int& Pending() const override;
  int& Shown() const override;
  int Price() const override;
};

}  // namespace ambrel
