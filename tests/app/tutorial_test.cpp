/*
 * Drives the tutorial through steps that the tests register themselves, with taps on a button that
 * plays the deck. RunStep runs a step's start function, which shows overlays, lists what may be
 * pressed and names the next step; a press on a listed object, a tap on the catcher or a call of
 * CompleteStep then ends it and leads on to nextStep. Finish reports completion after a short
 * wait, so the tests advance the game clock before they read the completed counter.
 */
#include "app/tutorial.h"
#include "app/button_standard.h"
#include "app/camera_aspect.h"
#include "app/input_controller.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/sprite_renderer.h"
#include "press_fixture.h"

namespace ambrel {
namespace {

using EStep = Tutorial::EStep;

// The members are built in the order of their declaration, so strings exists before game and
// outlives it. The destructor body runs before game is destroyed.
class TutorialTest : public ::testing::Test {
 protected:
  TutorialTest() {
    StartDispatcher(game);
    tutorial = &Instantiate("tutorial/tutorial").Need<Tutorial>();
    deck = &Instantiate("ui/button_green");
    deck->transform().SetLocalPosition({4, -3, 0});
    // Counts presses, not clicks, so draws goes up as soon as the deck is pressed.
    deck->Need<ButtonStandard>().onPress.Add(*deck, [this] { ++draws; });
    tutorial->OnTutorialCompleted.Subscribe(*tutorial, [this] { ++completed; });
  }
  ~TutorialTest() override { InputController::ResetProcessState(); }

  void Tap(glm::vec2 at, bool oneFrame = false) { TapAt(game, at, oneFrame); }
  glm::vec2 DeckAt() const { return glm::vec2(deck->transform().WorldPosition()); }
  // A step that shows a text and lets only the deck be pressed.
  Tutorial::StepDefinition PressTheDeck(EStep next, const char* text) {
    // The start function runs later, when the step does, so next and text are copied into it. The
    // text pointer must stay valid until then, which string literals do.
    return {[this, next, text](Tutorial& t) {
              t.ShowText({0, 3, 0}, text);
              t.WhitelistButton(deck->Need<ButtonStandard>());
              t.nextStep = next;
            },
            {}};
  }

  ShippedStrings strings;
  TestGame game{AMBREL_CONTENT_DIR};
  Tutorial* tutorial = nullptr;
  Object* deck = nullptr;
  int draws = 0;
  int completed = 0;
};

TEST_F(TutorialTest, APressOnTheListedObjectEndsTheStepAndFinishFollows) {
  tutorial->RegisterStep(EStep::Tutorial1_3, PressTheDeck(EStep::Tutorial1_4, "tutorial_1_3"));
  // This step lists nothing to press and shows nothing, so it stands until CompleteStep is called
  // by hand.
  tutorial->RegisterStep(EStep::Tutorial1_4, {[](Tutorial& t) { t.nextStep = EStep::Finish; }, {}});
  tutorial->RunStep(EStep::Tutorial1_3);
  EXPECT_TRUE(tutorial->IsActive());
  EXPECT_EQ(tutorial->OverlayCount(), 1u);
  Tap({-6, 3});  // nothing else takes a press meanwhile
  EXPECT_EQ(tutorial->Step(), EStep::Tutorial1_3);
  Tap(DeckAt());
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(tutorial->Step(), EStep::Tutorial1_4);  // run in the same call
  EXPECT_EQ(tutorial->OverlayCount(), 0u);
  tutorial->CompleteStep();
  // Completion comes between 0.25 and 0.35 seconds after the last step ends, not in the call
  // itself.
  game.Wait(0.25f);
  EXPECT_EQ(completed, 0);
  game.Wait(0.1f);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(tutorial->IsDone());
}

TEST_F(TutorialTest, AQuickTapEndsOneStepNotTwo) {
  tutorial->RegisterStep(EStep::Tutorial1_3, PressTheDeck(EStep::Tutorial1_4, "tutorial_1_3"));
  // Both steps list the same deck. If one tap were heard twice, it would end this step too and
  // completed would reach 1 during the wait.
  tutorial->RegisterStep(EStep::Tutorial1_4, PressTheDeck(EStep::Finish, "tutorial_1_4"));
  tutorial->RunStep(EStep::Tutorial1_3);
  game.Step();
  Tap(DeckAt(), true);  // press and release in one frame
  game.Wait(0.5f);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(tutorial->Step(), EStep::Tutorial1_4);
  EXPECT_EQ(tutorial->OverlayCount(), 1u);
  Tap(DeckAt());
  game.Wait(0.4f);
  EXPECT_EQ(completed, 1);
}

TEST_F(TutorialTest, TheCatcherEndsATapStepOnlyAfterItsDelay) {
  tutorial->RegisterStep(EStep::Tutorial2_2, {[](Tutorial& t) {
                                                t.onCatcherClickDelay = Tutorial::kCatcherDelay;
                                                t.ShowText({0, 3.2f, 0}, "tutorial_2_2", nullptr, false, true);
                                                t.AutoCompleteOnClick();
                                                t.nextStep = EStep::Finish;
                                              },
                                              {}});
  tutorial->RunStep(EStep::Tutorial2_2);
  // This tap falls within the catcher's delay. It must neither reach the deck nor end the step, so
  // the catcher is still active afterwards.
  Tap(DeckAt());
  EXPECT_EQ(draws, 0);  // the catcher lies over everything
  EXPECT_TRUE(tutorial->catcher->ActiveSelf());
  // Outlasts kCatcherDelay, so the next tap on the catcher counts.
  game.Wait(1.0f);
  Tap({0, 0});
  EXPECT_FALSE(tutorial->catcher->ActiveSelf());
  game.Wait(0.35f);
  EXPECT_EQ(completed, 1);
}

TEST_F(TutorialTest, APollingStepRetriesAndANewStepStartsItsOwnClock) {
  int tries = 0;
  tutorial->RegisterStep(EStep::FreezeLock_2, {[&](Tutorial& t) {
                                                 // The step names itself as the next one and
                                                 // completes at once, so it runs again after each
                                                 // kPollDelay until something else takes over.
                                                 ++tries;
                                                 t.nextStep = EStep::FreezeLock_2;
                                                 t.nextStepDelay = Tutorial::kPollDelay;
                                                 t.CompleteStep();
                                               },
                                               {}});
  tutorial->RegisterStep(EStep::Undo, PressTheDeck(EStep::Finish, "tutorial_undo"));
  tutorial->RunStep(EStep::FreezeLock_2);
  game.Wait(1.05f);
  // One try comes from RunStep itself and two more follow within the 1.05 seconds.
  EXPECT_EQ(tries, 3);
  EXPECT_TRUE(tutorial->IsActive());
  // A retry of the polling step is still pending here. It must be dropped, or its timer would end
  // the Undo step or replace it without a press.
  tutorial->RunStep(EStep::Undo);
  game.Wait(1.0f);
  EXPECT_EQ(tutorial->Step(), EStep::Undo);  // still waiting for its press
  EXPECT_EQ(tutorial->OverlayCount(), 1u);
}

TEST_F(TutorialTest, ASuppressedScreenShowsNoStep) {
  tutorial->RegisterStep(EStep::Tutorial_1, PressTheDeck(EStep::Tutorial1_2, "tutorial_1"));
  // The predicate is asked when a step is run. The step is still recorded as the current one, but
  // the tutorial does not become active and no text appears.
  tutorial->SuppressSteps([] { return true; });
  tutorial->RunStep(EStep::Tutorial_1);
  EXPECT_EQ(tutorial->Step(), EStep::Tutorial_1);
  EXPECT_FALSE(tutorial->IsActive());
  EXPECT_EQ(tutorial->OverlayCount(), 0u);
}

TEST_F(TutorialTest, OneTimeTextsShowOncePerScreen) {
  EXPECT_NE(tutorial->ShowText({0, 0, 0}, "tutorial_1_2", nullptr, true), nullptr);
  // The key was shown before with the one-time flag, so the second call adds no overlay and
  // returns null. Callers that use this flag have to allow for that.
  EXPECT_EQ(tutorial->ShowText({0, 0, 0}, "tutorial_1_2", nullptr, true), nullptr);
  EXPECT_EQ(tutorial->OverlayCount(), 1u);
}

TEST_F(TutorialTest, TextsGoBesideAndTowardsTheMiddle) {
  struct Case {
    glm::vec3 at, want;
  };
  // The text moves 3.9 sideways towards x = 0 and 3.5 up or down. A card at (6, 2) gives 6 - 3.9 =
  // 2.1 and 2 - 3.5 = -1.5. At x = 0 there is no sideways move, and at y = 0 the text goes up, as
  // it does for a card below the middle.
  for (Case c :
       {Case{{6, 2, 0}, {2.1f, -1.5f, 0}}, Case{{0, -1, 0}, {0, 2.5f, 0}}, Case{{-7, 0, 0}, {-3.1f, 3.5f, 0}}}) {
    Object& o = CreateObject("card");
    o.transform().SetLocalPosition(c.at);
    glm::vec3 got = tutorial->GetTextPositionForObject(o);
    EXPECT_NEAR(got.x, c.want.x, 1e-5);
    EXPECT_NEAR(got.y, c.want.y, 1e-5);
  }
}

// A frame placed by a card near the edge is moved in until the whole text shows.
TEST_F(TutorialTest, AFrameByTheScreensEdgeStaysWhollyInView) {
  Object* frame = tutorial->ShowText({5.5f, 0, 0}, "tutorial_1_2");
  ASSERT_NE(frame, nullptr);
  float half = CameraAspect::RealSceneWidthNow() / 2;
  float width = frame->At("bkg").Need<SlicedSprite>().size.x;
  // The frame's position is its centre, so half of its width has to fit between there and the edge
  // of the screen.
  EXPECT_LE(frame->transform().WorldPosition().x + width / 2, half);
  // Near the middle the text has room, and the x asked for is kept.
  EXPECT_NEAR(tutorial->ShowText({-1, 0, 0}, "tutorial_1_3")->transform().WorldPosition().x, -1, 1e-5);
}

TEST_F(TutorialTest, AnInvisibleCardRunsItsActionOnceAndKeepsThePressFromTheCardBelow) {
  int actions = 0;
  auto& invisible = tutorial->ShowInvisibleCard(deck->transform().WorldPosition(), [&] { ++actions; });
  EXPECT_EQ(invisible.object().Name(), "ignore_in_tutorial");
  Tap(DeckAt());
  // The second tap shows both that the action has been used up and that the deck still gets
  // nothing.
  Tap(DeckAt());
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(draws, 0);
}

// The screen changes shape and the deck row drops: the arrow and the ring go with the card they mark, the
// arrow still bobbing, and a mark that is gone leaves them where they were.
TEST_F(TutorialTest, TheArrowAndRingKeepByTheirMarkWhenItMoves) {
  tutorial->RegisterStep(EStep::Tutorial1_3, {[this](Tutorial& t) {
                                                // The first argument is where the marks start; the
                                                // second lets them find the deck again after it has
                                                // moved.
                                                t.PointAt(deck->transform().WorldPosition(), Tutorial::PlaceOf(*deck));
                                                t.nextStep = EStep::Finish;
                                              },
                                              {}});
  tutorial->RunStep(EStep::Tutorial1_3);
  game.Wait(0.4f);
  ASSERT_EQ(tutorial->OverlayCount(), 2u);
  // Positions are matched by child index, so no child may be added or removed before the
  // comparison below.
  std::vector<glm::vec3> before;
  for (int i = 0; i < tutorial->object().ChildCount(); ++i)
    before.push_back(tutorial->object().Child(i).transform().WorldPosition());
  // The deck goes from y = -3 to -5 at the same x, so each following piece has to end up 2 lower.
  deck->transform().SetLocalPosition({4, -5, 0});
  game.Step();
  int following = 0;
  for (int i = 0; i < tutorial->object().ChildCount(); ++i) {
    Object& piece = tutorial->object().Child(i);
    if (!piece.Get<TutorialFollow>()) continue;
    ++following;
    EXPECT_NEAR(piece.transform().WorldPosition().y, before[static_cast<std::size_t>(i)].y - 2, 1e-4) << piece.Name();
    EXPECT_NEAR(piece.transform().WorldPosition().x, before[static_cast<std::size_t>(i)].x, 1e-4) << piece.Name();
  }
  EXPECT_EQ(following, 2);
  // The deck pointer must not be used from here on. The marks have lost what they follow and have
  // to stay where they are, so two frames in a row must give the same position.
  Destroy(*deck);
  game.Step();
  glm::vec3 kept = tutorial->object().Child(tutorial->object().ChildCount() - 1).transform().WorldPosition();
  game.Step();
  EXPECT_EQ(tutorial->object().Child(tutorial->object().ChildCount() - 1).transform().WorldPosition(), kept);
}

}  // namespace
}  // namespace ambrel
