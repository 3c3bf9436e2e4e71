#include "features/feature_steps.h"

#include "home/house_steps.h"

namespace ambrel {

// One line a feature; the order here matters only within a step number.
void RegisterFeatureSteps(HouseSteps& steps) { (void)steps; }

}  // namespace ambrel
