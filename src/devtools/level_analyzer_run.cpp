#include "devtools/level_analyzer_run.h"

#include <fmt/format.h>

#include "app/autoplay.h"
#include "app/button_standard.h"
#include "app/shell_environment.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/object.h"
#include "level_end/level_end.h"
#include "state/feature_states.h"
#include "state/names.h"
#include "state/player.h"
#include "state/player_state.h"
#include "table/solitaire_controller.h"

namespace ambrel {

AMBREL_COMPONENT(LevelAnalyzerRun);

void LevelAnalyzerRun::Fields(FieldVisitor& f) {
  f("level", level);
  f("levelEnd", levelEnd);
  f("timingFolder", timingFolder);
}

// Before the table takes the hand-over record: the throw-away profile must be in place when it deals.
void LevelAnalyzerRun::Awake() {
  const auto& slot = HandOver::Instance().solitaire;
  if (!slot || !slot->analyzeLevel) return;
  requested = true;
  options = *slot;
  // A batch from the editor plays every run with the boosters chosen there; the table takes them for the
  // first run from the hand-over record itself.
  if (options.backToEditor) autoplayBoosters = options.activeBoosters;
  Player::Instance().CreateDummyPlayer();
  KeepPetFed();
  if (LevelEnd* end = levelEnd.Get()) {
    end->analyzerBranch = [this] { return RunEnded(); };
    end->analyzerTotals = [this] { return std::pair(result.analyzerWins, result.analyzerLosses); };
  }
}

void LevelAnalyzerRun::Start() {
  if (!requested || !level) return;
  // Inside the game the timing file goes with the player's other files, not wherever the game was started.
  if (timingFolder.empty())
    if (ShellEnvironment* shell = ShellEnvironment::Find()) timingFolder = shell->dataFolder;
  isAnalyzing = true;
  level->isAnalyzing = true;
  analizerLogEnabled = Autoplay::AnalizerLogEnabled;
  // A batch plays at least one run.
  analyzerBatchSize = std::max(options.analyzeRepeats, 1);
  analyzeEndTime = Engine::Current().UnixNow() + kMaxAnalyzeTime;
  level->autoplayDeckRestoreAmount = 1;
  NewBot();
}

// The throw-away profile holds no pet: the pet asked for is added, selected and fed for the whole batch.
void LevelAnalyzerRun::KeepPetFed() {
  if (options.analyzePetType == EPet::None) return;
  PetsStates& pets = Player::State().Pets();
  std::string id = Pet::ToName(options.analyzePetType);
  if (!pets.HasPet(id)) pets.AddPet(options.analyzePetType);
  pets.SelectPet(id);
  if (!pets.IsSelectedPetFed())
    if (PetState* pet = pets.SelectedPet()) pet->FeedPet(kPetFedSeconds);
}

void LevelAnalyzerRun::NewBot() {
  bot = std::make_unique<LevelBot>(*level);
  bot->logEnabled = analizerLogEnabled;
  bot->autoplayUseNoMoreMoves = !options.autoplayUsePowerups;
  bot->times = &times;
  bot->writeToLog = analizerLogEnabled;
}

void LevelAnalyzerRun::Update(float) {
  if (!requested || !level) return;
  // Step by step, a run takes as long as the developer does.
  if (Engine::Current().UnixNow() >= analyzeEndTime && !Autoplay::StepByStepMode) {
    AnalyzerReset("");
    return;
  }
  if (!isAnalyzing || !Autoplay::isActive || !bot) return;
  if (level->State() != ELevelState::Ready && level->State() != ELevelState::NoMoreMoves) return;
  // Step by step, the moves show as the cursor's taps; else they are direct calls.
  bool scripted = Autoplay::StepByStepMode;
  if (scripted && !Autoplay::IsQueueEmpty()) return;
  bot->AutoplayStep(scripted);
  if (bot->depthLooped) AnalyzerReset("Infinity loop in CalculateCardsCoveredDepth()");
}

void LevelAnalyzerRun::AnalyzerReset(const std::string& additionalMsg) {
  if (!isAnalyzing) {
    Log::Info("Analyzer isnt analyzing, SKIP RESET!!!! " + additionalMsg);
    return;
  }
  std::string message =
      additionalMsg.empty() ? "Level Result: " + LevelResultName(level->judge.CheckLevelResult()) : additionalMsg;
  Log::Info("Analyzer RESET!!!! " + message);
  ++result.restarts;
  if (++restartsInARow >= kMaxRestartsInARow) {
    // A level that never ends would hold the batch for good.
    Log::Error(fmt::format("Analyzer: {} restarts in a row: the level never ends", restartsInARow));
    isAnalyzing = false;
    if (LevelEnd* end = levelEnd.Get()) end->FinishLevel();
    return;
  }
  ResetLevelToAnalyze();
}

bool LevelAnalyzerRun::RunEnded() {
  if (!isAnalyzing) return false;
  // Only a section says what a win is: the table cleared, on a challenge level with the challenge done.
  bool cleared = level->base.tableCards.Empty();
  bool tableWon = (options.section == ESection::Main || options.section == ESection::Challenges) && cleared;
  result.CountRun(*level, tableWon);
  restartsInARow = 0;
  level->autoplayDeckRestoreAmount = 1;
  if (++analyzerStep < analyzerBatchSize) {
    ResetLevelToAnalyze();
    return true;
  }
  SaveAnalyzerPathSpeed();
  times = {};
  for (const auto& line : result.Summary()) Say(line);
  isAnalyzing = false;
  return false;
}

// Every card dealt anew from the layout, and every part of the table that a level's end touched put back.
void LevelAnalyzerRun::ResetLevelToAnalyze() {
  analyzeEndTime = Engine::Current().UnixNow() + kMaxAnalyzeTime;
  LevelEnd* end = levelEnd.Get();
  if (end) {
    end->ResetForNewDeal();
    if (Object* button = end->noMoreMovesButton.Get())
      if (auto* b = button->Get<ButtonStandard>()) b->SetEnabled(true);
  }
  SolitaireController& table = *level;
  table.judge.HideNoMoreMoves(true);
  table.judge.finalBonusesStarted = 0;
  table.judge.noMoveMovesCount = 0;
  table.table.superStreaksCount = 0;
  table.DestroyAllCards();
  table.activeBoosters = autoplayBoosters;
  table.bonusMeter.Restart();
  table.table.RestartState(ELevelState::None);
  table.base.SetupCards();
  table.base.ForceFixedChallengeCardsIfNeeded(table.challenge != nullptr);
  KeepPetFed();
  table.start.StartLevel();
  if (table.challenge) table.challenge->ResetChallenge();
  // The values the bot keeps on cards belong to the cards just destroyed.
  NewBot();
}

void LevelAnalyzerRun::SaveAnalyzerPathSpeed() {
  timingFile = TimingFilePath(timingFolder);
  if (!WriteTimingFile(timingFile, times)) Log::Warning("Analyzer: cannot write " + timingFile);
}

void LevelAnalyzerRun::Say(const std::string& line) const {
  if (analizerLogEnabled) Log::Info(line);
}

}  // namespace ambrel
