// A won story level while a collection event runs: the deck's cards turn into the event's tokens, written
// to the profile at once, the event window shows "+N" and fills its bar tier by tier, each full tier's box
// joining the row, and the two lessons of the event show at the first such win only.
#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "commands.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/text_renderer.h"
#include "journey.h"
#include "level_end/level_end.h"
#include "pilot.h"
#include "state/game_data.h"
#include "state/player.h"
#include "state/player_state.h"
#include "table/solitaire_controller.h"

namespace ambrel {
namespace {

// The profile has the other lessons completed and only the event's two left out, so those two are
// free to run at the first win.
class CollectionEventWin : public Journey {
 protected:
  void SetUp() override {
    Journey::SetUp();
    ArriveAtHouse([](nlohmann::json& profile) {
      profile["global"]["levelsCompleted"] = 23;
      profile["global"]["coins"] = 100000;
      profile["completedTutorials"] = {"tutorial_1",   "tutorial_2",        "single_lock",         "multi_lock",
                                       "supply_cards", "freeze_lock",       "cycling_lock",        "spreading_lock",
                                       "undo",         "no_more_moves",     "hourly_coins",        "enter_location",
                                       "challenges_1", "challenges_2",      "tutorial_challenges", "pet_1",
                                       "pet_2",        "booster_activation"};
    });
    // Seven days ahead on the game's own clock, so the event can't run out during the two levels.
    int deadline = static_cast<int>(game->clock().UnixNow()) + 7 * 86400;
    // The event is created after the arrival, when the player's state is loaded. Its 25 tokens are
    // five short of the first tier of 30, so a modest number of cards left in the deck fills it.
    Player::State().CreateCollectionEvent("christmas", 9, deadline).SetTokens(25);
  }
  void TearDown() override {
    // The hook refers to locals of WinALevel. It is dropped before the base teardown, so that no
    // later frame calls it after those locals are gone. The game is null if the launch failed.
    if (game) game->afterFrame = nullptr;
    Journey::TearDown();
  }
  // Null whenever the table's scene isn't loaded, which is also how WinALevel knows that the level
  // has been left.
  static SolitaireController* Level() {
    Scene* scene = Engine::Current().scenes().Find("solitaire_new");
    return scene ? scene->FindComponent<SolitaireController>() : nullptr;
  }
  // Compares whole lines and counts from the last clearing of the log, so both wins of the test
  // are covered together.
  static int LessonsRun(const char* step) {
    const std::string line = std::string("Tutorial: run step ") + step;
    return static_cast<int>(std::count_if(Log::Captured().begin(), Log::Captured().end(),
                                          [&](const LogLine& l) { return l.text == line; }));
  }

  struct Seen {
    // The -1 marks a value not yet taken, since 0 would be a valid number of tokens.
    int tokensBefore = 0, tokensAtOnce = -1, eventTokens = 0, boxes = 0;
    std::string counter;
    bool discardedBeforeTheWrite = false;
  };

  // Plays the next level to a win and home; what the event's window showed on the way.
  Seen WinALevel() {
    Seen seen;
    const CollectionEventState& event = *Player::State().CollectionEvent();
    seen.tokensBefore = event.Tokens();
    Pilot pilot(*game);
    pilot.restoresATable = 3;
    int won = LevelsWon();
    EXPECT_EQ(AnswerCommand(*game, "enter").value_or(""), "{\"ok\":true}");
    // Runs after each frame, because the counter and the boxes are on screen only for part of the
    // way and would be missed by a look at the end.
    game->afterFrame = [&](auto) {
      SolitaireController* level = Level();
      if (!level) return;
      Scene* scene = level->object().GetScene();
      // Taken once, in the first frame where the summary has tokens. The profile is read in that
      // same frame, and the discard flag shows whether the deck's presentation had already run
      // ahead of the write.
      if (seen.tokensAtOnce < 0 && level->summary.eventTokens > 0) {
        seen.eventTokens = level->summary.eventTokens;
        seen.tokensAtOnce = Player::State().CollectionEvent()->Tokens();
        if (auto* end = scene->FindComponent<LevelEnd>()) seen.discardedBeforeTheWrite = end->areDeckCardsDiscarded;
      }
      if (Object* counter = scene->Find("$left_event_collection/counter"); counter && counter->ActiveInHierarchy())
        seen.counter = counter->Need<TextRenderer>().text;
      // The largest number seen is kept, so the count survives the row being emptied or removed
      // later.
      if (Object* row = scene->Find("$left_event_collection/rewards_root"))
        seen.boxes = std::max(seen.boxes, row->ChildCount());
    };
    // A win alone isn't enough: the table's scene must be gone and the pilot at rest, so the next
    // level can be entered from home.
    EXPECT_TRUE(pilot.StepUntil([&] { return LevelsWon() > won && !Level() && pilot.AtRest(); }, 900))
        << "the level was not won and left";
    game->afterFrame = nullptr;
    return seen;
  }
};

TEST_F(CollectionEventWin, TheDecksCardsBecomeTokensAtOnceFillTheTiersAndTheLessonsShowOnce) {
  Log::Clear();
  Seen first = WinALevel();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_GT(first.eventTokens, 0) << "the deck held cards at the win";
  EXPECT_EQ(first.tokensAtOnce, first.tokensBefore + first.eventTokens) << "written as the presentation begins";
  EXPECT_FALSE(first.discardedBeforeTheWrite);
  EXPECT_EQ(first.counter, "+" + std::to_string(first.eventTokens));
  const CollectionEventData* data = GameData::GetCollectionEventById("christmas");
  ASSERT_NE(data, nullptr);
  // The number of tiers this win filled, as a difference. Going from 25 to 37 tokens, for
  // instance, passes the mark of 30.
  int tiers = GameData::EventCountCurrentRewardTier(*data, first.tokensBefore + first.eventTokens) -
              GameData::EventCountCurrentRewardTier(*data, first.tokensBefore);
  EXPECT_GE(tiers, 1) << "25 tokens and a deck's worth pass the first tier of 30";
  EXPECT_EQ(first.boxes, tiers) << "each full tier's box joins the row";
  EXPECT_EQ(LessonsRun("CollectionEvent_1"), 1);
  EXPECT_EQ(LessonsRun("CollectionEvent_2"), 1);
  EXPECT_TRUE(Player::State().IsTutorialCompleted(ETutorial::CollectionEvent_1));
  EXPECT_TRUE(Player::State().IsTutorialCompleted(ETutorial::CollectionEvent_2));

  // The second win starts from the tokens the first one left. The log isn't cleared in between, so
  // a lesson shown again would raise its count to 2.
  Seen second = WinALevel();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(second.tokensAtOnce, second.tokensBefore + second.eventTokens);
  EXPECT_EQ(LessonsRun("CollectionEvent_1"), 1) << "the lessons show the first time only";
  EXPECT_EQ(LessonsRun("CollectionEvent_2"), 1);
}

}  // namespace
}  // namespace ambrel
