#include <algorithm>
#include <cstdlib>

#include "app/scene_controller.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/text_renderer.h"
#include "journey.h"
#include "level_end/level_end.h"
#include "level_end/level_pets.h"
#include "rewards/collectables_container.h"
#include "state/init_options.h"
#include "state/player.h"
#include "state/player_state.h"
#include "table/solitaire_controller.h"
#include "table/table_probe.h"

namespace ambrel {
namespace {

// A run whose fed dog draws an item, not coins, on the first level given up.
constexpr uint64_t kDogDrawsAnItem = 7;
constexpr uint64_t kDogDrawsCoins = 1;

// A player past every lesson, sent to a level as the home screen or the challenges board would.
class LevelScreen : public Journey {
 protected:
  void StartLevel(ESection section, int coins, bool fedDog = false) {
    Tap("button_agree_and_play");
    ASSERT_TRUE(game->Until("connect_group/play_btn", 10));
    PlayerState& player = Player::State();
    for (int t = static_cast<int>(ETutorial::Tutorial_1); t <= static_cast<int>(ETutorial::Pet_2); ++t)
      player.CompleteTutorial(static_cast<ETutorial>(t));
    player.Global().SetLevelsCompleted(12);
    player.Global().SetCoins(coins);
    player.Global().SetUndos(0);
    if (!player.Challenges().GetChallengesSetState("paris")) player.Challenges().CreateChallengesSetState("paris");
    if (fedDog) {
      player.Pets().AddPet(EPet::Dog);
      player.Pets().SelectPet("dog");
      player.Pets().FeedPet("dog", false);
    }
    SolitaireInitOptions options;
    options.section = section;
    HandOver::Instance().solitaire = options;
    ASSERT_TRUE(SceneController::Instance()->TryChangeScene("solitaire_new"));
    ASSERT_TRUE(game->WaitFor([] { return FindTableProbe() && FindTableProbe()->StateName() == "Ready"; }, 15));
    game->Wait(1.5);
  }
  static SolitaireController& Level() {
    Scene* scene = Engine::Current().scenes().Find("solitaire_new");
    return *scene->Find("level")->Get<SolitaireController>();
  }
  static LevelEnd& End() {
    return *Engine::Current().scenes().Find("solitaire_new")->Find("level_end")->Get<LevelEnd>();
  }
  bool Loaded(const std::string& scene) const {
    auto scenes = game->Scenes();
    return std::find(scenes.begin(), scenes.end(), scene) != scenes.end();
  }
  // Taps the deck's top card, so that there is a move to undo.
  void DrawFromTheDeck() {
    auto deck = FindTableProbe()->ProbeDeck();
    ASSERT_FALSE(deck.empty());
    game->TapAt({deck.back().x, deck.back().y});
    game->Wait(1);
  }
  // A story level with a fed dog and a prize of 60 given up from its end window, the run drawn from `seed`,
  // until the dog has drawn its reward.
  void GiveUpWithAFedDog(uint64_t seed) {
    launch.seed = seed;
    Launch();
    StartLevel(ESection::Main, 100, true);
    Level().table.consolationPrize = 60;
    End().FinishLevelButton();
    ASSERT_TRUE(game->Until("end_game_window/root/yes", 3));
    game->Wait(1);
    Tap("end_game_window/root/yes");
    ASSERT_TRUE(game->WaitFor([&] { return !End().pets->petRewardResources.empty(); }, 5));
  }
};

TEST_F(LevelScreen, ShortOfCoinsTheUndoOpensTheShopOverTheLevelAndAPurchaseIsRevealedBeforePlayResumes) {
  StartLevel(ESection::Main, 100);
  DrawFromTheDeck();
  Tap("$down_undo/button");
  Tap("$down_undo/button");
  ASSERT_TRUE(game->Until("shop/root/exit", 5));
  EXPECT_EQ(FindTableProbe()->StateName(), "Shop");
  if (const char* shots = std::getenv("AMBREL_SHOTS")) game->Shot(std::string(shots) + "/level_shop.png");
  EXPECT_EQ(Player::State().Global().Coins(), 100) << "nothing is charged for the undo it could not buy";

  Tap("coins/card_coins(Clone)/button");
  Tap("test_purchase_sheet(Clone)/root/deliver");
  ASSERT_TRUE(game->WaitFor([&] { return Loaded("inventory"); }, 5)) << "the purchase is revealed over the level";
  EXPECT_EQ(FindTableProbe()->StateName(), "Purchase");
  game->Wait(2.5);
  if (const char* shots = std::getenv("AMBREL_SHOTS")) game->Shot(std::string(shots) + "/level_bag.png");
  int bought = Player::State().Global().Coins() - 100;
  EXPECT_GT(bought, 0);
  Tap("root/collect_button");
  game->Tap("root/collect_button");
  ASSERT_TRUE(game->WaitFor([&] { return !Loaded("inventory"); }, 10));
  EXPECT_EQ(FindTableProbe()->StateName(), "Ready");
  EXPECT_EQ(Level().summary.coinsPurchased, bought);
  EXPECT_EQ(Player::State().Global().Coins(), 100 + bought);
  ASSERT_TRUE(game->Until("$down_undo/button", 3)) << "the slots come back";

  // Now the undo is bought on the spot.
  Tap("$down_undo/button");
  game->Wait(1);
  EXPECT_LT(Player::State().Global().Coins(), 100 + bought);
  EXPECT_FALSE(Loaded("shop"));
}

TEST_F(LevelScreen, ClosingTheShopOpenedFromTheCoinCounterReturnsToPlay) {
  StartLevel(ESection::Main, 100);
  Tap("$top_coins_panel/coins_counter/plus_btn");
  ASSERT_TRUE(game->Until("shop/root/exit", 5));
  EXPECT_EQ(FindTableProbe()->StateName(), "Shop");
  Tap("shop/root/exit");
  ASSERT_TRUE(game->WaitFor([&] { return !Loaded("shop"); }, 5));
  game->Wait(0.5);
  EXPECT_EQ(FindTableProbe()->StateName(), "Ready");
  EXPECT_TRUE(game->Until("$down_joker/button", 3));  // the undo slot shows only once there is a move to undo
}

// The back key pauses the level under its menu; leaving from there, even with a second press on the way,
// tells the server only that the level was abandoned, and the house takes over.
TEST_F(LevelScreen, LeavingFromThePauseMenuReportsTheAbortAlone) {
  LaunchWithTheServerAway();
  StartLevel(ESection::Main, 100);
  int levels = Player::State().Global().LevelsCompleted();
  game->Key("back");
  ASSERT_TRUE(game->Until("pause_menu/root/leave", 3));
  game->Wait(1);
  float played = Level().playTime;
  game->Wait(1);
  EXPECT_FLOAT_EQ(Level().playTime, played);
  Tap("pause_menu/root/leave");
  game->Wait(0.05);
  game->Tap("pause_menu/root/leave");
  ASSERT_TRUE(game->WaitFor([&] { return Loaded("house"); }, 20));

  std::vector<std::string> told;
  for (const QueuedEvent& e : QueuedSince("level_start"))
    told.push_back(e.endpoint == "game_event" ? e.body["event_name"].get<std::string>() : e.endpoint);
  EXPECT_EQ(told, (std::vector<std::string>{"level_start", "level_abort"}));
  EXPECT_EQ(Player::State().Global().LevelsCompleted(), levels);
  EXPECT_EQ(Player::State().Global().Coins(), 100);
}

// A blocked story level: the finish button first shows what would be left behind; closing the window
// returns to the table, and finishing pays the consolation prize alone, once.
TEST_F(LevelScreen, AStoryLevelGivenUpShowsWhatIsLeftBehindAndPaysOnlyTheConsolationPrize) {
  StartLevel(ESection::Main, 100);
  int levels = Player::State().Global().LevelsCompleted();
  Scene& scene = *Engine::Current().scenes().Find("solitaire_new");
  scene.Find("$top_collectables_container")->Get<CollectablesContainer>()->GenerateFlyingCoinUp({0, 0, 0}, 120, false);
  Level().table.consolationPrize = 60;
  End().FinishLevelButton();  // as the no-more-moves button does
  ASSERT_TRUE(game->Until("end_game_window/root/yes", 3));
  game->Wait(1);
  EXPECT_TRUE(Shows("end_game_window/root/msg"));
  EXPECT_EQ(TextAt("reward_root/reward_coins_prefab(Clone)/counter/text"), "120");
  if (const char* shots = std::getenv("AMBREL_SHOTS")) game->Shot(std::string(shots) + "/level_end_game.png");
  Tap("end_game_window/root/close");
  game->Wait(1.5);
  EXPECT_FALSE(Shows("end_game_window/root/yes"));
  EXPECT_EQ(FindTableProbe()->StateName(), "Ready");

  End().FinishLevelButton();
  ASSERT_TRUE(game->Until("end_game_window/root/yes", 3));
  game->Wait(1);
  Tap("end_game_window/root/yes");
  game->Wait(0.05);
  game->Tap("end_game_window/root/yes");
  ASSERT_TRUE(game->WaitFor([&] { return Shows("consolation_prize_prefab(Clone)/scalable/value"); }, 5));
  game->Wait(1.2);
  EXPECT_EQ(TextAt("consolation_prize_prefab(Clone)/scalable/value"), "50");
  ASSERT_TRUE(game->WaitFor([&] { return Loaded("house"); }, 20));
  EXPECT_EQ(Player::State().Global().Coins(), 150);
  EXPECT_EQ(Player::State().Global().LevelsCompleted(), levels);
}

// A fed dog's item on a level given up comes on the consolation prize, with its icon and how many.
TEST_F(LevelScreen, AStoryLevelGivenUpWithAFedDogShowsItsItemOnTheConsolationPrize) {
  ASSERT_NO_FATAL_FAILURE(GiveUpWithAFedDog(kDogDrawsAnItem));
  const auto& drawn = End().pets->petRewardResources;
  ASSERT_NE(drawn.front().Type(), EResource::Coins) << "this seed's dog no longer draws an item";
  const std::string item = "consolation_prize_prefab(Clone)/scalable/pet_reward";
  ASSERT_TRUE(game->WaitFor([&] { return Shows(item + "/quantity"); }, 10));
  EXPECT_EQ(game->FindActive(item + "/quantity")->Get<TextRenderer>()->text, std::to_string(drawn.front().Quantity()));
  EXPECT_GT(game->FindActive(item + "/icon")->ChildCount(), 0) << "the item's own icon";
  game->Wait(1);
  if (const char* shots = std::getenv("AMBREL_SHOTS")) game->Shot(std::string(shots) + "/level_prize_dog.png");
  ASSERT_TRUE(game->WaitFor([&] { return Loaded("house"); }, 20));
}

// A fed dog's coins on a level given up land on the consolation prize, whose amount counts them in: none
// is left lying on the table.
TEST_F(LevelScreen, AStoryLevelGivenUpWithAFedDogCountsItsCoinsIntoTheConsolationPrize) {
  ASSERT_NO_FATAL_FAILURE(GiveUpWithAFedDog(kDogDrawsCoins));
  const auto& drawn = End().pets->petRewardResources;
  ASSERT_EQ(drawn.front().Type(), EResource::Coins) << "this seed's dog no longer draws coins";
  const std::string value = "consolation_prize_prefab(Clone)/scalable/value";
  const std::string both = std::to_string(50 + drawn.front().Quantity());
  EXPECT_TRUE(game->WaitFor([&] { return Shows(value) && TextAt(value) == both; }, 10));
  ASSERT_TRUE(game->WaitFor([&] { return Loaded("house"); }, 20));
}

TEST_F(LevelScreen, AChallengeGivenUpFromItsQuitWindowTellsTheBoardItWasLost) {
  StartLevel(ESection::Challenges, 100);
  ASSERT_TRUE(Level().IsChallengeLevel());
  Level().table.consolationPrize = 60;
  End().FinishLevelButton();  // as the no-more-moves button does
  ASSERT_TRUE(game->Until("challenges_quit_window/root/button_give_up", 3));
  EXPECT_TRUE(Shows("challenges_quit_window/root/task_table/fail"));
  EXPECT_TRUE(Shows("challenges_quit_window/root/task_challenge/fail"));
  if (const char* shots = std::getenv("AMBREL_SHOTS")) game->Shot(std::string(shots) + "/level_quit0.png");
  Tap("challenges_quit_window/root/button_give_up");
  game->Wait(0.05);
  game->Tap("challenges_quit_window/root/button_give_up");
  if (const char* shots = std::getenv("AMBREL_SHOTS")) game->Shot(std::string(shots) + "/level_quit.png");
  ASSERT_TRUE(game->WaitFor([] { return FindTableProbe() && FindTableProbe()->StateName() == "Finished"; }, 3));
  ASSERT_TRUE(game->WaitFor([&] { return Shows("consolation_prize_prefab(Clone)/scalable/value"); }, 3));
  game->Wait(1.2);
  if (const char* shots = std::getenv("AMBREL_SHOTS")) game->Shot(std::string(shots) + "/level_prize.png");
  EXPECT_EQ(TextAt("consolation_prize_prefab(Clone)/scalable/value"), "50");
  auto& board = HandOver::Instance().challengeView;
  ASSERT_TRUE(game->WaitFor([&] { return board.has_value(); }, 15));
  EXPECT_EQ(board->location, "paris");
  EXPECT_FALSE(board->challengeCompleted);
  EXPECT_EQ(Player::State().Global().Coins(), 150);
  EXPECT_EQ(Player::State().Challenges().GetChallengesSetState("paris")->challengesCompleted, 0);
}

// The scene's meter: each suit comes up in its own row of slots, an undo lays the icons out again, and the
// marks of the reward go with an undone payout and come back with the next one.
TEST_F(LevelScreen, TheStreakMeterShowsEachSuitInItsRowAndTheMarksOfItsReward) {
  using S = CardBase::ESuit;
  StartLevel(ESection::Main, 100);
  Scene& scene = *Engine::Current().scenes().Find("solitaire_new");
  auto shown = [&](const std::string& path) {
    Object* o = scene.Find("$top_streak_meter/streak_meter/" + path);
    return o && o->ActiveSelf() && o->transform().LocalScale().x > 0.99f;
  };
  BonusMeter& meter = Level().bonusMeter;
  meter.Restart();
  game->Wait(0.5);
  for (S suit : {S::Hearts, S::Spades, S::Wildcard}) meter.Bump(suit);
  game->Wait(0.6);
  EXPECT_TRUE(shown("slots/slot_0/Hearts"));
  EXPECT_TRUE(shown("black_slots/slot_1/Spades"));
  EXPECT_FALSE(shown("slots/slot_1/Diamonds"));
  EXPECT_TRUE(shown("slots/slot_2/Wildcard"));
  if (const char* shots = std::getenv("AMBREL_SHOTS")) game->Shot(std::string(shots) + "/level_meter.png");

  meter.UndoUsed({S::Clubs, S::Diamonds});
  EXPECT_TRUE(shown("black_slots/slot_0/Clubs"));
  EXPECT_FALSE(shown("slots/slot_0/Hearts"));
  EXPECT_TRUE(shown("slots/slot_1/Diamonds"));
  EXPECT_FALSE(shown("slots/slot_2/Wildcard"));

  meter.CollectReward();
  meter.DisableStreakReward();
  game->Wait(1.2);
  for (const char* icon : {"black_slots/slot_0/Clubs", "slots/slot_1/Diamonds"}) EXPECT_FALSE(shown(icon));
  EXPECT_FALSE(shown("streak_meter_bkg_card"));
  meter.EnableStreakReward();
  meter.AddJokers(1);
  game->Wait(1.2);
  EXPECT_TRUE(shown("streak_meter_bkg_card"));
  EXPECT_TRUE(shown("streak_meter_bkg_card/card"));
  EXPECT_TRUE(shown("joker"));
  meter.RemoveJoker();
  game->Wait(0.3);
  EXPECT_FALSE(scene.Find("$top_streak_meter/streak_meter/joker")->ActiveSelf());
}

}  // namespace
}  // namespace ambrel
