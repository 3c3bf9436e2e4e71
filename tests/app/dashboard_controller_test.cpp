/*
 * Checks how the controller slides named objects out of view and back. Requests only note what is
 * wanted; Update turns them into movement, so most tests make a request, run for 0.7 seconds and
 * then compare positions. Instant requests and objects added as hidden move without a run. How an
 * object was hidden, by default, by name or along with all others, decides which request brings it
 * back.
 */
#include "app/dashboard_controller.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "support/test_game.h"

namespace ambrel {
namespace {

class DashboardTest : public GameTest {
 protected:
  // The controller comes last among the members as well, so the objects exist and stand at their
  // places when it takes them over. The second list names those hidden from the start.
  DashboardTest()
      : undo(Make("$down_undo", {2, -4, 0})),
        coins(Make("$top_coins_panel", {0, 4, 0})),
        hero(Make("$left_hero", {-8, 0, 0})),
        plain(Make("deck_button", {3, 3, 0})),
        dash({&undo, &coins, &hero, &plain}, {"$left_hero"}) {}

  static Object& Make(const std::string& name, glm::vec3 at) {
    Object& o = CreateObject(name);
    o.transform().SetLocalPosition(at);
    return o;
  }
  // Lets the controller run for a while, as its owner's frames would.
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += static_cast<float>(Engine::kFixedStep)) {
      // Update goes first, so a movement it starts already advances in the same pass's step.
      dash.Update(game.engine().DeltaTime());
      game.Step();
    }
  }
  static glm::vec3 At(const Object& o) { return o.transform().LocalPosition(); }

  Object &undo, &coins, &hero, &plain;
  DashboardController dash;
};

TEST_F(DashboardTest, HiddenObjectsGoWhereTheirNameSays) {
  EXPECT_EQ(At(hero), glm::vec3(-18, 0, 0));  // hidden by default, at once
  dash.HideAllUIComponents();
  Run(0.7f);
  // The start of the name sets the way out: "$down" goes 5 down (-4 to -9), "$top" 5 up (4 to 9)
  // and "$left" 10 to the left (-8 to -18). A name with no such start goes to the origin.
  EXPECT_EQ(At(undo), glm::vec3(2, -9, 0));
  EXPECT_EQ(At(coins), glm::vec3(0, 9, 0));
  EXPECT_EQ(At(plain), glm::vec3(0));
  dash.ShowAllUIComponents();
  Run(0.7f);
  EXPECT_EQ(At(undo), glm::vec3(2, -4, 0));
  EXPECT_EQ(At(hero), glm::vec3(-18, 0, 0));  // sticky
}

TEST_F(DashboardTest, NamesHiddenByNameStayHiddenUntilShownByName) {
  dash.HideUIComponents({"$down_undo"});
  dash.ShowAllUIComponents();
  Run(0.7f);
  EXPECT_EQ(At(undo), glm::vec3(2, -9, 0));
  EXPECT_TRUE(dash.IsUIComponentHidden("$down_undo"));
  dash.ShowUIComponentsTemporarly({"$down_undo", "$left_hero"});
  Run(0.7f);
  EXPECT_EQ(At(hero), glm::vec3(-8, 0, 0));
  // Ends the temporary showing: the hero goes back out because its default hiding was only
  // suspended. Showing by name, as below for undo, is what lifts a hiding for good.
  dash.ShowAllUIComponents();
  Run(0.7f);
  EXPECT_EQ(At(hero), glm::vec3(-18, 0, 0));
  dash.ShowUIComponents({"$down_undo"});
  Run(0.7f);
  EXPECT_EQ(At(undo), glm::vec3(2, -4, 0));
}

TEST_F(DashboardTest, ARequestAndItsOppositeWithinOnePassMoveNothing) {
  dash.HideUIComponents({"$top_coins_panel"});
  dash.ShowUIComponents({"$top_coins_panel"});
  Run(0.2f);
  // Both requests came before the first Update, which finds the wanted state equal to the present
  // one and starts no movement.
  EXPECT_FALSE(game.engine().tweens().IsTweening(coins));
  EXPECT_EQ(At(coins), glm::vec3(0, 4, 0));
}

TEST_F(DashboardTest, ShowAllActsWhenTheShownNamesAreNotTheControlledOnes) {
  // As many shown names as controlled ones, but one of them unrelated: the others must still come back.
  dash.ShowUIComponentsTemporarly({"$down_undo", "unrelated", "deck_button"});
  Run(0.7f);
  // Showing some names temporarily also hides the controlled objects not listed.
  EXPECT_EQ(At(coins), glm::vec3(0, 9, 0));
  dash.ShowAllUIComponents();
  EXPECT_TRUE(dash.IsDirty());
  Run(0.7f);
  EXPECT_EQ(At(coins), glm::vec3(0, 4, 0));
  EXPECT_FALSE(dash.IsUIComponentVisible("unrelated"));
}

TEST_F(DashboardTest, InstantRequestsApplyEveryPendingChange) {
  dash.HideUIComponents({"$top_coins_panel"});
  dash.HideUIComponentsInstantly({"$down_undo"});
  // No run in between: the instant request for undo also carries out the hiding of coins that was
  // still waiting.
  EXPECT_EQ(At(coins), glm::vec3(0, 9, 0));
  EXPECT_EQ(At(undo), glm::vec3(2, -9, 0));
}

TEST_F(DashboardTest, OffsetsWaitForTheNextRequest) {
  dash.ApplyOffsetToComponents(0, 2);
  Run(0.3f);
  EXPECT_EQ(At(undo), glm::vec3(2, -4, 0));
  // Even a request without names is enough to apply the offset. It moves the default position too,
  // from -4 to -2, so later showings return to the new place.
  dash.ShowUIComponents({});
  Run(0.7f);
  EXPECT_EQ(At(undo), glm::vec3(2, -2, 0));
  EXPECT_EQ(dash.GetObjectWorldDefaultPosition("$down_undo"), glm::vec3(2, -2, 0));
}

TEST_F(DashboardTest, ObjectsAddedLaterHaveNoWorldDefault) {
  Object& joker = Make("$down_joker", {5, -4, 0});
  std::vector<std::string> hidden{"$down_joker"};
  dash.AddObjectsToControl({&joker}, &hidden);
  // Named in the hidden list, the joker is put 5 lower at once, without a run.
  EXPECT_EQ(At(joker), glm::vec3(5, -9, 0));
  dash.AddObjectsToControl({&joker});  // already controlled: a warning, nothing else
  // A zero vector stands for "no world default", so it can't be told from an object whose default
  // is the origin.
  EXPECT_EQ(dash.GetObjectWorldDefaultPosition("$down_joker"), glm::vec3(0));
  dash.ShowUIComponents({"$down_joker"});
  Run(0.7f);
  EXPECT_EQ(At(joker), glm::vec3(5, -4, 0));
  dash.ChangeObjectXPosition("$down_joker", 1);
  EXPECT_EQ(At(joker).x, 1);
  dash.RemoveControlledObjects({&joker});
  dash.HideAllUIComponents();
  Run(0.7f);
  // Once removed it ignores the hiding and keeps its last place, with the x that was set directly.
  EXPECT_EQ(At(joker), glm::vec3(1, -4, 0));
}

}  // namespace
}  // namespace ambrel
