// The controller of one level on the table: it deals the layout, owns the cards, the piles and the
// state of play, and runs the level's loop. The work is split among collaborators, one for each family
// of operations; the screen around it is reached through a LevelHost.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/ref.h"
#include "state/init_options.h"
#include "state/layout_data.h"
#include "state/names.h"
#include "table/bonus_meter.h"
#include "table/card.h"
#include "table/challenge.h"
#include "table/deck_restorer.h"
#include "table/level_base.h"
#include "table/level_effects.h"
#include "table/level_judge.h"
#include "table/level_start.h"
#include "table/level_summary.h"
#include "table/magnet.h"
#include "table/moves.h"
#include "table/obstacles.h"
#include "table/shuffler.h"
#include "table/table.h"
#include "table/table_access.h"
#include "table/table_probe.h"
#include "table/table_tutorial.h"
#include "table/undo_history.h"

namespace ambrel {

class DashboardController;
class LevelHost;
class LevelScreenGroups;
class ProfileLevelHost;

class SolitaireController : public Component, public CardHost, public TableProbe {
 public:
  using EState = ELevelState;

  SolitaireController();
  ~SolitaireController() override;

  // Before the first frame: who answers for the screen, and what to play.
  void Setup(LevelHost& host, const LayoutData& layout, std::string locationName, bool challengeLevel);

  LevelHost& host() const { return *levelHost; }
  bool HasHost() const { return levelHost != nullptr; }
  // The level screen's host for a level chosen from the hand-over record; the plain profile's without.
  std::function<std::unique_ptr<ProfileLevelHost>(const SolitaireInitOptions&)> makeHost;
  EState State() const { return table.State(); }
  void SetState(EState state) { table.SetState(state); }

  LevelBase base;
  Table table;
  // The way in for the effects on the table, and what they hook into.
  TableAccess access;
  LevelEffects effects;
  BonusMeter bonusMeter;
  std::unique_ptr<Challenge> challenge;
  LevelSummaryData summary;
  UndoHistory undo;
  LevelJudge judge;
  Moves moves;
  Obstacles obstacles;
  Magnet magnet;
  Shuffler shuffler;
  DeckRestorer restorer;
  LevelStart start;
  TableTutorial lessons;
  bool hintBoosterEnabled = false;
  float playTime = 0;
  bool isPaused = false;
  // The lesson that the level opens with, if any.
  TutorialBase::EStep tutorialStep = TutorialBase::EStep::None;
  // The boosters chosen for this level, still to play at its start.
  std::vector<EBooster> activeBoosters;
  // The analyzer plays the level: the level start leaves out its pauses for the eye.
  bool isAnalyzing = false;
  // Off, the level bot gives a blocked level up through the no-more-moves button by itself.
  bool autoplayUsePowerups = true;
  // Step by step, the level bot holds each move it has chosen until this is set; the move clears it.
  bool autoplayNextStep = false;
  // On, the level bot leaves a blocked level standing while a deck restore is left to it; every deck
  // restore takes one of them.
  bool autoplayUseDeckRestore = false;
  int autoplayDeckRestoreAmount = 1;

  bool IsChallengeLevel() const { return challengeLevel; }
  bool ChallengeActive() const { return challenge && challenge->IsActive(); }
  // An object of the table's screen: under the level first, else anywhere in its scene.
  Object* ScreenObject(std::string_view path) const;
  // Every card of the level gone, every pile empty: the analyzer's fresh start of a level.
  void DestroyAllCards();
  // A developer's win: every table card goes to the waste, last first, on a fresh summary, and the level
  // ends through its final bonuses as a cleared table does. Only while Ready.
  void FinishLevelWithRandomStats();
  // The level's loop: one pass a frame.
  void Update(float dt) override;

  static constexpr const char* kNoMoreMovesGroup = "$down_no_more_moves";
  // The finish offer of a blocked table, in its group.
  static constexpr const char* kNoMoreMovesButton = "$down_no_more_moves/no_more_moves";
  // The level screen's head-up groups (LevelScreenGroups); null while its scene has none.
  DashboardController* Groups();
  // The undo slot is in view while an undo can be taken.
  void RefreshUndoButton();
  // The deck-restore slot is in view while the deck is empty and no restore is coming in.
  void RefreshDeckRestoreButton();
  // Play is free and no window covers the table: the groups that a flow hid may come back.
  bool IsViewReady() const;

  // CardHost
  void CardClicked(Card& card) override;
  void SpawnerRevealed(Card& card) override;
  void CardSound(std::string_view name) override;
  void LockSound(std::string_view name, float delay) override;

  // TableProbe
  std::string StateName() const override;
  std::vector<ProbedCard> ProbeTable() const override;
  std::vector<ProbedCard> ProbeDeck() const override;
  std::vector<ProbedCard> ProbeWaste() const override;
  ProbedMeter ProbeMeter() const override;
  std::string ProbeModifiers() const override;

 protected:
  void Start() override;

 private:
  Card& MakeCard(const std::string& name);
  void TakePointerPresses();
  void PayFullMeter();
  // Without a host given, the game's: the level that the hand-over record asks for.
  bool SetupFromHandOver();
  void ShowChallenge(const std::string& sequence);
  Routine DeckRestoreButtonRoutine();
  // The first lessons take away what they do not teach yet.
  void HideForLesson(TutorialBase::EStep step);
  void ShowLocation();

  LevelHost* levelHost = nullptr;
  std::unique_ptr<ProfileLevelHost> ownHost;
  const LayoutData* layout = nullptr;
  bool challengeLevel = false;
  Object* cardRoot = nullptr;
  Ref<LevelScreenGroups> screenGroups;
};

}  // namespace ambrel
