/*
 * Maps the container kinds' numbers to names and exposes the kind to a field visitor.
 */
#include "app/reward_container.h"

#include "engine/component_types.h"
#include "engine/field_visitor.h"

namespace ambrel {

AMBREL_COMPONENT(RewardContainer);

std::span<const EnumName> EnumNames(ERewardContainerType) {
  // Static, because the returned span only points at it.
  static constexpr EnumName names[] = {{0, "None"}, {1, "Bag"}, {2, "Box_1"}, {3, "Box_2"}, {4, "CoinJar"}};
  return names;
}

void RewardContainer::Fields(FieldVisitor& f) { f("ContainerType", ContainerType); }

}  // namespace ambrel
