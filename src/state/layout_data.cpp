#include "state/layout_data.h"

#include <algorithm>

namespace ambrel {
namespace {
using O = CardBase::EObstacle;
using P = CardBase::EPowerup;

template <class T>
void AddOnce(std::vector<T>& list, T value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}
}  // namespace

bool LayoutData::AnyCard(O a, O b) const {
  return std::any_of(cards.begin(), cards.end(),
                     [&](const LayoutCard& c) { return c.obstacle == a || (b != O::None && c.obstacle == b); });
}

bool LayoutData::HasSupplyCardsPowerup() const {
  return std::any_of(cards.begin(), cards.end(), [](const LayoutCard& c) { return c.powerupType == P::Deck; });
}
bool LayoutData::HasAnyLocks() const { return AnyCard(O::SingleLocks, O::MultiLocks); }
bool LayoutData::HasSingleLocks() const { return AnyCard(O::SingleLocks); }
bool LayoutData::HasMultiLocks() const { return AnyCard(O::MultiLocks); }
bool LayoutData::HasFreezeLockHazard() const { return AnyCard(O::FreezeLock); }
bool LayoutData::HasCyclingCards() const { return AnyCard(O::CyclingLock, O::CyclingReverse); }
bool LayoutData::HasSpreadingLock() const { return AnyCard(O::SpreadingLock); }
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

std::optional<std::string> LayoutData::ObstacleName() const {
  if (HasSingleLocks()) return "single_locks";
  if (HasMultiLocks()) return "multi_locks";
  if (HasFreezeLockHazard()) return "freeze_locks";
  if (HasCyclingCards()) return "cycling_locks";
  if (HasSpreadingLock()) return "spreading_locks";
  return std::nullopt;
}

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
    if (c.powerupType == P::Deck) AddOnce<std::string>(names, "SupplyCards");
  }
  if (names.empty()) return "None";
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? " | " : "") + names[i];
  return out;
}

void LayoutsPlaylistData::CountOccuranceOfLayouts() {
  levelsOccuranceDic.clear();
  for (const auto& path : layouts) ++levelsOccuranceDic[path];
}

std::string LayoutsPlaylistData::ExportPlaylistToCVS() {
  CountOccuranceOfLayouts();
  std::string out = "levelsCompleted,layout,difficulty,special,occurance\n";
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    const std::string& path = layouts[i];
    std::string shown =
        path.rfind(LayoutData::kFolder, 0) == 0 ? "'" + path.substr(std::string(LayoutData::kFolder).size()) : path;
    const LayoutData* layout = i < layoutsData.size() ? layoutsData[i] : nullptr;
    out += std::to_string(i) + "," + shown + ",'" + std::to_string(layout ? layout->difficulty : 0) + "," +
           (layout ? layout->SpecialCardsNamesOnLevel() : "None") + ",'" + std::to_string(levelsOccuranceDic[path]) +
           "\n";
  }
  return out;
}

}  // namespace ambrel
