// The bot's pass over its paths on a challenge level: a path that plays the rest of the challenge gains
// weight, and while none does, the paths that would spend open cards a later chain of the challenge
// needs are penalised, so that the bot draws rather than waste them.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "devtools/level_bot.h"
#include "state/card_base.h"

namespace ambrel {

class Card;
class Challenge;

class ChallengeSearch {
 public:
  using Path = LevelBot::SequencePathHelperNEW;
  using Ranks = std::set<CardBase::ERank>;

  enum EChallengeType { None = 0, Rank = 1, Suit = 2, Color = 4 };

  // The open card chosen for a step, or none for a step left open.
  struct ChallengeCardHelper {
    Card* card = nullptr;
    int stepType = None;
  };
  struct ChallengeSequenceHelper {
    std::vector<ChallengeCardHelper> challengeSequence;
    int longestStreak = 0;
  };
  using Entries = std::vector<ChallengeCardHelper>;

  static constexpr int kCompletesBonus = 100;
  static constexpr int kFullSequencePenalty = 200;
  static constexpr int kRankAndSuitPenalty = 150;
  static constexpr int kRankAndColorPenalty = 120;
  static constexpr int kPartSequencePenalty = 100;
  static constexpr int kChallengeCardPenalty = 75;
  static constexpr int kColorMultiKeyPenalty = 20;
  static constexpr int kNoWeight = 1000;
  static constexpr int kSameCardsThreshold = 4;
  static constexpr int kShortSupply = 3;

  ChallengeSearch(LevelBot& bot, SolitaireController& level, const Challenge& challenge)
      : bot(bot), level(level), challenge(challenge) {}

  // The whole pass: may reorder the paths and lower their totals; its lines go to finalChallengeMsg.
  void Run(std::vector<Path>& paths);

  void CalculatePossibleRanksInChallenge();
  static Ranks CalculatePossibleRanksInGap(const Ranks& ranks);
  bool SearchChallengeSequenceInSequence(Path& path);
  void SearchChallengeSequenceInOpenCards();

  std::optional<std::vector<Ranks>> possibleRanksAtStep;
  std::vector<ChallengeSequenceHelper> challengeSequence;
  std::vector<std::string> finalChallengeMsg;

 private:
  void SearchChallengeSequance(Card* previous, int step, int streak, int longest, int length,
                               const std::optional<Ranks>& ranks);
  std::optional<Entries> PickLightestFullChallengeSequence();
  std::optional<Entries> PickLightestPartChallengeSequence(int longest);
  std::optional<Entries> LightestSequence(const std::vector<const ChallengeSequenceHelper*>& sequences);
  int NotProtectedRevealingCards(const Entries& entries);
  void SearchChallengeCardsInOpenCards();

  void ModifyByEntries(const Entries& entries, std::vector<Path>& paths, int penalty);
  void ModifySequencesByChallengeCards(const Entries& entries, std::vector<Path>& paths);
  // Rank and suit, or with byColor rank and colour: the open cards those steps need.
  void ModifySequencesByRankAnd(bool byColor, std::vector<Path>& paths);
  void Penalise(const Card* card, std::vector<Path>& paths, int penalty, int firstStepCut = 0);
  void SortSameCards(std::vector<Card*>& cards, int threshold);
  int CardsUnderThatCanBeRevealed(const Card& card) const;

  Card* LastKeyOnTable() const;
  bool IsLastKeyOnTable(const Card& card);
  bool CoverLastKey(const Card& card);
  void SearchForKeyInStack(const Card& card, std::set<const Card*>& found) const;
  int FigureOutChallengeType() const;

  // A card the open-card search may put on a step: uncovered, unlocked, fitting, in the step's ranks.
  bool Fits(const Card& card, int stepId) const;
  bool InRanks(const Card& card, int stepId) const;
  int StepCount() const;
  int CoveredCardsOnTable() const;
  void Note(std::string line) { finalChallengeMsg.push_back(std::move(line)); }
  std::string Names(const Entries& entries) const;

  LevelBot& bot;
  SolitaireController& level;
  const Challenge& challenge;
  Entries cardsUsedInChallenge;
};

}  // namespace ambrel
