// A level screen run headless: the table dealt from a layout written by the test, its collectables
// panel, the level end and the quick buys.
#pragma once

#include "app/counters.h"
#include "level_end/level_end.h"
#include "level_end/level_end_sequence.h"
#include "level_end/quick_buys.h"
#include "rewards/coin_counter.h"
#include "rewards/collectables_container.h"
#include "rewards/rewards_fixture.h"
#include "table/table_fixture.h"

namespace ambrel::test {

// The screen around the table: coins go to the panel, a cleared table to the level end.
class ScreenHost : public FakeHost {
 public:
  LevelEnd* end = nullptr;
  CollectablesContainer* panel = nullptr;
  void CoinsUp(int amount, glm::vec3 at, bool onlyInfo) override { panel->GenerateFlyingCoinUp(at, amount, onlyInfo); }
  void StartFinalBonuses() override {
    FakeHost::StartFinalBonuses();
    end->StartFinalBonuses();
  }
  // As the game's screen does: the level reads the player's trophy, pet and events as it starts.
  void LevelStarted(LevelSummaryData& summary) override {
    FakeHost::LevelStarted(summary);
    if (end) end->ReadLevelEvents();
  }
};

class LevelScreenTest : public RewardsTest {
 protected:
  void SetUp() override {
    RewardsTest::SetUp();
    Object& screen = CreateObject("solitaire_new");
    Object& panelObject = CreateObject("collectables", &screen);
    CreateObject("panel", &panelObject);
    Object& entry = CreateObject("collectable_prefab", &panelObject);
    entry.SetActive(false);
    CreateObject("icon", &entry);
    Number("quantity", &entry);
    Object& up = Picture("flying_coin");
    Picture("coin", &up).SetActive(true);
    CreateObject("value", &up).Add<TextRenderer>();
    host.panel = &panelObject.Add<CollectablesContainer>();
    host.panel->flyingCoinPrefab = up;
    const Collectable coins[] = {{ECollectable::Coins, "", ""}};
    host.panel->SetupContainer(coins);
    level = &screen.Add<SolitaireController>();
    host.end = end = &screen.Add<LevelEnd>();
    end->level = level;
    end->collectables = host.panel;
    end->levelEndSequence = [this] { ++sequences; };
    quick = &screen.Add<QuickBuys>();
    quick->level = level;
    quick->showCoinsShop = [this] { ++shopsOpened; };
  }
  void Play() {
    level->Setup(host, layout, "paris", false);
    ASSERT_TRUE(game.Until([&] { return level->State() == ELevelState::Ready; }));
    game.Wait(1.5f);
  }
  void Tap(Card& card) {
    level->CardClicked(card);
    game.Wait(1.5f);
  }
  // One table card, matched by the card drawn at the start (the last of the list); five plain cards left in the deck.
  void OneMatchFromAWin() {
    layout.cards = {Slot(0, 0, "9H")};
    layout.deckCards = {DeckCard("2D"), DeckCard("3D"), DeckCard("4D"), DeckCard("5D"), DeckCard("6D"), DeckCard("8C")};
    layout.cardsInDeck = 6;
    Play();
  }
  // One king on the table and a two of clubs open: no match, the level can only be given up.
  void NoMatchOnTheTable() {
    layout.cards = {Slot(0, 0, "KH")};
    layout.deckCards = {DeckCard("2C")};
    layout.cardsInDeck = 1;
    Play();
  }

  ScreenHost host;
  LayoutData layout;
  SolitaireController* level = nullptr;
  LevelEnd* end = nullptr;
  QuickBuys* quick = nullptr;
  int sequences = 0;
  int shopsOpened = 0;
};

// The same with the ending that follows the commit: the coin counter, the stars and the congratulations.
class LevelEndScreenTest : public LevelScreenTest {
 protected:
  void SetUp() override {
    LevelScreenTest::SetUp();
    game.engine().SetContentRoot(AMBREL_CONTENT_DIR);
    Object& screen = level->object();
    Object& counterObject = CreateObject("coins_counter", &screen);
    counterObject.transform().SetWorldPosition({-6, 4.6, 0});
    Number("counter", &counterObject);
    CreateObject("coin_value", &counterObject).Add<TextRenderer>();
    CreateObject("icon", &counterObject);
    counter = &counterObject.Add<CoinCounter>();
    counter->coinPrefab = Picture("coin");
    counter->targetPosition = counterObject.At("icon");
    Object& stars = CreateObject("$top_stars_panel", &screen);
    CreateObject("icon", &stars);
    sequence = &screen.Add<LevelEndSequence>();
    sequence->level = level;
    sequence->levelEnd = end;
    sequence->collectables = host.panel;
    sequence->coinCounter = counter;
    sequence->congratulations = Instantiate("level/congratulations", &screen);
    sequence->starsCounter = Number("counter", &stars).Need<RollingCounter>();
    end->levelEndSequence = [this] { sequence->StartRoutine(sequence->Run()); };
    HandOver::Instance().hooks.tryChangeScene = [this](const std::vector<std::string>& scenes) {
      requested = scenes;
      return true;
    };
  }
  int Shown() const { return static_cast<int>(counter->Number().DisplayedValue()); }

  CoinCounter* counter = nullptr;
  LevelEndSequence* sequence = nullptr;
  std::vector<std::string> requested;
};

}  // namespace ambrel::test
