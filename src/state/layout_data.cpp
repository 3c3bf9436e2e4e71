/*
 * Answers questions about a level's layout by scanning its cards, tallies and exports a playlist,
 * and turns a layout back into file text. The yes-or-no obstacle queries share one scan, AnyCard,
 * and ObstacleName is built on them; the playlist table takes its special-card column from the
 * layout. Writing is driven by Fields: FileWriter receives the layout's own fields, and the
 * FileValue overloads render each value, handing nested records to InlineWriter. Card queries keep
 * no cached result, so they follow any change to the cards at once.
 */
#include "state/layout_data.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <type_traits>

namespace ambrel {
namespace {
using O = CardBase::EObstacle;
using P = CardBase::EPowerup;

// Keeps the order of first appearance: FreezeLock, SingleLocks, FreezeLock leaves two entries with
// FreezeLock first.
template <class T>
void AddOnce(std::vector<T>& list, T value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}
}  // namespace

bool LayoutData::AnyCard(O a, O b) const {
  // The test of b against None matters because b defaults to None: without it, a one-obstacle
  // query would match any card that has no obstacle.
  return std::any_of(cards.begin(), cards.end(),
                     [&](const LayoutCard& c) { return c.obstacle == a || (b != O::None && c.obstacle == b); });
}

bool LayoutData::HasSupplyCardsPowerup() const {
  return std::any_of(cards.begin(), cards.end(), [](const LayoutCard& c) { return c.powerupType == P::Deck; });
}
bool LayoutData::DeckCardsValid() const {
  using S = CardBase::ESuit;
  using R = CardBase::ERank;
  // An empty deck passes. The range test relies on the suits from Clubs to Spades and the ranks
  // from Ace to King being numbered without gaps.
  return std::all_of(deckCards.begin(), deckCards.end(), [](const LayoutDeckCard& c) {
    return c.suit >= S::Clubs && c.suit <= S::Spades && c.rank >= R::Ace && c.rank <= R::King;
  });
}

bool LayoutData::HasAnyLocks() const { return AnyCard(O::SingleLocks, O::MultiLocks); }
bool LayoutData::HasSingleLocks() const { return AnyCard(O::SingleLocks); }
bool LayoutData::HasMultiLocks() const { return AnyCard(O::MultiLocks); }
bool LayoutData::HasFreezeLockHazard() const { return AnyCard(O::FreezeLock); }
bool LayoutData::HasCyclingCards() const { return AnyCard(O::CyclingLock, O::CyclingReverse); }
bool LayoutData::HasSpreadingLock() const { return AnyCard(O::SpreadingLock); }
// Only obstacles count here; a level whose sole special cards are power-ups has no hazards.
bool LayoutData::HasHazards() const {
  return HasAnyLocks() || HasFreezeLockHazard() || HasCyclingCards() || HasSpreadingLock();
}

std::vector<CardBase::EObstacle> LayoutData::ObstaclesAtLevel() const {
  std::vector<O> out;
  for (const auto& c : cards)
    if (c.obstacle != O::None) AddOnce(out, c.obstacle);
  return out;
}

std::vector<CardBase::EPowerup> LayoutData::PowerUpsAtLevel() const {
  std::vector<P> out;
  for (const auto& c : cards)
    if (c.powerupType != P::None) AddOnce(out, c.powerupType);
  return out;
}

// Reports one obstacle even when the level mixes several, and the order of the tests decides
// which: multi locks together with freeze locks give "multi_locks".
std::optional<std::string> LayoutData::ObstacleName() const {
  if (HasSingleLocks()) return "single_locks";
  if (HasMultiLocks()) return "multi_locks";
  if (HasFreezeLockHazard()) return "freeze_locks";
  if (HasCyclingCards()) return "cycling_locks";
  if (HasSpreadingLock()) return "spreading_locks";
  return std::nullopt;
}

// The reference points into the vector, so a later call that adds an entry can reallocate it and
// leave the earlier reference dangling.
ChallengeAnalyzerData& LayoutData::FindOrCreateChallengesData(const std::string& sequence) {
  for (auto& d : challengesAnalyzerData)
    if (d.challengeSequence == sequence) return d;
  return challengesAnalyzerData.emplace_back(sequence);
}

std::string LayoutData::SpecialCardsNamesOnLevel() const {
  std::vector<std::string> names;
  for (const auto& c : cards) {
    switch (c.obstacle) {
      case O::FreezeLock: AddOnce<std::string>(names, "FreezeLocks"); break;
      case O::SpreadingLock: AddOnce<std::string>(names, "SpreadingLocks"); break;
      case O::CyclingLock:
      case O::CyclingReverse: AddOnce<std::string>(names, "CyclingLocks"); break;
      case O::SingleLocks: AddOnce<std::string>(names, "SingleLocks"); break;
      case O::MultiLocks: AddOnce<std::string>(names, "MultiLocks"); break;
      default: break;
    }
    // Tested apart from the switch, so one card can contribute both its obstacle and its power-up.
    if (c.powerupType == P::Deck) AddOnce<std::string>(names, "SupplyCards");
  }
  if (names.empty()) return "None";
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? " | " : "") + names[i];
  return out;
}

void LayoutsPlaylistData::CountOccuranceOfLayouts() {
  // Starting from empty keeps a second count or export from adding to the first.
  levelsOccuranceDic.clear();
  for (const auto& path : layouts) ++levelsOccuranceDic[path];
}

std::string LayoutsPlaylistData::ExportPlaylistToCVS() {
  CountOccuranceOfLayouts();
  std::string out = "levelsCompleted,layout,difficulty,special,occurance\n";
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    const std::string& path = layouts[i];
    // A path in the shipped folder is shown as an apostrophe and the bare name,
    // "layouts/regular/a" becoming "'a"; other paths stay whole.
    std::string shown =
        path.rfind(LayoutData::kFolder, 0) == 0 ? "'" + path.substr(std::string(LayoutData::kFolder).size()) : path;
    // An entry with no resolved layout still gets its row, with difficulty 0 and "None", so row
    // numbers keep matching playlist positions.
    const LayoutData* layout = i < layoutsData.size() ? layoutsData[i] : nullptr;
    out += std::to_string(i) + "," + shown + ",'" + std::to_string(layout ? layout->difficulty : 0) + "," +
           (layout ? layout->SpecialCardsNamesOnLevel() : "None") + ",'" + std::to_string(levelsOccuranceDic[path]) +
           "\n";
  }
  return out;
}

namespace {

// One value as the authoring tool prints it: floats rounded to four places in their shortest form with
// a point, text in ASCII with escapes.
std::string FileValue(const std::string& v) { return nlohmann::json(v).dump(-1, ' ', true); }
std::string FileValue(bool v) { return v ? "true" : "false"; }
std::string FileValue(int v) { return std::to_string(v); }
// Widening to double before rounding removes the float's noise: 0.1f becomes 1000 after scaling
// and rounding, then prints as 0.1. A whole value such as 2 gets ".0" so that it still reads as a
// float; the letters searched for leave exponents, inf and nan as they are.
std::string FileValue(float v) {
  std::string text = fmt::format("{}", std::round(static_cast<double>(v) * 10000) / 10000);
  if (text.find_first_of(".en") == std::string::npos) text += ".0";
  return text;
}
template <class E>
  requires std::is_enum_v<E>
std::string FileValue(E v) {
  return std::to_string(static_cast<int>(v));
}

// A record on one line: {"x": -300, "y": 310, ...}.
struct InlineWriter {
  std::string text;
  template <class T>
  void operator()(const char* name, T& value) {
    text += (text.empty() ? "{\"" : ", \"") + std::string(name) + "\": " + FileValue(value);
  }
};

// The constraint limits this overload to types with Fields. Without it, R& would bind a mutable
// string more closely than the const string overload does.
template <class R>
std::string FileValue(R& record)
  requires requires(InlineWriter& w) { record.Fields(w); }
{
  InlineWriter w;
  record.Fields(w);
  return w.text + "}";
}

// A list of records, one a line, or [] when empty.
template <class R>
std::string FileValue(std::vector<R>& list) {
  if (list.empty()) return "[]";
  std::string text = "[";
  for (std::size_t i = 0; i < list.size(); ++i) text += (i ? ",\n    " : "\n    ") + FileValue(list[i]);
  return text + "\n  ]";
}

// Must stay below the FileValue overloads: a call on a built-in type inside a template finds only
// those declared before it.
struct FileWriter {
  std::string text;
  template <class T>
  void operator()(const char* name, T& value) {
    text += (text.empty() ? "{\n  \"" : ",\n  \"") + std::string(name) + "\": " + FileValue(value);
  }
};

}  // namespace

std::string LayoutFileText(const LayoutData& layout) {
  // Fields takes mutable references and is not const, hence the copy. The layout's name and path
  // are not among its fields, so they never reach the text.
  LayoutData copy = layout;
  FileWriter w;
  copy.Fields(w);
  return w.text + "\n}\n";
}

}  // namespace ambrel
