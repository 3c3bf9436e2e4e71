// The analyzer inside the game: a table started through the hand-over record with `analyzeLevel` is
// played again and again by the bot, on a throw-away profile, from a fresh deal each time. The runs are
// counted at the level's end; after the last one the summary is logged, the bot's search times are
// written to the timing file and the level's end goes on as for any level. A watchdog deals again, uncounted,
// a run that has not ended in time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "devtools/level_analyzer.h"
#include "devtools/level_bot.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "state/init_options.h"

namespace ambrel {

class LevelEnd;
class SolitaireController;

class LevelAnalyzerRun : public Component {
 public:
  static constexpr double kMaxAnalyzeTime = LevelAnalyzer::kMaxAnalyzeTime;
  static constexpr int kMaxRestartsInARow = LevelAnalyzer::kMaxRestartsInARow;
  // What a feeding of the batch's pet lasts; it is fed again whenever a run starts hungry.
  static constexpr int kPetFedSeconds = 24 * 60 * 60;

  Ref<SolitaireController> level;
  Ref<LevelEnd> levelEnd;
  // Where the timing file goes; empty is the working folder.
  std::string timingFolder;

  void Fields(FieldVisitor& f) override;

  bool IsAnalyzing() const { return isAnalyzing; }
  int AnalyzerStep() const { return analyzerStep; }
  const AnalyzerResult& Result() const { return result; }
  // The name of the file the batch's search times went to, once written.
  const std::string& TimingFile() const { return timingFile; }

  // Deals the run again without counting it; logs the skip line when no batch runs.
  void AnalyzerReset(const std::string& additionalMsg);

 protected:
  void Awake() override;
  void Start() override;
  void Update(float dt) override;

 private:
  // The level's end, while a batch runs: counts the run and deals the next; false once the batch is over.
  bool RunEnded();
  void ResetLevelToAnalyze();
  void NewBot();
  void KeepPetFed();
  void SaveAnalyzerPathSpeed();
  void Say(const std::string& line) const;

  SolitaireInitOptions options;
  // The boosters that every fresh deal of the batch starts with.
  std::vector<EBooster> autoplayBoosters;
  bool requested = false, isAnalyzing = false;
  // Taken from the developers' switch when the level starts. Off, the summary and the bot's lines stay
  // out of the log; the watchdog's lines are always written.
  bool analizerLogEnabled = false;
  int analyzerBatchSize = 50, analyzerStep = 0;
  int restartsInARow = 0;
  double analyzeEndTime = 0;
  AnalyzerResult result;
  LevelBot::SearchTimes times;
  std::unique_ptr<LevelBot> bot;
  std::string timingFile;
};

}  // namespace ambrel
