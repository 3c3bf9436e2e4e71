// The reward box that the home screen's grants show through the reward overlay. The grant is credited
// before the box is shown, so a box that cannot be shown loses nothing.
#pragma once

#include <vector>

#include "engine/routine.h"
#include "rewards/inventory_view.h"
#include "state/resource.h"

namespace ambrel {

struct RewardBox {
  static constexpr int kDailyVersion = 2;
  static constexpr int kNewContentVersion = 5;

  // The version picks the look of the box.
  static Routine Show(std::vector<Resource> rewards, int version, EInventoryEvent event) {
    return InventoryView::Present(ERewardContainerType::Box_1, version, std::move(rewards), event);
  }
};

}  // namespace ambrel
