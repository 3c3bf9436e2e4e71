// The table's host in the game: answers from the profile and the rules, the level's layout chosen by
// the hand-over record, and coins counted until the screen's coin panel takes them.
#pragma once

#include <string>

#include "state/init_options.h"
#include "state/layout_data.h"
#include "table/level_host.h"

namespace ambrel {

class ProfileLevelHost : public LevelHost {
 public:
  // The layout that the record asks for: the editor's file, the location's next challenge, the next
  // level of the idle or the story line. None when the record names no section.
  static const LayoutData* ChooseLayout(const SolitaireInitOptions& options);
  explicit ProfileLevelHost(SolitaireInitOptions options = {}) : options(std::move(options)) {}
  // The lesson that the layout opens with for this player, or None.
  static TutorialBase::EStep TutorialStepFor(const LayoutData& layout);

  Random& random() override;
  int BuyIn() override;
  int LevelsCompleted() override;
  int CoinsToScatter(int difficulty, int tableCards) override;
  bool IsTutorialCompleted(ETutorial tutorial) override;
  bool RunTutorialStep(TutorialBase::EStep step) override;
  bool IsTutorialActive() override;
  TutorialBase::EStep CurrentTutorialStep() override;
  void CoinsUp(int amount, glm::vec3 at, bool onlyInfo) override;
  void FlyCoins(int amount, glm::vec3 from) override;
  void PlaySound(std::string_view sound) override;
  void PlaySoundInTime(std::string_view sound, float volume, float interval) override;
  // The clip of one of the table's sounds.
  static std::string ClipFor(std::string_view sound);
  void StartFinalBonuses() override { finalBonusesStarted = true; }
  void LevelStarted(LevelSummaryData& summary) override;
  std::string DeckRestoringTrophy() override;
  int TrophyDeckRestoreCards(const std::string& trophyId) override;
  std::string ActiveTrophy() override;
  void SpendBooster(EBooster booster) override;
  int ShufflesHeld() override;
  void SpendShuffle() override;

  // Coins won on this table so far, for the level end.
  int levelCoins = 0;
  bool finalBonusesStarted = false;

 private:
  SolitaireInitOptions options;
};

}  // namespace ambrel
