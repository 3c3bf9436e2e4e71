// The engine run as the tests need it: without a window, on a fixed step of 1/60 s, with a clock that
// moves only with the frames. An engine error logged during a test fails it, unless the test takes it
// as expected with TakeErrors.
#pragma once

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ambrel {

class TestGame {
 public:
  static constexpr double kStartTime = 1'700'000'000;

  // `contentRoot` holds scenes/ and templates/; empty means the tests' own fixtures.
  explicit TestGame(std::string contentRoot = "");
  ~TestGame();
  TestGame(const TestGame&) = delete;
  TestGame& operator=(const TestGame&) = delete;

  Engine& engine() { return *game; }
  ManualClock& clock() { return wallClock; }
  // The scene that is active before any load: parentless objects made by a test land here.
  Scene& scene() { return *testScene; }

  void Step(int frames = 1);
  // Lets frames pass until `seconds` of scaled time have gone by.
  void Wait(float seconds);
  // Steps until the condition holds; false when it still does not after `maxSeconds`.
  bool Until(const std::function<bool()>& condition, float maxSeconds = 10);

  // The engine errors logged so far, which the test thereby expects; they no longer fail it.
  std::vector<std::string> TakeErrors();

  static std::string FixturesRoot();

 private:
  ManualClock wallClock{kStartTime};
  std::unique_ptr<Engine> game;
  Scene* testScene = nullptr;
};

// A test with a TestGame named `game`.
class GameTest : public ::testing::Test {
 protected:
  TestGame game;
};

}  // namespace ambrel
