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
  int coinsPurchased = 0, coinsSpentOnJoker = 0, coinsSpentOnDeckRestore = 0, coinsSpentOnUndo = 0;
  int coinsSpentOnShuffle = 0;  // a shuffle is paid with shuffles held, never with coins
  int boosterFanStart = 0, boosterMagnetStart = 0, boosterJokerStart = 0;
  int boosterFanUsed = 0, boosterMagnetUsed = 0, boosterJokerUsed = 0;
  int eventTokens = 0, smallEventTokens = 0;
  int singleKeyCards = 0, singleLockCards = 0, multiKeyCards = 0, multiLockCards = 0;
  std::string location;
  std::vector<std::string> modifiers;
  // The modifiers in one text, as the level's record sends them: "st_patricks,pet_dog_event".
  std::string ModifiersText() const {
    std::string text;
    for (const std::string& m : modifiers) text += (text.empty() ? "" : ",") + m;
    return text;
  }
  bool won = false;
  int cardsTotal = 0, cardsOnTable = 0, cardsOnHolders = 0, cardsInDeck = 0;
};

}  // namespace ambrel
