#include "features/feature_steps.h"

#include "features/hourly_coins_intro.h"
#include "home/house_steps.h"

namespace ambrel {

// One line a feature; the order here matters only within a step number. The challenges' unlock
// (ChallengesUnlock::Register) joins once the journeys whose players stand past level 38 meet its lesson.
void RegisterFeatureSteps(HouseSteps& steps) { HourlyCoinsIntro::Register(steps); }

}  // namespace ambrel
