// A level's authored layout: the table cards with their places, faces, obstacles and power-ups, the deck,
// spawn points, an optional challenge sequence and the analyzer's statistics; and the ordered playlists
// that the story line, the idle line and each location's challenges play from.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "state/card_base.h"

namespace ambrel {

struct LayoutCard {
  int x = 0;  // hundredths of a world unit
  int y = 0;
  int angle = 0;  // degrees
  CardBase::ESuit suit = CardBase::ESuit::None;
  CardBase::ERank rank = CardBase::ERank::None;
  CardBase::EObstacle obstacle = CardBase::EObstacle::None;
  int obstacleCount = 0;
  CardBase::EPowerup powerupType = CardBase::EPowerup::None;
  int powerupCount = 0;

  template <class V>
  void Fields(V& v) {
    v("x", x);
    v("y", y);
    v("angle", angle);
    v("suit", suit);
    v("rank", rank);
    v("obstacle", obstacle);
    v("obstacleCount", obstacleCount);
    v("powerupType", powerupType);
    v("powerupCount", powerupCount);
  }
};

struct LayoutDeckCard {
  CardBase::ESuit suit = CardBase::ESuit::None;
  CardBase::ERank rank = CardBase::ERank::None;

  template <class V>
  void Fields(V& v) {
    v("suit", suit);
    v("rank", rank);
  }
};

struct AnalyzerData {
  int wins = 0;
  int losses = 0;
  float streaksAvg = 0;
  float lostGameCardsOnTableAvg = 0;
  float wonGameCardsInStockAvg = 0;

  template <class V>
  void Fields(V& v) {
    v("wins", wins);
    v("losses", losses);
    v("streaksAvg", streaksAvg);
    v("lostGameCardsOnTableAvg", lostGameCardsOnTableAvg);
    v("wonGameCardsInStockAvg", wonGameCardsInStockAvg);
  }
};

struct ChallengeAnalyzerData {
  ChallengeAnalyzerData() = default;
  explicit ChallengeAnalyzerData(std::string sequence) : challengeSequence(std::move(sequence)) {}

  std::string challengeSequence;
  int challengeDifficulty = 0;
  bool manualDifficulty = false;
  int wins = 0;
  int losses = 0;
  int lossesWithChallengeDone = 0;
  int tableCleared = 0;
  int tableNotCleared = 0;
  float streaksAvg = 0;
  float lostGameCardsOnTableAvg = 0;
  float wonGameCardsInStockAvg = 0;

  template <class V>
  void Fields(V& v) {
    v("challengeSequence", challengeSequence);
    v("challengeDifficulty", challengeDifficulty);
    v("manualDifficulty", manualDifficulty);
    v("wins", wins);
    v("losses", losses);
    v("lossesWithChallengeDone", lossesWithChallengeDone);
    v("tableCleared", tableCleared);
    v("tableNotCleared", tableNotCleared);
    v("streaksAvg", streaksAvg);
    v("lostGameCardsOnTableAvg", lostGameCardsOnTableAvg);
    v("wonGameCardsInStockAvg", wonGameCardsInStockAvg);
  }
};

class LayoutData {
 public:
  static constexpr const char* kFolder = "layouts/regular/";

  std::string name;  // the asset name
  // The resource path it was read from, without ".json" ("layouts/editor/NAME"); empty: the shipped folder.
  std::string path;
  std::string guid;
  std::string mode;
  int difficulty = 0;
  bool manualDifficulty = false;
  int cardsInDeck = 15;
  std::string author;
  std::vector<LayoutCard> cards;
  std::vector<LayoutDeckCard> deckCards;
  std::vector<LayoutCard> spawningPoints;
  std::string challengeSequence;
  AnalyzerData analyzerData;
  std::vector<ChallengeAnalyzerData> challengesAnalyzerData;

  bool HasSupplyCardsPowerup() const;
  bool HasAnyLocks() const;
  // Every fixed deck card is one of the 52 ranked cards of the four suits.
  bool DeckCardsValid() const;
  bool HasSingleLocks() const;
  bool HasMultiLocks() const;
  bool HasFreezeLockHazard() const;
  bool HasCyclingCards() const;
  bool HasSpreadingLock() const;
  bool HasHazards() const;
  std::vector<CardBase::EObstacle> ObstaclesAtLevel() const;
  std::vector<CardBase::EPowerup> PowerUpsAtLevel() const;
  std::optional<std::string> ObstacleName() const;
  int Difficulty() const { return difficulty; }
  std::string GetFilePath() const { return path.empty() ? kFolder + name : path; }
  ChallengeAnalyzerData& FindOrCreateChallengesData(const std::string& sequence);
  std::string SpecialCardsNamesOnLevel() const;

  template <class V>
  void Fields(V& v) {
    v("guid", guid);
    v("mode", mode);
    v("difficulty", difficulty);
    v("manualDifficulty", manualDifficulty);
    v("cardsInDeck", cardsInDeck);
    v("author", author);
    v("cards", cards);
    v("deckCards", deckCards);
    v("spawningPoints", spawningPoints);
    v("challengeSequence", challengeSequence);
    v("analyzerData", analyzerData);
    v("challengesAnalyzerData", challengesAnalyzerData);
  }

 private:
  bool AnyCard(CardBase::EObstacle a, CardBase::EObstacle b = CardBase::EObstacle::None) const;
};

// The layout's file as tools/level_author/layout.py writes it: the fields in their order, one slot a line.
std::string LayoutFileText(const LayoutData& layout);

// A playlist file lists layout paths in play order; loading resolves them into `layoutsData`.
class LayoutsPlaylistData {
 public:
  std::string name;
  std::vector<std::string> layouts;
  std::vector<const LayoutData*> layoutsData;

  void CountOccuranceOfLayouts();
  const std::map<std::string, int>& Occurances() const { return levelsOccuranceDic; }
  // The developer's table of the playlist: one line per entry, with difficulty, special cards and repeats.
  std::string ExportPlaylistToCVS();

  template <class V>
  void Fields(V& v) {
    v("layouts", layouts);
  }

 private:
  std::map<std::string, int> levelsOccuranceDic;
};

}  // namespace ambrel
