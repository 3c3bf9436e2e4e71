/*
 * Turns card enum values into fixed text by using the value as an index into constant tables, and
 * derives a suit's color with a switch. Nothing but order ties the tables to the enums, so an
 * entry must sit at the position of its enumerator's number, and a new enumerator needs its text
 * at the same place.
 */
#include "state/card_base.h"

namespace ambrel {
namespace {

// N is deduced from the table, so the bound follows its length. A negative value turns into a huge
// size_t and fails the same test.
template <std::size_t N, class E>
std::string NameAt(const char* const (&names)[N], E value) {
  auto n = static_cast<std::size_t>(value);
  return n < N ? names[n] : "";
}

constexpr const char* kRanks[] = {"None",  "Ace",  "Two", "Three", "Four",  "Five", "Six",  "Seven",
                                  "Eight", "Nine", "Ten", "Jack",  "Queen", "King", "Joker"};
constexpr const char* kSuits[] = {"None", "Clubs", "Diamonds", "Hearts", "Spades", "Wildcard"};
constexpr const char* kPowerups[] = {"None", "Deck", "Collection"};
constexpr const char* kObstacles[] = {"None",           "FreezeLock", "SpreadingLock", "Rotten",       "CyclingLock",
                                      "CyclingReverse", "Spawner",    "Terminator",    "SpreadingKey", "SingleLocks",
                                      "MultiLocks",     "SingleKey",  "MultiKey"};
// Joined with the suit letters, so Ten of Hearts gives "10H". None and Joker are blank but keep
// their places.
constexpr const char* kShortRanks[] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", ""};
constexpr const char* kShortSuits[] = {"", "C", "D", "H", "S", ""};

}  // namespace

CardBase::EColor CardBase::ColorOf(ESuit suit) {
  switch (suit) {
    case ESuit::Diamonds:
    case ESuit::Hearts: return EColor::Red;
    case ESuit::Clubs:
    case ESuit::Spades: return EColor::Black;
    default: return EColor::None;
  }
}

std::string CardBase::RankNameFor(ERank rank) { return NameAt(kRanks, rank); }
std::string CardBase::SuitNameFor(ESuit suit) { return NameAt(kSuits, suit); }
std::string CardBase::PowerupNameFor(EPowerup type) { return NameAt(kPowerups, type); }
std::string CardBase::ObstacleNameFor(EObstacle type) { return NameAt(kObstacles, type); }
std::string CardBase::ShortRankAndSuitName(ERank rank, ESuit suit) {
  return NameAt(kShortRanks, rank) + NameAt(kShortSuits, suit);
}

}  // namespace ambrel
