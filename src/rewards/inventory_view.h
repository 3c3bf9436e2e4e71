// The overlay through which every screen presents rewards that are already credited: a window opens, a
// bag, box or coin jar gives up its contents into a fixed layout, coins gather in piles, and one press
// sends the coins to the overlay's counter and the items to a collecting point. It lives in its own
// scene, loaded over the current screen and unloaded when the presentation ends, and never changes the
// profile.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "app/counters.h"
#include "engine/component.h"
#include "engine/enum_names.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class ButtonStandard;
class CoinCounter;
class DashboardController;
class ShopProduct;

enum class EInventoryEvent { None = 0, Normal = 1, DailyReward = 2, ChallengesReward = 3, CoinJar = 4 };
std::span<const EnumName> EnumNames(EInventoryEvent);

class EInventoryTypeExtensions {
 public:
  // The title object shown for the event; empty for none.
  static std::string ToName(EInventoryEvent event);
};

class InventoryView : public Component {
 public:
  static constexpr float kickTotalTime = 1.0f;
  static constexpr const char* kScene = "inventory";

  Ref<ButtonStandard> collectButton;
  Ref<Object> rewardsRoot;
  Ref<Object> collectingPoint;
  Ref<CoinCounter> coinCounter;
  Ref<Object> extraItemPrefab;
  std::vector<Ref<Object>> dashboardObjectsToControl;
  std::string sfxReward;
  std::string sfxPicnicTrigger;
  std::string sfxPicnicReward;
  Ref<Object> doubleRewardText;

  InventoryView();
  ~InventoryView() override;
  void Fields(FieldVisitor& f) override;

  // A copy of the container's template, holding `rewards` when given; null for a kind without one.
  static RewardContainer* CreateRewardContainer(ERewardContainerType type, int version,
                                                std::optional<std::vector<Resource>> rewards = std::nullopt);
  // Presents the container over the current screen; ends when the overlay is gone.
  static Routine AddRewardsToInventory(Ref<RewardContainer> container, EInventoryEvent event);
  // Makes the container with `rewards` and presents it from nothing. Rewards are credited before they are
  // shown, so a container that cannot be made is only logged and loses nothing.
  static Routine Present(ERewardContainerType type, int version, std::vector<Resource> rewards, EInventoryEvent event);
  // What a bought product gave: a coin jar in its jar, anything else in a bag, of the caller's version.
  static Routine PresentPurchase(const ShopProduct& product, int version);
  static InventoryView* Instance();

  Routine ShowRewards(Ref<RewardContainer> container, EInventoryEvent event);
  void ShowTitle(EInventoryEvent event);
  void HideTitle();
  bool RewardsCollected() const { return collected; }

 protected:
  void Awake() override;
  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  Routine ShowContainer(Ref<RewardContainer> container, EInventoryEvent event);
  // With the picnic trophy the house's trophy rises over the overlay, shakes and sends a burst into the
  // box, which holds the daily reward twice.
  Routine HandlePicnicTrophyIfNeeded();
  Routine TakeTopFromContainer(Ref<RewardContainer> container);
  Routine ShowItemsAndHideTitleIfNeeded(Ref<RewardContainer> container, EInventoryEvent event);
  Routine HideContainer(Ref<RewardContainer> container, EInventoryEvent event);
  void OnCollectButtonClick();
  Routine CollectItems(Ref<RewardContainer> container, EInventoryEvent event);
  Routine CollectCoinJar(Ref<RewardContainer> container);
  Object& CreateExtraItem(const Resource& resource, glm::vec3 point);
  void KickToPosition(Object& item, glm::vec3 destination, float startScale, bool scale);
  void ActivateSoftFloatWithDelay(Object& item);
  void DeactivateSoftFloat(Object& item);
  Object& Window() const;
  // Every counter on screen catches up with the profile once nothing is pending.
  static void RefreshAllCounters();

  std::unique_ptr<DashboardController> dashboardController;
  std::vector<Ref<Object>> itemsToCollect;
  bool collected = false;
  bool pressed = false;
  bool closeSceneJustAfterCollectingItems = false;
  bool registered = false;
};

}  // namespace ambrel
