// The level bot: it plays one level of the table by itself, one move per call, deciding from what the
// table shows (the open cards, what lies under them, their obstacles, the waste top) and never from
// the deck's order. It weighs every chain of matches that can be played from the waste top and plays
// the first card of the heaviest, or draws when no chain exists. It never uses undo, the joker slot,
// a shuffle or a deck restore.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "state/card_base.h"

namespace ambrel {

class Card;
class ChallengeSearch;
class Object;
class SolitaireController;

class LevelBot {
 public:
  // One candidate chain; the first card is the one to press now.
  struct SequencePathHelperNEW {
    std::vector<Card*> cards;
    int sequenceLenght = 0;
    std::vector<int> stepWeights;
    std::vector<std::string> outMsg;
    int challengeModifier = 0;
    std::string challengeMsg;

    // False, changing nothing, when the modifier is smaller than the one held.
    bool AddChallengeModifier(int modifier);
  };

  enum class EMove { None, PlayCard, Draw, NoMoreMoves };

  // The search times of a batch, by the number of paths (or challenge sequences) a search weighed, in
  // the order the counts first came up. Only searches of kTimedPaths paths or more are kept.
  struct SearchTimes {
    static constexpr std::size_t kTimedPaths = 11;
    using Table = std::vector<std::pair<int, std::vector<double>>>;
    Table normal, challenges;
    static void Add(Table& table, int count, double seconds);
  };

  explicit LevelBot(SolitaireController& level);
  ~LevelBot();

  // One move. With simulateMouse the press is queued as scripted input (a cursor move and a tap on
  // the object), else the table's tap handling is called directly. None when there is nothing to do.
  // Each move is weighed once, on a table at rest; step by step, the move chosen then waits until the
  // table's `autoplayNextStep` lets it go.
  EMove AutoplayStep(bool simulateMouse = false);
  // Every chain from the waste top, in recording order, with the covered depths refreshed first.
  std::vector<SequencePathHelperNEW> AnalyzePaths();
  // The heaviest path; ties go to the larger earlier step, then to the earlier path. Null means draw.
  static const SequencePathHelperNEW* ChoosePath(const std::vector<SequencePathHelperNEW>& paths);
  // "A", "2" to "10", "J", "Q", "K" and the suit's letter, as the log writes a card.
  static std::string ShortRankAndSuitName(const Card& card);
  // A path's cards as the log writes them: "8C_9D".
  static std::string CardNames(const SequencePathHelperNEW& path);
  // The card the last choice would press, or null for a draw.
  Card* ChosenCard() const { return chosen; }
  // Whether the table is quiet enough for a move: no card turning or flying, no collection running.
  bool TableAtRest() const;

  // A path's step weight of a card, from the values kept on it.
  int CalculateCardWeight(Card& card);

  // The debug log of the last analysis, one line per path and one for the choice.
  std::vector<std::string> lastLog;
  // Off, the log keeps the choice but not every challenge sequence the pass weighed.
  bool logEnabled = true;
  // On, each analysis's lines also go to the game's log as it is made.
  bool writeToLog = false;
  // On, a blocked level is given up through the no-more-moves button; off, the bot leaves that press to
  // the player, as it does when it plays a level on screen with its power-ups allowed.
  bool autoplayUseNoMoreMoves = false;
  // The covered depths of the last analysis never settled: the table cannot be weighed.
  bool depthLooped = false;
  // Where the batch's search times go; none keeps no times.
  SearchTimes* times = nullptr;

 private:
  // A card as the search sees it: a cycling card met as a path's second card is seen with the rank it
  // will have after the first move, uncovered, at depth 0.
  struct Seen {
    Card* card = nullptr;
    CardBase::ERank rank = CardBase::ERank::None;
    bool copy = false;
  };

  // A move is made: the next one is weighed anew and waits for its own go.
  void Moved();
  // Presses a card, or taps a button, as a player's tap would arrive or by a direct call.
  void Press(Card& card, bool simulateMouse);
  void Press(Object& button, bool simulateMouse);
  // The tutorial's whitelist decides the move while a lesson runs; false when it leaves play free.
  bool TutorialStep(bool simulateMouse);

  int SearchOpenCardsSequence(const Seen& previous, std::vector<SequencePathHelperNEW>& paths,
                              const std::vector<Card*>& cardsInSequence, int pathWeight,
                              const std::vector<int>& stepsTotalWeight, const std::vector<std::string>& outMsgList,
                              int step);
  bool Matches(const Seen& candidate, const Seen& previous) const;
  bool IsUnder(const Card& c, const Card& x, int xDepth) const;
  int CardsInStackUnderCard(const Card& card, int depth, int cardsInStack);
  bool IsOnSpreadingLockPath(Card& card, bool initCall);
  int SearchForSpecialCardInStack(const Card& card, int depth, int pathWeight, std::vector<std::string>& outMsgList,
                                  bool initCall);

  // The index of the heaviest path, whatever its total; -1 with no path.
  static int HeaviestPath(const std::vector<SequencePathHelperNEW>& paths);
  // A larger total, or an equal one with the larger step weight at the first difference.
  static bool IsHeavier(int total, const std::vector<int>& stepWeights, const SequencePathHelperNEW& than);
  void Record(std::vector<SequencePathHelperNEW>& paths, const std::vector<Card*>& cards, int total,
              const std::vector<int>& stepWeights, const std::vector<std::string>& tags);
  void LogPaths(const std::vector<SequencePathHelperNEW>& paths);
  int KeptCardsUnder(Card& card);

  SolitaireController& level;
  std::unique_ptr<ChallengeSearch> challengePass;
  Card* chosen = nullptr;
  // The choice in `chosen` was weighed on the table as it is and waits to be played.
  bool pathAnalyzed = false;
  // Values kept for a card's lifetime, as the search first computed them.
  std::map<const Card*, int> cardsUnder;
  std::map<const Card*, bool> onSpreadingLockPath;
  std::map<const Card*, int> special;
  std::map<const Card*, std::vector<std::string>> specialTags;
  std::set<const Card*> cardsUsedInStackChecking, cardsUsedInSpecialCardSearch;
  std::vector<Card*> searchCandidates;
  std::size_t pathsFound = 0;
  bool keepHeaviestOnly = false;
};

}  // namespace ambrel
