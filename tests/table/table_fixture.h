// A level on the table run headless: a layout written by the test, a host that records what the screen
// was asked to show, and taps that reach the table as a player's would.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/object.h"
#include "support/test_game.h"
#include "table/level_host.h"
#include "table/solitaire_controller.h"

namespace ambrel::test {

class FakeHost : public LevelHost {
 public:
  std::unique_ptr<Random> rng = MakeRandom(7);
  int buyIn = 500;
  int levelsCompleted = 0;
  int scatter = 0;
  int coins = 0;       // added to the level's coins
  int flownCoins = 0;  // flown into the panel
  int finalBonuses = 0;
  int shuffles = 0;
  std::string trophy;
  std::vector<TutorialBase::EStep> tutorialSteps;
  std::vector<std::string> sounds;

  Random& random() override { return *rng; }
  int BuyIn() override { return buyIn; }
  int LevelsCompleted() override { return levelsCompleted; }
  int CoinsToScatter(int, int) override { return scatter; }
  bool lessonsDone = true;
  bool IsTutorialCompleted(ETutorial) override { return lessonsDone; }
  bool RunTutorialStep(TutorialBase::EStep step) override {
    tutorialSteps.push_back(step);
    return false;
  }
  bool IsTutorialActive() override { return false; }
  TutorialBase::EStep CurrentTutorialStep() override { return TutorialBase::EStep::None; }
  void CoinsUp(int amount, glm::vec3, bool onlyInfo) override {
    if (!onlyInfo) coins += amount;
  }
  void FlyCoins(int amount, glm::vec3) override { flownCoins += amount; }
  void PlaySound(std::string_view name) override { sounds.emplace_back(name); }
  void StartFinalBonuses() override { ++finalBonuses; }
  int ShufflesHeld() override { return shuffles; }
  void LevelStarted(LevelSummaryData& summary) override { summary.levelId = "7"; }
  std::string DeckRestoringTrophy() override { return trophy; }
  int TrophyDeckRestoreCards(const std::string&) override { return 3; }
  void SpendShuffle() override { --shuffles; }
  std::string activeTrophy;
  std::vector<EBooster> spentBoosters;
  std::string ActiveTrophy() override { return activeTrophy; }
  void SpendBooster(EBooster booster) override { spentBoosters.push_back(booster); }
};

// A slot of a layout: x and y in world units, the face as text ("5H", "KS", "" for random).
inline LayoutCard Slot(float x, float y, std::string face = "", int angle = 0) {
  LayoutCard slot;
  slot.x = static_cast<int>(x * 100);
  slot.y = static_cast<int>(y * 100);
  slot.angle = angle;
  if (!face.empty()) {
    static const std::string kRanks = "A23456789TJQK", kSuits = "CDHS";
    slot.rank = static_cast<CardBase::ERank>(kRanks.find(face[0]) + 1);
    slot.suit = static_cast<CardBase::ESuit>(kSuits.find(face[1]) + 1);
  }
  return slot;
}

inline LayoutCard WithObstacle(LayoutCard slot, CardBase::EObstacle obstacle, int count = 0) {
  slot.obstacle = obstacle;
  slot.obstacleCount = count;
  return slot;
}

inline LayoutDeckCard DeckCard(const std::string& face) {
  auto slot = Slot(0, 0, face);
  return {slot.suit, slot.rank};
}

class TableTest : public GameTest {
 protected:
  FakeHost host;
  LayoutData layout;
  SolitaireController* level = nullptr;
  // Runs on the new level before its first frame: what a test hooks into it.
  std::function<void(SolitaireController&)> onMade;

  // Deals the layout and lets the intro run out, the first card drawn.
  void Play(bool skipIntro = true) {
    Object& root = CreateObject("solitaire_new");
    level = &root.Add<SolitaireController>();
    level->Setup(host, layout, "paris", !layout.challengeSequence.empty());
    if (onMade) onMade(*level);
    game.Step();
    if (!skipIntro) return;
    ASSERT_TRUE(game.Until([&] { return level->State() == ELevelState::Ready; }));
    Settle();
  }
  void Settle() { game.Wait(1.5f); }

  Card& TableCard(int index) { return *level->base.tableCards.Cards().at(static_cast<std::size_t>(index)); }
  Card* Waste() { return level->table.WasteTopCard(); }
  // A tap on the deck, after its cool-down.
  Card* Draw() {
    game.Wait(0.5f);
    Card* top = level->table.DeckTopCard();
    if (top) level->CardClicked(*top);
    Settle();
    return top;
  }
  void Tap(Card& card) {
    level->CardClicked(card);
    Settle();
  }
  bool Undo() {
    bool done = level->undo.UseUndo();
    Settle();
    return done;
  }
};

}  // namespace ambrel::test
