// The run's shared random source for the presentation's scatter and timing.
#pragma once

namespace ambrel {

float RandomBetween(float min, float max);

}  // namespace ambrel
