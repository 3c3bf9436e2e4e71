// The seasonal trophies that pay at the end of a won level: "farmers_market" a fixed amount by the
// layout's difficulty, which its presentation credits; "casino" and "st_patricks" 1000 coins for every
// help used, and "new_year" three drawn amounts carried by balloons, which the commit credits and the
// presentations only show.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class LevelEnd;
class TableCoinStage;
class CollectablesContainer;

// The trophy's figure beside the table, as the effects on the table show and hide it.
class TrophyFigureView {
 public:
  virtual ~TrophyFigureView() = default;
  virtual Object* Figure() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

class LevelEndTrophies : public Component {
 public:
  static constexpr glm::vec3 kBalloonTargets[3] = {{-3.5f, 2.5f, 0}, {3, 3.5f, 0}, {0.7f, 0.6f, 0}};

  Ref<LevelEnd> levelEnd;
  Ref<TableCoinStage> coinStage;
  Ref<CollectablesContainer> collectables;
  // Set by the table's effects once they have found the figure; none leaves every presentation without
  // its look, and nothing else changes.
  TrophyFigureView* figure = nullptr;

  void Fields(FieldVisitor& f) override;

  // Fans, magnets and jokers chosen at the start, jokers played and deck restores used.
  int Helps() const;
  int CasinoCoinsToGive() const;
  int StPatricksCoinsToGive() const;
  int FarmersMarketCoins() const;
  // The three new_year amounts, drawn once a level.
  void DrawNewYearTrophyCoinsIfNeeded();
  const std::vector<int>& NewYearCoins() const { return newYearCoins; }
  // A fresh deal of the same level draws again.
  void ResetForNewDeal() { newYearCoins.clear(); }

  Routine ExecuteFarmersMarket();
  Routine ExecuteCasino();
  Routine ExecuteStPatricks();
  Routine ExecuteNewYear();

 private:
  Routine HelpsCoins(int coins, bool withParticles, float showWait);
  void FlyToSuitcase();
  void PopBalloon(Object& balloon);

  std::vector<int> newYearCoins;
  int popCount = 0;
};

}  // namespace ambrel
