// The level analyzer: the bot plays one layout many times in a row, each time from a fresh deal, and
// the wins, losses and cards left are counted. It runs on its own engine without a window and touches
// no profile: the level's host answers as a profile with every lesson done would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devtools/level_bot.h"
#include "state/layout_data.h"
#include "state/names.h"
#include "table/level_judge.h"

namespace ambrel {

class SolitaireController;

struct OptionalData {
  int result = 0;        // a number of cards
  int occurrenceNb = 0;  // runs that ended with it
};

struct AnalyzerResult {
  int analyzerWins = 0, analyzerLosses = 0;
  int analyzerStreakCount = 0;
  int analyzerTotalCardsLeftOnTable = 0, analyzerTotalCardsLeftInStock = 0;
  std::vector<OptionalData> analyzerCardsLeftOnTable, analyzerCardsLeftInStock;
  // Challenge runs: lost with the challenge done, and every run by whether the table was cleared.
  int analyzerLossesWithChallengeDone = 0, analyzerTableCleared = 0, analyzerTableNotCleared = 0;
  int restarts = 0;  // runs the watchdog threw away
  double slowestMoveSeconds = 0;
  double playedSeconds = 0;  // the frames of every run, restarted ones too, at the real pace of play

  // The summary's lines, in order.
  std::vector<std::string> Summary() const;
  // The one line a batch started for a layout file ends with, naming the boosters every run played with.
  std::string EditorSummaryLine(const std::string& layoutName, const std::vector<EBooster>& boosters = {}) const;
  // Counts a run that came to its end: won when the table was cleared (and, on a challenge level, the
  // challenge completed).
  void CountRun(const SolitaireController& level, bool tableWon);
};

// "Open", "Won" or "Blocked", as the watchdog's reset line names the table's result.
std::string LevelResultName(ELevelResult result);

// The timing file of a batch: its name from the device's local time of day, and its lines.
std::string TimingFileName(int hour, int minute, int second, int millisecond);
// The timing file's path in a folder (empty: the working folder), named by the device's time of day now.
std::string TimingFilePath(const std::string& folder);
// Writes the lines whole, replacing a file of the same name; false when it cannot be written.
bool WriteTimingFile(const std::string& path, const LevelBot::SearchTimes& times);
std::vector<std::string> TimingLines(const LevelBot::SearchTimes& times);

class LevelAnalyzer {
 public:
  // A run that has not ended after this much game time is restarted, uncounted.
  static constexpr double kMaxAnalyzeTime = 30;
  // The watchdog's clock runs this many times slower than the frames, so no sound run is discarded.
  static constexpr double kClockSlowdown = 10;
  static constexpr int kMaxRestartsInARow = 10;

  // An empty content root is the engine's own, next to the program.
  LevelAnalyzer(const LayoutData& layout, std::uint64_t seed, std::string contentRoot = "")
      : layout(layout), seed(seed), contentRoot(std::move(contentRoot)) {}

  // With a challenge sequence the runs are played as a challenge level: a win needs the challenge done.
  std::string challengeSequence;
  // The bot's search times over the batch.
  LevelBot::SearchTimes times;

  // Plays the batch; at least one run even when asked for none. An error after too many restarts in a
  // row, with what was counted so far.
  AnalyzerResult Run(int analyzeRepeats, std::string* error);

 private:
  LayoutData layout;
  std::uint64_t seed;
  std::string contentRoot;
};

}  // namespace ambrel
