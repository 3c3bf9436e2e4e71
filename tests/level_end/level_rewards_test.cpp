// What the season's trophy, the fed pet and the events add to the end of a won or lost level.
#include <algorithm>

#include "level_end/collection_tokens.h"
#include "level_end/level_end_trophies.h"
#include "level_end/level_fixture.h"
#include "level_end/level_pets.h"
#include "level_end/small_event_claim.h"
#include "level_end/table_coin_stage.h"
#include "state/game.h"
#include "state/game_data.h"

namespace ambrel::test {
namespace {

// The trophy's figure as the table's effects show it: here only switched on and off.
class FigureOnTheTable : public TrophyFigureView {
 public:
  // Get may return null, so Show and Hide check the figure before they switch it.
  Ref<Object> figure;
  // Counts calls of Show, so a test can tell that the figure was presented even after it has been
  // hidden again.
  int shown = 0;
  Object* Figure() override { return figure.Get(); }
  void Show() override {
    ++shown;
    if (Object* f = figure.Get()) f->SetActive(true);
  }
  void Hide() override {
    if (Object* f = figure.Get()) f->SetActive(false);
  }
};

// Adds the trophy, pet, collection token and small event parts to the level end and its ending. A
// test sets up its trophy, pet or event before the deal, because the level end reads them as the
// level starts.
class LevelRewardsTest : public LevelEndScreenTest {
 protected:
  void SetUp() override {
    LevelEndScreenTest::SetUp();
    // The event's file has to exist before LoadOtherResources runs, so that StartEvent("spring")
    // finds it in the tests below.
    WriteContent("data/events/spring.json", R"({"StartDate": "2026-03-01", "EndDate": "2026-03-31", "PiecesCount": 9,
      "RewardCoins": 10000, "eventRewards": [{"RewardType": 1, "TokensRequired": 30}, {"RewardType": 2, "TokensRequired": 50}]})");
    GameData::LoadOtherResources();
    Object& screen = level->object();
    stage = &screen.Add<TableCoinStage>();
    stage->coinTemplate = Picture("coin_at_stage");
    pets = &screen.Add<LevelPets>();
    pets->levelEnd = end;
    pets->sequence = sequence;
    pets->coinStage = stage;
    trophies = &screen.Add<LevelEndTrophies>();
    trophies->levelEnd = end;
    trophies->coinStage = stage;
    trophies->collectables = host.panel;
    trophies->figure = &figureView;
    tokens = &screen.Add<CollectionTokens>();
    tokens->levelEnd = end;
    pets->tokens = tokens;
    claim = &screen.Add<SmallEventClaim>();
    claim->levelEnd = end;
    // With these links the level end reaches the parts that add their rewards at the commit and in
    // the presentation that follows.
    end->sequence = sequence;
    end->pets = pets;
    end->trophies = trophies;
    end->collectionTokens = tokens;
    Object& figure = CreateObject("trophy", &screen);
    figure.SetActive(false);
    Object& label = Number("rolling_counter_prefab", &figure);
    label.SetActive(false);
    figureView.figure = figure;
    // The suitcase's counter rolls as the stage's coins land.
    Object& item = sequence->congratulations->At("collectables_prefab");
    // Added only where the prefab lacks one, so that the label never carries two counters.
    if (!item.At("quantity").Get<RollingCounter>()) item.At("quantity").Add<RollingCounter>();
  }
  // The pending sum is static and outlives the fixture; left over, it would be added to the next
  // test's flights.
  void TearDown() override {
    TableCoinStage::ResetPendingCoinsForFlyingCoins();
    LevelEndScreenTest::TearDown();
  }
  // Plays the last table card and waits until the level has ended. The limit is generous because
  // the reward stages run before the end.
  void Win() {
    Tap(*level->base.tableCards.Cards().front());
    ASSERT_TRUE(game.Until([&] { return end->Ended(); }, 20));
  }
  // A failed ASSERT leaves only this helper, not the test that called it, so the checks after the
  // call still run.
  void ClaimAndGoHome() {
    ASSERT_TRUE(game.Until([&] { return sequence->congratulations->At("button_claim").ActiveSelf(); }, 30));
    sequence->CollectRewardsButtonClicked();
    ASSERT_TRUE(game.Until([&] { return !requested.empty(); }, 30));
  }
  // The pet is added, selected and then fed, in that order. Call it before the deal: the level
  // reads the pet as it starts.
  void FeedPet(EPet pet) {
    Profile().Pets().AddPet(pet);
    Profile().Pets().SelectPet(Pet::ToName(pet));
    Profile().Pets().FeedPet(Pet::ToName(pet), false);
  }
  // Counts the resource events heard with this place and tag, which lets a test prove that a
  // reward was credited exactly once.
  int Resources(const std::string& place, const std::string& tag) const {
    return static_cast<int>(std::count_if(sink.events.begin(), sink.events.end(), [&](const HeardEvent& e) {
      return e.kind == "resource" && e.place == place && e.extra == tag;
    }));
  }

  FigureOnTheTable figureView;
  TableCoinStage* stage = nullptr;
  LevelPets* pets = nullptr;
  LevelEndTrophies* trophies = nullptr;
  CollectionTokens* tokens = nullptr;
  SmallEventClaim* claim = nullptr;
};

// Ten coins of value make one sprite, up to fifty sprites. The sprites share the amount equally
// and the first also takes the remainder: 1234 gives 24 to each of fifty, and the first holds 1234
// - 49 * 24 = 58.
TEST_F(LevelRewardsTest, TheStageSplitsAnAmountIntoAtMostFiftyCoinsThatAddUpToIt) {
  OneMatchFromAWin();
  struct Case {
    int amount, coins, first, other;
  };
  for (Case c : {Case{9, 0, 0, 0}, {300, 30, 10, 10}, {509, 50, 19, 10}, {510, 50, 20, 10}, {1234, 50, 58, 24}}) {
    // The amount is announced as pending before it is staged; without this the flight below would
    // move nothing.
    TableCoinStage::AddPendingCoinsForFlyingCoins(c.amount);
    stage->GenerateCoins(c.amount, glm::vec3(0), 1.5f, 1.5f, 0, false);
    const auto& coins = stage->Stage();
    ASSERT_EQ(static_cast<int>(coins.size()), c.coins) << c.amount;
    // Nothing was staged for the nine, so there is no front coin to read and no flight to start.
    // Its pending nine stays for the check after the loop.
    if (c.coins == 0) continue;
    EXPECT_EQ(coins.front().value, c.first) << c.amount;
    EXPECT_EQ(coins.back().value, c.other) << c.amount;
    Object& target = CreateObject("icon");
    Object& counterObject = Number("counter", nullptr);
    // The counter starts from the number in its text, so staging 300 must aim it at 420.
    counterObject.Need<TextRenderer>().SetText("120");
    stage->FlyToRollingCounter(counterObject.Need<RollingCounter>(), target);
    EXPECT_FLOAT_EQ(counterObject.Need<RollingCounter>().TargetValue(), static_cast<float>(120 + c.amount));
  }
  EXPECT_EQ(TableCoinStage::PendingCoinsForFlyingCoins(), 9) << "nine coins make no sprite and never fly";
}

// Coins are staged here without a pending sum. The flight then has nothing to deliver: all thirty
// sprites stay and the counter keeps its 120.
TEST_F(LevelRewardsTest, NothingToldOfLeavesTheStagedCoinsFloatingAndTheCounterAsItIs) {
  OneMatchFromAWin();
  stage->GenerateCoins(300, glm::vec3(0), 1.5f, 1.5f, 0.1f, false);
  Object& target = CreateObject("icon");
  Object& counterObject = Number("counter", nullptr);
  counterObject.Need<TextRenderer>().SetText("120");
  stage->FlyToRollingCounter(counterObject.Need<RollingCounter>(), target);
  game.Wait(1);
  EXPECT_EQ(stage->Stage().size(), 30u);
  EXPECT_EQ(TextOf(counterObject), "120");
}

// On a stepped clock: with an interval the coins pop up in turn, without one each after its own delay
// of 0.1 to 1 s; the counter rolls from what it shows by the staged sum in 0.75 s.
TEST_F(LevelRewardsTest, StagedCoinsPopInTurnOrAtTheirOwnMomentAndTheCounterRollsInThreeQuarters) {
  OneMatchFromAWin();
  for (float interval : {0.1f, 0.0f}) {
    SCOPED_TRACE(interval);
    TableCoinStage::AddPendingCoinsForFlyingCoins(120);
    stage->GenerateCoins(120, glm::vec3(0), 1.5f, 1.5f, interval, false);
    // Holds the sprites themselves, so that each can be watched frame by frame; a reference is
    // tested before its scale is read.
    std::vector<Ref<Object>> coins;
    for (const auto& c : stage->Stage()) coins.push_back(c.go);
    ASSERT_EQ(coins.size(), 12u);
    // The value -1 stands for a coin not yet seen. One that never pops keeps it and fails either
    // check below.
    std::vector<double> popped(coins.size(), -1);
    // At sixty frames a second this is 1.25 s, enough for the last of twelve coins in turn, due
    // after 1.1 s, and for the longest random delay of 1 s.
    for (int frame = 1; frame <= 75; ++frame) {
      game.Step();
      for (std::size_t i = 0; i < coins.size(); ++i)
        if (popped[i] < 0 && coins[i] && coins[i]->transform().LocalScale().x > 0) popped[i] = frame / 60.0;
    }
    // In turn, coin i is due i tenths of a second after the start, plus one frame to be seen: coin
    // 3 at about 0.317 s, give or take a frame and a half.
    for (std::size_t i = 0; i < coins.size(); ++i) {
      if (interval > 0)
        EXPECT_NEAR(popped[i], 0.1 * static_cast<double>(i) + 1.0 / 60, 1.5 / 60) << i;
      else
        EXPECT_TRUE(popped[i] >= 0.1 && popped[i] <= 1.0 + 2.5 / 60) << i << ": " << popped[i];
    }
    // Without an interval the moments are random, so only their range and some spread between
    // first and last can be checked.
    if (interval == 0) {
      auto [first, last] = std::minmax_element(popped.begin(), popped.end());
      EXPECT_GT(*last - *first, 0.05) << "each coin has a moment of its own";
    }
    Object& target = CreateObject("icon");
    Object& counterObject = Number("counter", nullptr);
    counterObject.Need<TextRenderer>().SetText("120");
    stage->FlyToRollingCounter(counterObject.Need<RollingCounter>(), target);
    // Half of the 0.75 s roll. An even roll from 120 to 240 would show 180 here, and the bounds
    // leave 30 on either side.
    game.Wait(0.375f);
    int midway = std::stoi(TextOf(counterObject));
    EXPECT_GT(midway, 150);
    EXPECT_LT(midway, 210);
    // Brings the total to 0.775 s, just past the end of the roll.
    game.Wait(0.4f);
    EXPECT_EQ(TextOf(counterObject), "240");
    EXPECT_EQ(TableCoinStage::PendingCoinsForFlyingCoins(), 0);
    // Lets the flight die down before the next round stages its own coins.
    game.Wait(1);
  }
}

// Casino and St Patrick's pay 1000 for each help; the commit credits them, St Patrick's even when 0.
class HelpTrophiesTest : public LevelRewardsTest,
                         public ::testing::WithParamInterface<std::tuple<const char*, bool>> {};

// One fan, two jokers and one deck restore make four helps, hence 4000. The panel's own coins are
// credited by the same commit and have to be counted in.
TEST_P(HelpTrophiesTest, PayAThousandAHelpAtTheCommit) {
  auto [trophy, helped] = GetParam();
  Profile().ActivateEventTrophy(trophy, 7);
  OneMatchFromAWin();
  if (helped) {
    // Written after the deal and before the winning tap, so the commit finds the helps in the
    // summary.
    level->summary.boosterFanUsed = 1;
    level->summary.jokersUsed = 2;
    level->summary.deckRestoresUsed = 1;
  }
  int before = Global().Coins();
  Win();
  int coins = helped ? 4000 : 0;
  EXPECT_EQ(Global().Coins() - before, host.panel->GetQuantity(ECollectable::Coins) + coins);
  bool reported = helped || std::string(trophy) == "st_patricks";
  EXPECT_EQ(Resources("trophy", trophy), reported ? 1 : 0);
}

// Two trophies, each with and without help: four runs.
INSTANTIATE_TEST_SUITE_P(LevelRewards, HelpTrophiesTest,
                         ::testing::Combine(::testing::Values("casino", "st_patricks"), ::testing::Bool()));

// The amounts are random, so the test checks their bounds and tens, then that the saved coins grew
// by exactly their sum.
TEST_F(LevelRewardsTest, NewYearDrawsThreeTensOfFiveToFifteenPercentOnceAndTheCommitCreditsTheirSum) {
  Profile().ActivateEventTrophy("new_year", 7);
  OneMatchFromAWin();
  int before = Global().Coins();
  Win();
  const auto& drawn = trophies->NewYearCoins();
  ASSERT_EQ(drawn.size(), 3u);
  int sum = 0, buyIn = GameData::CurrentBuyInAmount();
  for (int c : drawn) {
    EXPECT_EQ(c % 10, 0);
    // Rounding to tens can move an amount by up to 5 past its bound. With a buy-in of 1250, for
    // example, five percent is 62 and its nearest ten is 60.
    EXPECT_GE(c, buyIn * 5 / 100 - 5);
    EXPECT_LE(c, buyIn * 15 / 100 + 5);
    sum += c;
  }
  trophies->DrawNewYearTrophyCoinsIfNeeded();
  EXPECT_EQ(trophies->NewYearCoins(), drawn) << "drawn once a level";
  EXPECT_EQ(Global().Coins() - before, host.panel->GetQuantity(ECollectable::Coins) + sum);
}

// The farmers' coins are credited by their own presentation; the counter ends on the saved coins.
TEST_F(LevelRewardsTest, FarmersMarketPaysByDifficultyOnceAndTheCounterEndsOnTheSavedCoins) {
  for (auto [difficulty, coins] : {std::pair{4, 100}, {5, 300}}) {
    EXPECT_EQ(GameData::GetTrophyBonusValue("farmers_market", difficulty), coins);
  }
  Profile().ActivateEventTrophy("farmers_market", 7);
  // The difficulty has to be in the layout before the deal; 5 is the one worth 300 in the check
  // above.
  layout.difficulty = 5;
  Global().SetCoins(1000);
  OneMatchFromAWin();
  // One frame lets the counter take up the 1000 before the win changes the profile.
  game.Step();
  Win();
  int panel = host.panel->GetQuantity(ECollectable::Coins);
  // Compared with the sum after ClaimAndGoHome, this shows that the 300 come from the presentation
  // and not from the commit.
  EXPECT_EQ(Global().Coins(), 1000 + panel) << "not yet: the presentation credits them";
  ClaimAndGoHome();
  EXPECT_EQ(Global().Coins(), 1000 + panel + 300);
  EXPECT_EQ(Resources("trophy", "farmers_market"), 1);
  EXPECT_EQ(Shown(), Global().Coins());
  EXPECT_GE(figureView.shown, 1);
}

// The dog's reward is drawn at random, so the test checks what holds for any draw: one reward, one
// report under the level's id and a modifier that names it.
TEST_F(LevelRewardsTest, AFedDogBringsItsRewardToAWonLevelAndItsCoinsReachTheCounter) {
  FeedPet(EPet::Dog);
  Global().SetCoins(1000);
  OneMatchFromAWin();
  game.Step();
  Win();
  ASSERT_EQ(pets->petRewardResources.size(), 1u);
  const Resource reward = pets->petRewardResources.front();
  EXPECT_EQ(Resources("pet_dog", level->summary.levelId), 1);
  const auto& mods = level->summary.modifiers;
  EXPECT_TRUE(std::any_of(mods.begin(), mods.end(), [](const std::string& m) { return m.starts_with("pet_dog_"); }));
  ClaimAndGoHome();
  int panel = host.panel->GetQuantity(ECollectable::Coins);
  // The exact sum can be checked only when the draw gave coins; a booster or a ticket leaves the
  // coins alone.
  if (reward.Type() == EResource::Coins) EXPECT_EQ(Global().Coins(), 1000 + panel + reward.Quantity());
  EXPECT_EQ(Shown(), Global().Coins());
}

// Of 200 draws, more than 120 and fewer than 180 must be coins, a band wide enough for chance yet
// narrow enough to notice a changed share.
TEST_F(LevelRewardsTest, TheDogsDrawsGiveCoinsMostlyAndNameWhatTheyGive) {
  FeedPet(EPet::Dog);
  OneMatchFromAWin();
  int coins = 0;
  for (int i = 0; i < 200; ++i) coins += pets->DrawDogReward().Type() == EResource::Coins;
  EXPECT_GT(coins, 120);
  EXPECT_LT(coins, 180);
  for (int i = 0; i < 30; ++i) {
    Resource item = pets->DrawDogBoosterOrTicketReward();
    EXPECT_EQ(item.Quantity(), 1);
    EXPECT_TRUE(item.IsBooster() || item.IsPowerup() || item.Type() == EResource::LevelTicket);
  }
  // The undo between the coins must not count: 150 + 20 = 170, not 171.
  const Resource mixed[] = {Resource(EResource::Coins, 150), Resource(EResource::Undo, 1),
                            Resource(EResource::Coins, 20)};
  EXPECT_EQ(LevelPets::SumCoinsFromResources(mixed), 170);
  EXPECT_EQ(LevelPets::SumCoinsFromResources({}), 0);
}

// A lost level has no claim, so the dog's reward travels with the consolation prize. It must be
// neither drawn again nor credited a second time there.
TEST_F(LevelRewardsTest, ALostLevelWithAFedDogCreditsItsRewardOnlyWithTheConsolation) {
  FeedPet(EPet::Dog);
  NoMatchOnTheTable();
  level->table.consolationPrize = 130;
  end->FinishLevel();
  ASSERT_TRUE(game.Until([&] { return !requested.empty(); }, 20));
  EXPECT_EQ(pets->petRewardResources.size(), 1u) << "drawn once, at the commit";
  EXPECT_EQ(Resources("pet_dog", level->summary.levelId), 1) << "credited once, with the consolation";
  EXPECT_EQ(Shown(), Global().Coins());
}

// The eight is drawn as the open card, which leaves five in the deck. Four plain ones give a token
// each and the magnet two: 4 + 2 = 6.
TEST_F(LevelRewardsTest, AWinInACollectionEventTurnsEachDeckCardIntoATokenAndSpecialCardsIntoTwo) {
  Game::StartEvent("spring");
  ASSERT_TRUE(Game::IsEventActive());
  Object& window = Instantiate("level/event_window", &level->object());
  tokens->collectionInfoWindow = window;
  Object& token = Picture("flying_token");
  token.SetActive(false);
  tokens->flyingItemWithTrailPrefab = token;
  layout.cards = {Slot(0, 0, "9H")};
  layout.deckCards = {DeckCard("2D"), DeckCard("3D"), DeckCard("4D"), DeckCard("5D"), DeckCard("6D"), DeckCard("8C")};
  layout.cardsInDeck = 6;
  Play();
  // Only possible after Play, when the deck holds real cards, and needed before the winning tap,
  // which starts the count.
  level->table.deck.Cards().front()->MakeItLookLikeMagnet();
  Tap(*level->base.tableCards.Cards().front());
  // Looks at the profile while the bonuses are still running, to show that the tokens are saved
  // before their flights finish.
  ASSERT_TRUE(game.Until([&] { return level->State() == ELevelState::FinalBonuses; }, 5));
  game.Wait(1);
  EXPECT_EQ(Profile().CollectionEvent()->Tokens(), 6) << "five deck cards, the magnet twice, at once";
  EXPECT_EQ(level->summary.eventTokens, 6);
  ASSERT_TRUE(game.Until([&] { return end->Ended(); }, 30));
  EXPECT_EQ(TextOf(window.At("counter")), "+6");
  // Still six: the landing tokens move the window's counter but must not add to the profile again.
  EXPECT_EQ(Profile().CollectionEvent()->Tokens(), 6);
  // Each landing token pulses the window from its size, however close the next one follows.
  EXPECT_FLOAT_EQ(window.transform().LocalScale().x, 1);
}

// The small event's tokens are written at the claim; without a token in the panel the dolphin's five
// are written all the same.
TEST_F(LevelRewardsTest, TheClaimWritesTheSmallEventsTokensAndTheDolphinsEvenWithoutAPanelToken) {
  // The event ends a day from now, so it is still active when the level starts and when the claim
  // is made.
  Profile().CreateSmallEvent("olivia_eat_cake", Now() + 86400);
  Profile().SmallEvent()->SetTokens(30);
  FeedPet(EPet::Dolphin);
  OneMatchFromAWin();
  // The dolphin serves one event. The small event is the one this test has started, so the draw
  // has to fall on it, and the five tokens below depend on that.
  ASSERT_TRUE(end->events.isSmallEventDrawnByDolphin);
  Win();
  EXPECT_EQ(level->summary.smallEventTokens, 5);
  // The summary already holds the five, while the saved count moves from 30 to 35 only with the
  // claim.
  EXPECT_EQ(Profile().SmallEvent()->Tokens(), 30) << "nothing before the claim";
  ClaimAndGoHome();
  EXPECT_EQ(Profile().SmallEvent()->Tokens(), 35);
}

// Only a story level takes part in the events: a challenge level reports none, and a fed dolphin
// serves none there, whatever its draw.
TEST_F(LevelRewardsTest, OutsideTheStoryNoEventTakesPartAndTheDolphinServesNone) {
  Game::StartEvent("spring");
  Profile().CreateSmallEvent("olivia_eat_cake", Now() + 86400);
  FeedPet(EPet::Dolphin);
  ASSERT_TRUE(Game::IsEventActive() && Game::IsSmallEventActive());
  // The choice is random, so it is repeated to meet both outcomes.
  for (int draw = 0; draw < 20; ++draw) {
    LevelEventFlags story = LevelEventFlags::AtLevelStart(true);
    EXPECT_TRUE(story.isSmallEventEnabled && story.isCollectionEventEnabled);
    // Exactly one of the two is drawn: the flags must differ.
    EXPECT_NE(story.isSmallEventDrawnByDolphin, story.isCollectionEventDrawnByDolphin);
    LevelEventFlags challenge = LevelEventFlags::AtLevelStart(false);
    EXPECT_FALSE(challenge.isSmallEventEnabled || challenge.isCollectionEventEnabled);
    EXPECT_FALSE(challenge.isSmallEventDrawnByDolphin || challenge.isCollectionEventDrawnByDolphin);
    // Joined, the names are empty only if both are.
    EXPECT_EQ(challenge.collectionEventName + challenge.smallEventName, "");
  }
}

// 30 + 25 = 55 tokens pass the mark of 50 once, which gives one reward box and leaves 5 on the
// fresh bar.
TEST_F(LevelRewardsTest, AClaimOfTwentyFiveOnThirtyFillsOneBarFliesItsBoxAndLeavesFive) {
  Profile().CreateSmallEvent("olivia_eat_cake", Now() + 86400);
  Profile().SmallEvent()->SetTokens(30);
  OneMatchFromAWin();
  Object& window = Instantiate("level/event_window", &level->object());
  claim->smallEventProgressInfo = window;
  bool shown = false;
  // Subscribed before the routine starts, so that the signal cannot be missed.
  claim->OnSmallEventProgressShown.Subscribe(*claim, [&] { shown = true; });
  claim->StartRoutine(claim->CollectTokensForSmallEvent(25));
  // Checked without a frame in between: the tokens are saved as the routine starts, ahead of its
  // animation, so leaving early would not lose them.
  EXPECT_EQ(Profile().SmallEvent()->Tokens(), 55);
  ASSERT_TRUE(game.Until([&] { return shown; }, 30));
  EXPECT_EQ(window.At("rewards_root").ChildCount(), 1);
  auto& bar = window.At("progress_bar").Need<ProgressBar>();
  EXPECT_FLOAT_EQ(bar.currentValue, 5);
}

// The dolphin is fed here too, but a lost level has no claim and its five tokens are never
// written.
TEST_F(LevelRewardsTest, ALostLevelWritesNoSmallEventTokens) {
  Profile().CreateSmallEvent("olivia_eat_cake", Now() + 86400);
  Profile().SmallEvent()->SetTokens(30);
  FeedPet(EPet::Dolphin);
  NoMatchOnTheTable();
  end->FinishLevel();
  ASSERT_TRUE(game.Until([&] { return !requested.empty(); }, 20));
  EXPECT_EQ(Profile().SmallEvent()->Tokens(), 30);
}

}  // namespace
}  // namespace ambrel::test
