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

  static Routine Show(std::vector<Resource> rewards, int version, EInventoryEvent event) {
    return Present(ERewardContainerType::Box_1, version, std::move(rewards), event);
  }
  // The version picks the look of a box; bags and jars have one.
  static Routine Present(ERewardContainerType type, int version, std::vector<Resource> rewards, EInventoryEvent event);
};

}  // namespace ambrel
