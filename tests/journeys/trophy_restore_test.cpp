// The free deck restore of a seasonal trophy, as the player sees it: once the deck runs out the
// deck-restore slot takes the trophy's look, the trophy comes out of it (earthday's spins and fades where
// it stands, chinese_new_year's flies out over the table and back), the deck gets its two cards, and the
// slot is the deck restore's again.
#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "app/asset_references.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "journey.h"
#include "state/player.h"
#include "state/player_state.h"
#include "table/solitaire_controller.h"

namespace ambrel {
namespace {

// The parameter is the trophy's name, which the test activates on the player and later looks for
// among the level's modifiers.
class TrophyRestore : public Journey, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    Journey::SetUp();
    ArriveAtHouse([](nlohmann::json& profile) {
      profile["global"]["levelsCompleted"] = 20;
      profile["global"]["coins"] = 20000;
      profile["completedTutorials"] = {"tutorial_1",     "tutorial_2",    "single_lock", "multi_lock",
                                       "enter_location", "no_more_moves", "undo"};
    });
  }
  // Null until the level's scene is loaded and holds its controller, so a wait has to check the
  // pointer before it asks for the state.
  static SolitaireController* Level() {
    Scene* scene = Engine::Current().scenes().Find("solitaire_new");
    return scene ? scene->FindComponent<SolitaireController>() : nullptr;
  }
  static Object* Find(const std::string& path) {
    Scene* scene = Engine::Current().scenes().Find("solitaire_new");
    return scene ? scene->Find(path) : nullptr;
  }
  // The trophy in flight is a root of the scene, not a child of the slot, so the roots are
  // searched by name; null means it has not come out yet or is already gone.
  static Object* FlyingTrophy() {
    Scene* scene = Engine::Current().scenes().Find("solitaire_new");
    for (int r = 0; scene && r < scene->RootCount(); ++r)
      if (scene->Root(r).Name() == "deck_restore_trophy") return &scene->Root(r);
    return nullptr;
  }
};

TEST_P(TrophyRestore, TheSlotLendsItsButtonToTheTrophyWhileItRestoresTheDeck) {
  const std::string trophy = GetParam();
  Player::State().ActivateEventTrophy(trophy, 7);
  Tap("rooms/play_btn");
  Tap("location_window/root/play_btn");
  ASSERT_TRUE(game->WaitFor([] { return Level() && Level()->State() == ELevelState::Ready; }, 20));
  SolitaireController& level = *Level();
  // The player draws the whole deck; the trophy takes over as the last card is drawn.
  for (int draws = 0; draws < 80 && level.State() != ELevelState::DeckRestoring; ++draws) {
    // A tap is made only when the level is ready and a card is left; otherwise the round just
    // waits.
    if (level.State() == ELevelState::Ready && !level.table.deck.Empty())
      game->TapAt(glm::vec2(level.table.DeckTopCard()->object().transform().WorldPosition()));
    game->WaitFor([&] { return level.State() == ELevelState::DeckRestoring; }, 0.5);
  }
  ASSERT_EQ(level.State(), ELevelState::DeckRestoring);
  ASSERT_TRUE(level.table.deck.Empty());
  Object* button = Find("$down_deck_restore/button");
  ASSERT_NE(button, nullptr);
  auto sprite = [&] { return button->Need<ABSpriteReference>().sprite; };
  bool lookedLikeTheTrophy = false, restored = false, appeared = false;
  float widestTurn = 0, farthest = 0;
  glm::vec3 from(0);
  double refilledAt = -1, appearedAt = -1, goneAt = -1;
  // Samples the scene after every harness step; 5 s leaves room for the latest event expected, the
  // flight's end at 3.2 s.
  for (double t = 0; t < 5; t += Harness::kStep) {
    game->Wait(Harness::kStep);
    lookedLikeTheTrophy = lookedLikeTheTrophy || sprite() == "trophy";
    if (Object* flying = FlyingTrophy()) {
      // The first sighting fixes the start point, and the peaks below are kept, so a trophy that
      // flies back still shows how far it went.
      if (!appeared) appeared = true, appearedAt = t, from = flying->transform().WorldPosition();
      widestTurn = std::max(widestTurn, std::abs(flying->transform().LocalEulerAngles().z));
      farthest = std::max(farthest, glm::length(flying->transform().WorldPosition() - from));
    } else if (appeared && goneAt < 0) {
      goneAt = t;
    }
    if (refilledAt < 0 && !level.table.deck.Empty()) refilledAt = t;
    // Overwritten at every step, unlike the flags above: the last sample decides, so a slot that
    // regains the trophy's look later fails.
    restored = lookedLikeTheTrophy && sprite() == "deck_restore";
  }
  EXPECT_TRUE(lookedLikeTheTrophy) << "the slot takes the trophy's look";
  // The times and distances below mean nothing without a sighting: appearedAt would still be -1.
  ASSERT_TRUE(appeared) << "the trophy comes out of the slot";
  EXPECT_NEAR(appearedAt, 0.6, 0.1);
  if (trophy == "earthday") {
    EXPECT_GT(widestTurn, 90) << "it spins";
    EXPECT_LT(farthest, 0.5) << "where it stands";
    EXPECT_NEAR(goneAt, 1.95, 0.15) << "it fades as the cards come in";
    EXPECT_NEAR(refilledAt, 1.45, 0.2);
  } else {
    EXPECT_GT(farthest, 4) << "it flies out over the table";
    EXPECT_NEAR(goneAt, 3.2, 0.15);
    EXPECT_NEAR(refilledAt, 2.8, 0.2);
  }
  EXPECT_TRUE(restored) << "the slot is the deck restore's again";
  // One restore leaves exactly one entry; a second would mean it was counted twice.
  EXPECT_EQ(std::count(level.summary.modifiers.begin(), level.summary.modifiers.end(), trophy), 1);
}

// Any name but earthday is held to the flight's distances and times, so a trophy that moves
// differently needs a branch of its own.
INSTANTIATE_TEST_SUITE_P(Trophies, TrophyRestore, ::testing::Values("earthday", "chinese_new_year"));

}  // namespace
}  // namespace ambrel
