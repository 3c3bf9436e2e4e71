// The statistics of one level, filled while it is played and read by the level end.
#pragma once

#include <string>
#include <vector>

namespace ambrel {

struct LevelSummaryData {
  std::string levelId = "0";
  int startUndoCount = 0, startDeckRestoreCount = 0, startJokerCount = 0, coinsAtStart = 0;
  std::string collectionEventName, smallEventName;
  int deckCoins = 0, cardCoins = 0, streakCoins = 0, superStreakCoins = 0, superStreaksCount = 0;
  int deckRestoresUsed = 0, shufflesUsed = 0, undosUsed = 0, jokersUsed = 0;
  int ignoredFinishLevel = 0;
  std::vector<std::string> modifiers;
  bool won = false;
  int cardsTotal = 0, cardsOnTable = 0, cardsOnHolders = 0, cardsInDeck = 0;
};

}  // namespace ambrel
