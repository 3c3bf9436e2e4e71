// What the table asks of the screen around it: the profile's answers, the coin panel, sounds, the
// tutorial and the level end. The game wires the real ones; tests and tools give their own.
#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <string_view>

#include "state/names.h"

namespace ambrel {

class Random;
struct LevelSummaryData;

class LevelHost {
 public:
  virtual ~LevelHost() = default;
  virtual Random& random() = 0;
  // The player's current buy-in, which sets the super-streak reward.
  virtual int BuyIn() = 0;
  virtual int LevelsCompleted() = 0;
  // The coins scattered over the covered cards of a new deal.
  virtual int CoinsToScatter(int difficulty, int tableCards) = 0;
  virtual bool IsTutorialCompleted(ETutorial tutorial) = 0;
  // Shows the named step; false when there is no tutorial to show it.
  virtual bool RunTutorialStep(TutorialBase::EStep step) = 0;
  virtual bool IsTutorialActive() = 0;
  virtual TutorialBase::EStep CurrentTutorialStep() = 0;
  // Coins rising from a point of the table; unless onlyInfo they are added to the level's coins.
  virtual void CoinsUp(int amount, glm::vec3 at, bool onlyInfo) = 0;
  // Coins flying from a point into the level's panel, in five parts.
  virtual void FlyCoins(int amount, glm::vec3 from) = 0;
  virtual void PlaySound(std::string_view name) = 0;
  // At `volume`, and not at all within `interval` seconds of the last sound played this way.
  virtual void PlaySoundInTime(std::string_view name, float volume, float interval) { PlaySound(name); }
  // The shuffles the player holds, and spending one.
  virtual int ShufflesHeld() = 0;
  virtual void SpendShuffle() = 0;
  // The table is cleared: the final bonuses begin.
  virtual void StartFinalBonuses() = 0;
  // Play starts: the record's first entries (the level's number, what the player holds) and the
  // analytics of the start.
  virtual void LevelStarted(LevelSummaryData& summary) = 0;
  // The seasonal trophy that gives one free deck restore a level ("earthday", "chinese_new_year"),
  // with its number of cards; empty when none is active.
  virtual std::string DeckRestoringTrophy() = 0;
  virtual int TrophyDeckRestoreCards(const std::string& trophyId) = 0;
  // That trophy's free restore begins: the screen shows the trophy taking the deck-restore slot's place.
  virtual void ShowDeckRestoringTrophy(const std::string& trophyId) {}
  // The player's active seasonal trophy (as the collection events name them); empty when none is active.
  virtual std::string ActiveTrophy() = 0;
  // A booster played at the level start leaves the player's stock and is reported; one without a stock
  // of its own is only reported.
  virtual void SpendBooster(EBooster booster) = 0;
  // A window of the level screen (the pause menu, the end-game question) is open over the table.
  virtual bool IsWindowOpen() { return false; }
};

}  // namespace ambrel
