/*
 * Draws from the shared random source, or returns min when none is installed.
 */
#include "rewards/reward_random.h"

#include "engine/clock.h"
#include "state/state_services.h"

namespace ambrel {

float RandomBetween(float min, float max) {
  Random* r = StateEnvironment::Instance().random;
  return r ? r->Range(min, max) : min;
}

}  // namespace ambrel
