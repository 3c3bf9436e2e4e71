// The end of a level: the deck cards left at a win turn into coins, then the one commit of the level's
// progress (the quest step, the level count, the star, the panel's coins) and its report. A level ends
// once, whether won, given up as blocked or abandoned; only a fresh deal of the same level (the
// analyzer's) starts another ending.
#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "level_end/level_events.h"
#include "level_end/level_stats.h"

namespace ambrel {

class Card;
class ChallengeWindows;
class CollectablesContainer;
class CollectionTokens;
class LevelEndSequence;
class LevelEndTrophies;
class LevelPets;
class DashboardController;
class LevelScreenGroups;
class PauseMenu;
class SolitaireController;
class WindowBaseOld;

class LevelEnd : public Component {
 public:
  static constexpr int kCoinsPerPlace = 10;
  static constexpr int kCoinsPerPlaceSpecial = 20;
  static constexpr float kTweenPoll = 0.1f;
  static constexpr float kDiscardRise = 1.0f, kDiscardRiseSeconds = 0.4f;
  static constexpr float kDiscardShrinkDelay = 0.1f, kDiscardShrinkSeconds = 0.3f;
  static constexpr float kAfterLastDiscard = 0.5f;

  Ref<SolitaireController> level;
  Ref<CollectablesContainer> collectables;
  Ref<Object> noMoreMovesButton;
  Ref<PauseMenu> pauseMenu;
  // A story level's question before giving up a blocked table: what the player would leave behind.
  Ref<WindowBaseOld> endGameWindow;
  Ref<ChallengeWindows> challengeWindows;
  Ref<LevelEndSequence> sequence;
  Ref<LevelPets> pets;
  Ref<CollectionTokens> collectionTokens;
  Ref<LevelEndTrophies> trophies;
  // The end screens that follow the commit; won or not is in the summary.
  std::function<void()> levelEndSequence;
  // While the analyzer's batch runs it takes each end once the summary holds the counts: true when it
  // dealt the next run, and then nothing is committed.
  std::function<bool()> analyzerBranch;
  // The analyzer's wins and losses, for the summary line of a level started from the editor.
  std::function<std::pair<int, int>()> analyzerTotals;

  // The trophy, pet and events of this level, as they were when it started.
  LevelEventFlags events;
  // The collection event's presentation runs (the discard then raises tokens too); its lesson holds the
  // discard; the dolphin's appearance runs; the deck's cards are gone.
  bool isEventAnimRunning = false;
  bool collectionTokensTutorialRunning = false;
  bool isDolphinAnimRunning = false;
  bool areDeckCardsDiscarded = false;

  LevelEnd();
  ~LevelEnd() override;
  // A level started from the editor goes back there, at its end or at a pause: the summary line once,
  // the editor's record, and nothing committed or sent.
  void ReturnToEditor();
  static std::string EditorSummaryLine(const std::string& layoutName, const std::vector<EBooster>& boosters, int wins,
                                       int losses);
  void Fields(FieldVisitor& f) override;

  // The level screen's groups (LevelScreenGroups), shared with the table; null while there are none.
  DashboardController* Groups() const;
  void HideAllGroups();
  void ShowAllGroups();
  void ShowGroups(std::vector<std::string> names);
  void HideGroups(std::vector<std::string> names);

  // The table is cleared: pays the deck and hands over to the commit. Once per deal.
  void StartFinalBonuses();
  Routine AddFinalBonuses();
  Routine DiscardDeckCards(bool eventAnimRunning);
  // The deck's cards as collection tokens: each counts once, a joker, magnet or snowman card twice.
  int TokensFromDeckCards() const;
  LevelEndSequence* Sequence() const;
  // Reads the trophy, pet and events from the profile; the table's own start calls it.
  void ReadLevelEvents();
  void GenerateCoinOnDeckCardDiscard(int cardCounter, Card& card);
  // A fresh deal of the same level may end again.
  void ResetForNewDeal();

  static constexpr float kFinishPause = 0.25f;
  static constexpr float kRewardSpacing = 2.5f;
  static constexpr float kRewardCleanup = 0.5f;

  // The no-more-moves button and the window's finish: the first press asks, the one in the open window
  // finishes. Presses while a window moves are dropped.
  void FinishLevelButton();
  Routine FinishLevelRoutine(Ref<WindowBaseOld> window);
  void EndGameWindowShow() { ShowQuitMenu(false); }
  void ShowQuitMenu(bool showAbortButton);
  // Back to the table: the blocked table is judged again, unless the level has ended meanwhile.
  void HideQuitMenu();
  // The x of the i-th of n items laid out in a centred row.
  static float RewardX(int index, int count);
  bool IsFinishingLevel() const { return isFinishingLevel; }

  void FinishLevel();
  void Exit();
  bool Ended() const { return ended; }
  bool FinalBonusesStarted() const { return finalBonusesStarted; }

  // The wait between two discarded cards, shorter as the discard goes on.
  static float DiscardPause(int cardCounter);
  LevelReport Report() const;

 protected:
  void Awake() override;
  void Start() override;
  void Update(float dt) override;

 private:
  bool Won() const;
  void CommitStoryLevel();
  void CommitChallengeLevel();
  void PayPanelCoins();
  void ChallengeFinishButton();

  void CommitPetAndTrophies(bool won);
  Routine DolphinAppearance();

  bool finalBonusesStarted = false;
  bool ended = false;
  bool returnedToEditor = false;
  bool isFinishingLevel = false;
  Ref<LevelScreenGroups> screenGroups;
};

}  // namespace ambrel
