// Objects and scenes that end themselves from their own routine, tween completion or event handler.
#include "engine/engine.h"
#include "engine/object.h"
#include "support/test_game.h"

namespace ambrel {
namespace {

struct Self : Component {
  Event<> poked;
  int disabled = 0;
  void OnDisable() override { ++disabled; }
  // Run on an object whose scene is already set to unload. The two waits carry it past the frame
  // in which the scene goes, so reaching the failure means the routine outlived its scene.
  Routine EndScene() {
    Engine::Current().scenes().Unload(object().GetScene()->Name());
    co_await NextFrame();
    co_await NextFrame();
    ADD_FAILURE() << "ran on after its scene went";
  }
};

enum class Way { Routine, Tween, Event };

class TeardownTest : public GameTest, public ::testing::WithParamInterface<Way> {
 protected:
  // Starts the ending `end` from the component's own routine, tween completion or event handler.
  void From(Self& self, std::function<void()> end) {
    switch (GetParam()) {
      case Way::Routine: {
        struct Runner : Component {
          // Takes fn by value, so the coroutine holds its own copy while suspended. The wait after
          // the call checks that a routine can end its own object and still be suspended.
          Routine Run(std::function<void()> fn) {
            fn();
            co_await NextFrame();
          }
        };
        auto& runner = self.object().Add<Runner>();
        runner.StartRoutine(runner.Run(std::move(end)));
        break;
      }
      // Fires after 0.05 seconds, well within the 0.2 the tests wait.
      case Way::Tween: game.engine().tweens().Call(self.object(), 0.05f, std::move(end)); break;
      case Way::Event:
        self.poked.Subscribe(self, std::move(end));
        // Runs the ending from inside the handler, while the event being raised belongs to the
        // component that is ending.
        self.poked.Raise();
        break;
    }
  }
};

TEST_P(TeardownTest, AnObjectDestroysItself) {
  Object& o = CreateObject("self");
  CreateObject("child", &o).Add<Self>();
  auto& self = o.Add<Self>();
  Ref<Object> ref = o;
  From(self, [&o] {
    Destroy(o);
    // The second request for an object already on its way out must change nothing.
    Destroy(o);
  });
  game.Wait(0.2f);
  EXPECT_FALSE(ref);
}

TEST_P(TeardownTest, ASceneUnloadsItself) {
  Scene& level = game.engine().scenes().Create("level");
  game.engine().scenes().SetActive(level);
  Object& o = CreateObject("self");
  auto& self = o.Add<Self>();
  Ref<Object> ref = o;
  From(self, [&self] {
    Engine::Current().scenes().Unload("level");
    self.StartRoutine(self.EndScene());
  });
  game.Wait(0.2f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(game.engine().scenes().Find("level"), nullptr);
  // Neither EndScene nor the Runner's routine may be left over.
  EXPECT_EQ(game.engine().routines().Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, TeardownTest, ::testing::Values(Way::Routine, Way::Tween, Way::Event));

TEST(Teardown, AComponentCanBeTakenOffItsObject) {
  TestGame game;
  Object& o = CreateObject("o");
  auto& self = o.Add<Self>();
  Ref<Self> ref = self;
  Destroy(self);
  Destroy(self);
  // Destroy takes effect in the next step, so the reference still holds here.
  EXPECT_TRUE(ref);
  game.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(o.ComponentCount(), 0);
}

}  // namespace
}  // namespace ambrel
