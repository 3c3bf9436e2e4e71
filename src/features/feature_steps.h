// Where the feature screens join the house: each registers its start-up steps and main-loop checks
// with the house's lists once a run, in the slot its step number gives it.
#pragma once

namespace ambrel {

class HouseSteps;

void RegisterFeatureSteps(HouseSteps& steps);

}  // namespace ambrel
