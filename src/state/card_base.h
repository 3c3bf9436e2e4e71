// The value types of a playing card that layouts, the table, challenges and the tools share, with their
// stored numbers and names. The table's Card derives from this, so they read as Card::ESuit and the like.
#pragma once

#include <string>

namespace ambrel {

struct CardBase {
  enum class ESuit { None = 0, Clubs, Diamonds, Hearts, Spades, Wildcard };
  enum class ERank { None = 0, Ace, Two, Three, Four, Five, Six, Seven, Eight, Nine, Ten, Jack, Queen, King, Joker };
  enum class EColor { None = 0, Red, Black };
  enum class EState { Table = 0, Deck, Holder, Shuffle, Away };
  enum class EObstacle {
    None = 0,
    FreezeLock,
    SpreadingLock,
    Rotten,
    CyclingLock,
    CyclingReverse,
    Spawner,
    Terminator,
    SpreadingKey,
    SingleLocks,
    MultiLocks,
    SingleKey,
    MultiKey
  };
  enum class EPowerup { None = 0, Deck, Collection };

  static EColor ColorOf(ESuit suit);
  // The value's name in its enum ("Ace", "Hearts", "Deck"); empty outside the enum.
  static std::string RankNameFor(ERank rank);
  static std::string SuitNameFor(ESuit suit);
  static std::string PowerupNameFor(EPowerup type);
  static std::string ObstacleNameFor(EObstacle type);
  static std::string ShortRankAndSuitName(ERank rank, ESuit suit);
  static bool IsStandaloneObstacleType(EObstacle type) {
    return type == EObstacle::SpreadingKey || type == EObstacle::SingleKey;
  }
};

}  // namespace ambrel
