// A player in the middle of everything at once: a collection event with tokens and a paid tier, a
// trophy, an entry discount, a fed pet with free and premium food, the hourly coins with a coin jar, a
// small event, challenge sets and boosters. The clock trials and the date panel's fuzz target start
// from it, and check at every rest that none of its counts went below zero or past its end.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace ambrel {

class PlayerState;

// Writes every feature's record into a stored profile, running at `now` (Unix seconds).
void FillEveryFeature(nlohmann::json& profile, int now);

// The first count of the profile that no play can give (below zero, or past its end), or empty.
std::string ImpossibleCount(const PlayerState& profile);

}  // namespace ambrel
