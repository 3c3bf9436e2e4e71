#include "home/reward_box.h"

#include "app/counters.h"
#include "engine/error.h"
#include "engine/log.h"
#include "engine/object.h"

namespace ambrel {

Routine RewardBox::Show(std::vector<Resource> rewards, int version, EInventoryEvent event) {
  RewardContainer* box = nullptr;
  try {
    box = InventoryView::CreateRewardContainer(ERewardContainerType::Box_1, version, std::move(rewards));
  } catch (const EngineError& e) {
    Log::Warning("The reward box cannot be shown: {}", e.what());
  }
  if (!box) co_return;
  box->object().transform().SetLocalScale(glm::vec3(0));
  co_await InventoryView::AddRewardsToInventory(Ref<RewardContainer>(box), event);
}

}  // namespace ambrel
