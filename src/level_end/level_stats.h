// What a finished level reports about itself: the game event "level_end" and one flat record of its
// statistics, "level_stats", whose keys keep a fixed order.
#pragma once

#include <optional>
#include <string>

#include "services/analytics.h"
#include "table/level_summary.h"

namespace ambrel {

struct LevelReport {
  LevelSummaryData summary;
  bool challengeLevel = false;
  bool storyLevel = false;
  float secondsPlayed = 0;
  std::string mainQuest;
  std::string location;
  std::string levelName;
  int difficulty = 0;
  std::optional<std::string> obstacle;
  int noMoreMoves = 0;
  int longestStreak = 0;
  bool tableEmpty = false;
  bool challengeCompleted = false;
};

class LevelStats {
 public:
  static EventData Record(const LevelReport& report);
  // "all", "challenge", "all_lost" or "level" for a challenge level; empty for any other.
  static std::string ChallengeOutcome(const LevelReport& report);
  // The number after the last "_" of the level's id; 0 when there is none.
  static int LevelNumber(const std::string& levelId);
  static void SendLevelEnd(const LevelReport& report);
  static void SendLevelAbort(const std::string& location);
};

}  // namespace ambrel
