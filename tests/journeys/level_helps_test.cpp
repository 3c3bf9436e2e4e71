#include <nlohmann/json.hpp>

#include <cstdlib>
#include <optional>

#include "app/input_controller.h"
#include "app/tutorial.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "journey.h"
#include "state/init_options.h"
#include "state/player.h"
#include "table/solitaire_controller.h"

namespace ambrel {
namespace {

// A player past the first lessons plays a story level whose helps it has not been taught yet.
class LevelHelps : public Journey {
 protected:
  void SetUp() override {
    Journey::SetUp();
    ArriveAtHouse([](nlohmann::json& profile) {
      profile["global"]["levelsCompleted"] = 20;
      profile["global"]["coins"] = 20000;
      profile["completedTutorials"] = {"tutorial_1", "tutorial_2", "single_lock", "multi_lock", "enter_location"};
    });
    game->Wait(1);
  }
  void EnterStoryLevel() {
    Tap("rooms/play_btn");
    ASSERT_TRUE(game->Until("location_window/root/play_btn", 5));
    game->Wait(1);
    Tap("location_window/root/play_btn");
    WaitForPlay();
  }
  // As the challenges board will start one: through the hand-over record.
  void EnterChallenge() {
    SolitaireInitOptions options;
    options.section = ESection::Challenges;
    options.locationName = "paris";
    HandOver& handOver = HandOver::Instance();
    handOver.solitaire = options;
    ASSERT_TRUE(handOver.hooks.tryChangeScene && handOver.hooks.tryChangeScene({"solitaire_new"}));
    WaitForPlay(ELevelState::ChallengesTutorial);
  }
  void WaitForPlay(ELevelState state = ELevelState::Ready) {
    ASSERT_TRUE(game->WaitFor([this, state] { return Level() && Level()->State() == state; }, 10));
    game->Wait(2);
  }

  SolitaireController* Level() const {
    Scene* scene = Engine::Current().scenes().Find("solitaire_new");
    return scene ? scene->FindComponent<SolitaireController>() : nullptr;
  }
  Card* Match() const {
    Card* waste = Level()->table.WasteTopCard();
    for (Card* c : Level()->base.tableCards.Cards())
      if (c->IsOpenMatchFor(waste) && !c->HasObstacle() && !c->HasPowerup()) return c;
    return nullptr;
  }
  void Press(const Card& card) {
    game->TapAt(glm::vec2(card.object().transform().WorldPosition()));
    game->Wait(1);
  }
  void Draw() {
    game->Wait(0.5);
    Press(*Level()->table.DeckTopCard());
  }
  std::vector<std::string> Listed() const {
    std::vector<std::string> names;
    for (auto& c : InputController::GetWhitelist())
      if (c) names.push_back(c->object().Name());
    return names;
  }
  // The slot sits in its place at the bottom edge, not slid out of view.
  bool InView(const std::string& group) const {
    Object* o = game->FindActive(group);
    return o && o->transform().WorldPosition().y > -5;
  }
};

TEST_F(LevelHelps, AMissedMatchTeachesUndoWithAFreeOneAndAnEmptyBlockedDeckTeachesJokerAndRestore) {
  EnterStoryLevel();
  Tutorial* tutorial = Tutorial::Instance();
  ASSERT_NE(tutorial, nullptr);
  EXPECT_FALSE(InView("$down_undo"));  // nothing to take back yet
  EXPECT_FALSE(InView("$down_deck_restore"));
  // A draw while a match lies open, with a streak going: the undo lesson.
  bool matched = false;
  for (int move = 0; move < 60 && !tutorial->IsActive(); ++move) {
    Card* match = Match();
    if (match && matched) {
      Draw();
    } else if (match) {
      Press(*match);
      matched = true;
    } else {
      Draw();
      matched = false;
    }
  }
  ASSERT_EQ(tutorial->Step(), Tutorial::EStep::Undo);
  EXPECT_EQ(Player::State().Global().Undos(), 1);
  EXPECT_EQ(Listed(), std::vector<std::string>{"button"});
  game->Wait(1.5);
  EXPECT_TRUE(InView("$down_undo"));
  int waste = Level()->table.waste.Count(), coins = Player::State().Global().Coins();
  Tap("$down_undo/button");
  game->Wait(1.5);
  EXPECT_EQ(Level()->table.waste.Count(), waste - 1);
  EXPECT_EQ(Player::State().Global().Undos(), 0);
  EXPECT_EQ(Player::State().Global().Coins(), coins);
  EXPECT_TRUE(Player::State().IsTutorialCompleted(ETutorial::Undo));

  // Every card drawn, then every match played: blocked with an empty deck.
  for (int move = 0; move < 120 && !Level()->judge.isNoMoreMovesButton; ++move) {
    if (!Level()->table.deck.Empty())
      Draw();
    else if (Card* match = Match())
      Press(*match);
    else
      game->Wait(0.5);
  }
  ASSERT_TRUE(Level()->judge.isNoMoreMovesButton);
  game->Wait(1);
  ASSERT_EQ(tutorial->Step(), Tutorial::EStep::NoMoreMoves);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"no_more_moves", "button", "button"}));
  game->Wait(2);  // the free joker and restore land in their slots
  EXPECT_EQ(Player::State().Global().Jokers(), 1);
  EXPECT_EQ(Player::State().Global().DeckRestores(), 1);
  EXPECT_TRUE(InView("$down_deck_restore"));
  Tap("$down_deck_restore/button");
  game->Wait(2);
  EXPECT_EQ(Level()->table.deck.Count(), 5);
  EXPECT_EQ(Player::State().Global().DeckRestores(), 0);
  EXPECT_FALSE(Level()->judge.isNoMoreMovesButton);
  EXPECT_FALSE(tutorial->IsActive() && tutorial->Step() == Tutorial::EStep::NoMoreMoves);
  game->Wait(1);
  EXPECT_FALSE(InView("$down_deck_restore"));  // the deck holds cards again
}

// Until a challenge is won, each challenge level explains its sequence before play; a tap on the
// explanation gives the table back.
TEST_F(LevelHelps, AChallengeLevelExplainsItsSequenceFirst) {
  EnterChallenge();
  Tutorial* tutorial = Tutorial::Instance();
  ASSERT_NE(tutorial, nullptr);
  ASSERT_TRUE(Level()->ChallengeActive());
  EXPECT_EQ(tutorial->Step(), Tutorial::EStep::Challenges_2);
  EXPECT_EQ(Level()->State(), ELevelState::ChallengesTutorial);
  EXPECT_EQ(TextAt("label"), "A challenge!");
  game->Wait(1);
  game->TapAt({0, -2});
  game->Wait(1);
  EXPECT_EQ(Level()->State(), ELevelState::Ready);
  EXPECT_FALSE(tutorial->IsActive());
}

}  // namespace
}  // namespace ambrel
