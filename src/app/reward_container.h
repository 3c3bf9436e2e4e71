// The bag, box or coin jar that carries a list of rewards to the reward overlay. Its kind is authored
// in each container template; the rewards and any ready-made pictures shown before them are given by
// whoever opens it.
#pragma once

#include <span>
#include <vector>

#include "engine/component.h"
#include "engine/enum_names.h"
#include "engine/ref.h"
#include "state/names.h"
#include "state/resource.h"

namespace ambrel {

std::span<const EnumName> EnumNames(ERewardContainerType);

class RewardContainer : public Component {
 public:
  std::vector<Resource> rewardsInside;
  std::vector<Ref<Object>> specialItems;
  ERewardContainerType ContainerType = ERewardContainerType::None;

  void Fields(FieldVisitor& f) override;
};

}  // namespace ambrel
