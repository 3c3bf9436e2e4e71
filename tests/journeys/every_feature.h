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

// What the profile has paid out or bought: marks that nothing later may take back while the same record
// runs, and that each payment moves on by one.
struct PaidMarks {
  std::string eventId;
  int eventTokens = 0, eventTiers = 0;
  bool eventMainReward = false, eventFinished = false;
  std::string smallEventId;
  int smallEventTokens = 0, smallEventBoxes = 0;
  bool smallEventFinished = false;
  std::string trophyId;
  bool trophyExpired = false;
  int hourlyClaims = 0;
  // Challenge sets bought (finished ones and the one open), over every location.
  int setsBought = 0;

  static PaidMarks Of(const PlayerState& p);
  // What of `before` this profile has taken back, or empty.
  std::string TakenBackFrom(const PaidMarks& before) const;
  // What moved on by more than one payment since `before`, or empty.
  std::string PaidTwiceSince(const PaidMarks& before) const;
};

}  // namespace ambrel
