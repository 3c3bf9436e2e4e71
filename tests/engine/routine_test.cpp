/*
 * Checks when routines, the coroutines a component starts, run, wait, resume and end. Actor's
 * routines stamp what they do with the current frame number, and the tests step the game a known
 * number of frames and compare the whole log. A routine runs at once up to its first wait, inside
 * StartRoutine, and goes on only while the game steps.
 */
#include "engine/routine.h"

#include "engine/engine.h"
#include "engine/fake_http.h"
#include "engine/object.h"
#include "support/test_game.h"

#include <string>
#include <vector>

namespace ambrel {
namespace {

// A component whose routines write what happens and in which frame.
struct Actor : Component {
  std::vector<std::string> log;
  void Note(const std::string& what) { log.push_back(what + "@" + std::to_string(Engine::Current().FrameCount())); }
  Routine WaitFrames() {
    Note("begin");
    co_await NextFrame();
    Note("next");
    co_await Seconds(0.05f);
    Note("seconds");
  }
  Routine Child(bool waits) {
    Note("child");
    if (waits) co_await NextFrame();
    Note("child end");
  }
  Routine Parent(bool childWaits) {
    co_await Child(childWaits);
    Note("parent");
  }
  // The flag is read through its pointer at each check, so it must outlive the routine.
  Routine UntilFlag(const bool* flag) {
    co_await Until([flag] { return *flag; });
    Note("flag");
  }
  // A running routine isn't cut off in the middle of its code when its object is deactivated; it
  // ends at its next wait.
  Routine DeactivateSelf() {
    Note("before");
    object().SetActive(false);
    Note("goes on until its wait");
    co_await NextFrame();
    Note("never");
  }
  Routine DestroySelf() {
    Destroy(object());
    co_await NextFrame();
    Note("never");
  }
  // Waits first, so that the error arises while the game steps and not inside StartRoutine.
  Routine Throws() {
    co_await NextFrame();
    object().At("nothing");
    Note("never");
  }
  // A child's error comes out of the parent's co_await, where it can be caught like any other.
  Routine CatchesChild() {
    try {
      co_await Throws();
    } catch (const EngineError&) {
      Note("caught");
    }
  }
  Routine DeepChild() {
    co_await NextFrame();
    StopRoutines();  // ends the whole chain, this frame included, once it waits
    co_await NextFrame();
    Note("never");
  }
  Routine DeepParent() {
    co_await Parent(true);
    co_await DeepChild();
    Note("never");
  }
  Routine Awaits(Request<int> request) {
    int value = co_await request;
    Note("got " + std::to_string(value));
  }
};

class RoutineTest : public GameTest {
 protected:
  // Made while the fixture is constructed, so the base class must have its game ready by then,
  // before SetUp.
  Actor& actor = CreateObject("actor").Add<Actor>();
};

using Lines = std::vector<std::string>;

TEST_F(RoutineTest, StartRunsToTheFirstWaitAndWaitsCountFromTheNextFrame) {
  game.Step();  // frame 1
  actor.StartRoutine(actor.WaitFrames());
  EXPECT_EQ(actor.log, (Lines{"begin@1"}));
  game.Step(5);
  // 0.05 s is three frames of 1/60 s from frame 2.
  EXPECT_EQ(actor.log, (Lines{"begin@1", "next@2", "seconds@5"}));
}

TEST_F(RoutineTest, ScaledSecondsStandStillAtScaleZero) {
  actor.StartRoutine(actor.WaitFrames());
  game.Step();
  game.engine().SetTimeScale(0);
  game.Step(10);
  EXPECT_EQ(actor.log.size(), 2u);
  // At scale 4 a single frame counts 4/60 s, about 0.067, which is more than the 0.05 s still to
  // wait. Frame 1 and the ten frozen ones put that frame at 12.
  game.engine().SetTimeScale(4);
  game.Step(1);
  EXPECT_EQ(actor.log.back(), "seconds@12");
}

TEST_F(RoutineTest, AParentResumesInTheFrameItsChildEndsOrTheNextWhenItNeverWaited) {
  game.Step();
  actor.StartRoutine(actor.Parent(true));
  game.Step(3);
  EXPECT_EQ(actor.log, (Lines{"child@1", "child end@2", "parent@2"}));
  actor.log.clear();
  actor.StartRoutine(actor.Parent(false));
  EXPECT_EQ(actor.log, (Lines{"child@4", "child end@4"}));
  // A child that never waited ends within StartRoutine, yet its parent goes on only in the next
  // frame: 5, not 4.
  game.Step();
  EXPECT_EQ(actor.log.back(), "parent@5");
}

TEST_F(RoutineTest, AConditionIsCheckedFromTheNextFrameOn) {
  // True from the start, and still the routine doesn't pass its wait in frame 1.
  bool flag = true;
  game.Step();
  actor.StartRoutine(actor.UntilFlag(&flag));
  EXPECT_TRUE(actor.log.empty());
  game.Step();
  EXPECT_EQ(actor.log, (Lines{"flag@2"}));
}

TEST_F(RoutineTest, EndsSilentlyWhenItsObjectGoesEvenByItsOwnHand) {
  actor.StartRoutine(actor.DeactivateSelf());
  game.Step(3);
  EXPECT_EQ(actor.log, (Lines{"before@0", "goes on until its wait@0"}));
  EXPECT_EQ(game.engine().routines().Count(), 0);

  Actor& other = CreateObject("other").Add<Actor>();
  Ref<Actor> ref = other;
  other.StartRoutine(other.DestroySelf());
  // The log goes with the component here, so only the reference and the routine count can be
  // checked.
  game.Step(3);
  EXPECT_FALSE(ref);
  EXPECT_EQ(game.engine().routines().Count(), 0);
}

TEST_F(RoutineTest, StoppingFromDeepInsideAChainEndsTheWholeChain) {
  actor.StartRoutine(actor.DeepParent());
  game.Step(5);
  // DeepChild starts in frame 1, as its parent resumes when the first child ends, and stops the
  // routines in frame 2. Neither it nor DeepParent writes anything after that.
  EXPECT_EQ(actor.log, (Lines{"child@0", "child end@1", "parent@1"}));
  EXPECT_EQ(game.engine().routines().Count(), 0);
}

TEST_F(RoutineTest, EndsWhenItsSceneUnloads) {
  Scene& extra = game.engine().scenes().Create("extra");
  game.engine().scenes().SetActive(extra);
  Actor& there = CreateObject("there").Add<Actor>();
  auto handle = there.StartRoutine(there.WaitFrames());
  EXPECT_TRUE(handle.Running());
  game.engine().scenes().Unload("extra");
  game.Step();
  EXPECT_FALSE(handle.Running());
  // Stopping a routine that has already ended must do nothing.
  handle.Stop();
}

TEST_F(RoutineTest, AnErrorEndsTheRoutineIsLoggedAndReachesAnAwaitingParent) {
  actor.StartRoutine(actor.Throws());
  game.Step(2);
  auto errors = game.TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("actor/nothing"), std::string::npos);
  EXPECT_TRUE(actor.log.empty());

  actor.StartRoutine(actor.CatchesChild());
  game.Step(2);
  EXPECT_EQ(actor.log.size(), 1u);
  // The first TakeErrors emptied the list, and a caught error isn't logged, so none is left.
  EXPECT_TRUE(game.TakeErrors().empty());
}

TEST_F(RoutineTest, ARequestResumesInTheFrameItIsCompleted) {
  Request<int> request;
  actor.StartRoutine(actor.Awaits(request));
  game.Step(3);
  EXPECT_TRUE(actor.log.empty());
  // The lambda completes its own copy of the request; copies share one state, so the routine's
  // copy gets the answer.
  auto sub = game.engine().Answers().Subscribe([request]() mutable { request.Complete(7); });
  game.Step();
  EXPECT_EQ(actor.log, (Lines{"got 7@4"}));

  // A request completed beforehand costs no frame: the routine has its value before StartRoutine
  // returns.
  Request<int> done;
  done.Complete(1);
  actor.StartRoutine(actor.Awaits(done));
  EXPECT_EQ(actor.log.back(), "got 1@4");
}

TEST_F(RoutineTest, AnHttpCallIsCancelledWhenItsRoutineEnds) {
  FakeHttp http;
  int answered = 0;
  struct Caller : Component {
    Routine Call(Http* http, int* answered) {
      HttpRequest request;
      request.url = "https://example.invalid/x";
      co_await Fetch(*http, request);
      ++*answered;
    }
  };
  Object& o = CreateObject("caller");
  // Add is evaluated before the arguments, so Need finds the new component.
  o.Add<Caller>().StartRoutine(o.Need<Caller>().Call(&http, &answered));
  EXPECT_EQ(http.InFlight(), 1);
  // The routine is waiting, not running, so it ends right here without a step and takes its call
  // with it.
  o.SetActive(false);
  EXPECT_EQ(http.InFlight(), 0);
  EXPECT_EQ(answered, 0);
}

}  // namespace
}  // namespace ambrel
