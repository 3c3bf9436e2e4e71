#include "features/feature_steps.h"

#include "features/challenges_unlock.h"
#include "features/event_steps.h"
#include "features/hourly_coins_intro.h"
#include "home/house_steps.h"

namespace ambrel {

// One line a feature; the order here matters only within a step number.
void RegisterFeatureSteps(HouseSteps& steps) {
  ChallengesUnlock::Register(steps);
  CollectionEventSteps::Register(steps);
  SmallEventSteps::Register(steps);
  TrophyChecks::Register(steps);
  HourlyCoinsIntro::Register(steps);
}

}  // namespace ambrel
