/*
 * Drives the input controller with simulated taps, touches and scripted clicks, and compares what
 * the buttons heard. A press goes from the engine's input to the dispatcher, which picks one
 * collider, and the button under it writes the press and click to a list. Said() hands that list
 * over and empties it, so a check sees only what came since the last one. Whitelist edits and
 * scripted actions take effect as frames run, so the tests step the game before they look. The
 * whitelist is process-wide state, which the fixture resets around each test.
 */
#include "app/autoplay.h"
#include "engine/engine.h"
#include "press_fixture.h"

namespace ambrel {
namespace {

using InputControllerTest = PressTest;

TEST_F(InputControllerTest, ATapReachesOnlyTheTopMostButton) {
  Button("back", {0, 0}, 1);
  Button("front", {0.5f, 0}, 9);
  Button("twin_a", {5, 0}, 3);
  Button("twin_b", {5, 0}, 3);
  // The buttons are 1 wide: "back" covers -0.5 to 0.5 and "front" 0 to 1, so both lie under x =
  // 0.25 and order 9 beats order 1.
  Tap({0.25f, 0});
  EXPECT_EQ(Said(), (std::vector<std::string>{"front press", "front click"}));
  // Equal keys keep what the point test reported first: the later in the scene.
  Tap({5, 0});
  EXPECT_EQ(Said(), (std::vector<std::string>{"twin_b press", "twin_b click"}));
  // Left of "front", so only "back" is hit.
  Tap({-0.4f, 0});
  EXPECT_EQ(Said(), (std::vector<std::string>{"back press", "back click"}));
}

TEST_F(InputControllerTest, ReleasingElsewhereIsNoClickButMaySwipe) {
  struct Swiped : ButtonBase {
    std::vector<ESwipeDirection> swipes;
    int ups = 0;
    void MouseUp() override { ++ups; }
    void Swipe(ESwipeDirection d) override { swipes.push_back(d); }
  };
  Object& o = CreateObject("card");
  // Covers -2 to 2 on both axes, so the swipes below end on the card itself, while the release at
  // x = 3 is outside it.
  o.transform().SetLocalScale({4, 4, 1});
  o.Add<SpriteRenderer>();
  o.Add<BoxCollider>();
  auto& card = o.Add<Swiped>();
  Button("other", {3, 0}, 100);

  Press({0, 0});
  Release({3, 0});
  EXPECT_EQ(card.ups, 1);
  EXPECT_TRUE(Said().empty());  // "other" was never pressed

  struct Case {
    glm::vec2 from, to;
    ESwipeDirection want;
  };
  // The larger component gives the direction. (0.3, 0.3) is only 0.42 long and counts as no swipe,
  // while (0.5, 0) does.
  for (Case c :
       {Case{{0, 0}, {0.4f, -0.4f}, ESwipeDirection::SwipeDown},  // a tie goes to the vertical
        Case{{0, 0}, {0.5f, 0}, ESwipeDirection::SwipeRight}, Case{{0, 0}, {-1, 0.2f}, ESwipeDirection::SwipeLeft},
        Case{{0, 0}, {0.1f, 1}, ESwipeDirection::SwipeUp}, Case{{0, 0}, {0.3f, 0.3f}, ESwipeDirection::None}}) {
    // Also drops whatever the release at (3, 0) recorded.
    card.swipes.clear();
    Press(c.from);
    Release(c.to);
    std::vector<ESwipeDirection> want;
    if (c.want != ESwipeDirection::None) want.push_back(c.want);
    EXPECT_EQ(card.swipes, want) << c.to.x << "," << c.to.y;
  }
}

TEST_F(InputControllerTest, ATwoFingerPressIsIgnored) {
  Button("play", {0, 0});
  Input& input = game.engine().input();
  // Neither touch ends, so both are still down when the pointer taps the button.
  input.TouchBegin(1, {0, 0});
  input.TouchBegin(2, {3, 3});
  Tap({0, 0});
  EXPECT_TRUE(Said().empty());
}

TEST_F(InputControllerTest, WhitelistEditsLandInTheNextFrameInOrder) {
  auto& x = Button("x", {0, 0}).object().Need<Collider>();
  auto& y = Button("y", {3, 0}).object().Need<Collider>();
  auto listed = [] {
    std::vector<Collider*> out;
    for (auto& r : InputController::GetWhitelist()) out.push_back(r.Get());
    return out;
  };
  struct Case {
    std::function<void()> edits;
    std::vector<Collider*> want;
  };
  // Additions land before removals, whatever the order of the calls: removing x and then adding it
  // leaves nothing. A clear drops the additions made before it in the same frame but not those
  // made after it.
  std::vector<Case> cases = {
      {[&] { InputController::ClearWhitelist(), InputController::AddToWhitelist(x); }, {&x}},
      {[&] { InputController::AddToWhitelist(y), InputController::ClearWhitelist(); }, {}},
      {[&] { InputController::RemoveFromWhitelist(x), InputController::AddToWhitelist(x); }, {}},
      {[&] {
         // Duplicates are kept and a removal takes out one entry: x, x, y less one x gives x, y.
         InputController::AddToWhitelist(x), InputController::AddToWhitelist(x), InputController::AddToWhitelist(y);
         InputController::RemoveFromWhitelist(x);
       },
       {&x, &y}},
  };
  for (auto& c : cases) {
    // Each case starts from an empty list, and the clear itself needs a frame to land.
    InputController::ClearWhitelist();
    game.Step();
    c.edits();
    EXPECT_TRUE(listed().empty());  // nothing changes within the frame
    game.Step();
    EXPECT_EQ(listed(), c.want);
  }
}

TEST_F(InputControllerTest, AWhitelistLetsOnlyItsObjectsBePressedAndAnnouncesThem) {
  auto& under = Button("under", {0, 0}, 1).object().Need<Collider>();
  Button("over", {0, 0}, 2);
  auto& side = Button("side", {3, 0}).object().Need<Collider>();
  std::vector<Collider*> pressed, clicked;
  auto s1 = InputController::OnWhitelistedColliderPressed.Subscribe([&](Collider* c) { pressed.push_back(c); });
  auto s2 = InputController::OnWhitelistedColliderClicked.Subscribe([&](Collider* c) { clicked.push_back(c); });
  InputController::AddToWhitelist(under);
  InputController::AddToWhitelist(side);
  // Lets the additions land before the first tap.
  game.Step();
  Tap({0, 0});  // "under" lies below an unlisted button: out of reach
  Tap({3, 0});
  EXPECT_EQ(Said(), (std::vector<std::string>{"side press", "side click"}));
  EXPECT_EQ(pressed, std::vector<Collider*>{&side});
  EXPECT_EQ(clicked, std::vector<Collider*>{&side});
}

TEST_F(InputControllerTest, AWhitelistOfDestroyedObjectsDoesNotLockTheNextScreen) {
  auto& gone = Button("gone", {0, 0}).object();
  InputController::AddToWhitelist(gone.Need<Collider>());
  game.Step();
  // The list now holds only a dead entry. If that still counted as a whitelist, no later button
  // could be pressed; it has to be dropped, which leaves the list empty and input open to all.
  Destroy(gone);
  game.Step();
  Button("next_screen", {3, 0});
  Tap({3, 0});
  EXPECT_EQ(Said(), (std::vector<std::string>{"next_screen press", "next_screen click"}));
  EXPECT_TRUE(InputController::GetWhitelist().empty());
}

TEST_F(InputControllerTest, OneDispatcherAtATime) {
  Object& second = CreateObject("input2");
  second.Add<InputController>();
  game.Step();
  EXPECT_EQ(InputController::Instance(), dispatcher);
  EXPECT_EQ(game.engine().Pointer(), dispatcher);
  // The second dispatcher does not step in: once the first is gone, the engine has no pointer
  // handler.
  Destroy(dispatcher->object());
  game.Step();
  EXPECT_EQ(game.engine().Pointer(), nullptr);
}

TEST_F(InputControllerTest, FastForwardTogglesBetweenFourAndOne) {
  dispatcher->ToggleFastForward();
  EXPECT_EQ(game.engine().TimeScale(), 4);
  dispatcher->ToggleFastForward();
  EXPECT_EQ(game.engine().TimeScale(), 1);
}

TEST_F(InputControllerTest, ScriptedClicksGoThroughTheSameDispatch) {
  Button("deck", {4, 0});
  Object& cursor = CreateObject("cursor");
  Object& normal = CreateObject("normal", &cursor);
  Object& tap = CreateObject("tap", &cursor);
  // The cursor has two looks: the tap one shows during a press, and the normal one is back within
  // a tenth of a second of the click.
  dispatcher->autoplayCursor = cursor;
  dispatcher->autoplayCursorNormal = normal;
  dispatcher->autoplayCursorTap = tap;
  dispatcher->ToggleAutoplay();
  Autoplay::MoveAndClick(4, 0, 0);  // √4 / 5 = 0.4 s of moving
  game.Wait(0.4f);
  EXPECT_TRUE(Said().empty());
  EXPECT_FALSE(Autoplay::IsQueueEmpty());
  game.Step(2);  // the frame the move ends, then the press
  EXPECT_EQ(Said(), std::vector<std::string>{"deck press"});
  EXPECT_TRUE(tap.ActiveSelf());
  EXPECT_FLOAT_EQ(cursor.transform().WorldPosition().x, 4);
  // The release gets a frame of its own, and only then is the queue empty.
  game.Step();
  EXPECT_EQ(Said(), std::vector<std::string>{"deck click"});
  EXPECT_TRUE(Autoplay::IsQueueEmpty());
  game.Wait(0.1f);
  EXPECT_TRUE(normal.ActiveSelf());
  dispatcher->ToggleAutoplay();
  EXPECT_FALSE(cursor.ActiveSelf());
}

TEST_F(InputControllerTest, ScriptedPressesDoNotMoveThePointer) {
  Button("a", {0, 0});
  Button("b", {3, 0});
  dispatcher->ToggleAutoplay();
  // Click does not go to its coordinates: the pointer stays at (0, 0), so both clicks land on "a"
  // and none on "b". Moving takes Move or MoveAndClick.
  Autoplay::Click(0, 0, 0);
  Autoplay::Click(3, 0, 0);  // pressed where the pointer still is
  // Two clicks of two frames each, one for the press and one for the release.
  game.Step(4);
  EXPECT_EQ(Said(), (std::vector<std::string>{"a press", "a click", "a press", "a click"}));

  Autoplay::Move(0, 0, 0);  // to where it is: done in the next frame
  game.Step();
  EXPECT_FALSE(Autoplay::IsQueueEmpty());
  game.Step();
  EXPECT_TRUE(Autoplay::IsQueueEmpty());
  Autoplay::Move(3, 0, 0, 1.0f);  // a given time holds whatever the distance
  Autoplay::Wait(0.5f);
  game.Wait(1.0f);  // the frame that starts it moves nothing
  EXPECT_LT(Autoplay::mousePosition.x, 3);
  game.Step();
  EXPECT_FLOAT_EQ(Autoplay::mousePosition.x, 3);
  // The wait begins once the move is done: after 0.45 s of its 0.5 it still holds the queue, and
  // after 0.55 s it has ended.
  game.Wait(0.45f);
  EXPECT_FALSE(Autoplay::IsQueueEmpty());
  game.Wait(0.1f);
  EXPECT_TRUE(Autoplay::IsQueueEmpty());
}

}  // namespace
}  // namespace ambrel
