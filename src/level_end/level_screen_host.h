// The table's host on the level screen: coins from the table go to the collectables panel, and a
// cleared table to the level end. The rest is the profile's, as for a table without a screen.
#pragma once

#include "engine/ref.h"
#include "table/profile_level_host.h"

namespace ambrel {

class CollectablesContainer;
class LevelEnd;

class LevelScreenHost : public ProfileLevelHost {
 public:
  LevelScreenHost(SolitaireInitOptions options, Ref<LevelEnd> end, Ref<CollectablesContainer> panel)
      : ProfileLevelHost(std::move(options)), end(end), panel(panel) {}

  void CoinsUp(int amount, glm::vec3 at, bool onlyInfo) override;
  void FlyCoins(int amount, glm::vec3 from) override;
  void StartFinalBonuses() override;
  // The level's trophy, pet and events are read as its play starts.
  void LevelStarted(LevelSummaryData& summary) override;
  bool IsWindowOpen() override;
  void ShowDeckRestoringTrophy(const std::string& trophyId) override;

 private:
  Ref<LevelEnd> end;
  Ref<CollectablesContainer> panel;
};

}  // namespace ambrel
