/*
 * Builds a reward container and waits while it hands its rewards to the inventory view; if the
 * container cannot be built, the routine logs a warning and ends.
 */
#include "home/reward_box.h"

#include "app/counters.h"
#include "engine/error.h"
#include "engine/log.h"
#include "engine/object.h"

namespace ambrel {

Routine RewardBox::Present(ERewardContainerType type, int version, std::vector<Resource> rewards,
                           EInventoryEvent event) {
  RewardContainer* box = nullptr;
  try {
    box = InventoryView::CreateRewardContainer(type, version, std::move(rewards));
  } catch (const EngineError& e) {
    Log::Warning("The reward box cannot be shown: {}", e.what());
  }
  if (!box) co_return;
  // Set before the first wait, so the box enters AddRewardsToInventory at zero size.
  box->object().transform().SetLocalScale(glm::vec3(0));
  co_await InventoryView::AddRewardsToInventory(Ref<RewardContainer>(box), event);
}

}  // namespace ambrel
