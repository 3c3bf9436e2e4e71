/*
 * Checks how long event handlers live and what happens when the handler list changes during a
 * raise. A subscription is held either by a Subscription handle or by an owner, such as a Lifetime
 * or an Object, and ends with it.
 */
#include "engine/event.h"

#include "engine/object.h"
#include "support/test_game.h"

namespace ambrel {
namespace {

using EventTest = GameTest;

// An event that is never raised keeps no handler of an owner that is gone.
TEST_F(EventTest, HandlersOfOwnersGoneAreLetGoWithoutARaise) {
  Event<> seldom;
  int heard = 0;
  for (int level = 0; level < 100; ++level) {
    // Each turn's owner dies at the closing brace, leaving 100 handlers without one before the
    // first raise.
    Lifetime screen;
    seldom.Subscribe(screen, [&] { ++heard; });
  }
  Lifetime kept;
  seldom.Subscribe(kept, [&] { ++heard; });
  EXPECT_EQ(seldom.Count(), 1u);
  seldom.Raise();
  EXPECT_EQ(heard, 1);
}

TEST_F(EventTest, HandlersRunInOrderSurviveChangesAndAFailingOneEndsAlone) {
  Event<int> changed;
  std::vector<std::string> heard;
  Subscription late;
  Subscription first = changed.Subscribe([&](int v) {
    heard.push_back("first " + std::to_string(v));
    // Added during Raise(1), so it is first called in Raise(2).
    late = changed.Subscribe([&](int) { heard.push_back("late"); });
  });
  Subscription failing = changed.Subscribe([&](int) -> void { throw EngineError("broken handler"); });
  Subscription third = changed.Subscribe([&](int) {
    heard.push_back("third");
    // Removes a handler while the raise is still running; "first" has had its turn in this round
    // and is absent from the next.
    first.Reset();
  });
  changed.Raise(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "third"}));
  EXPECT_EQ(game.TakeErrors().size(), 1u);
  heard.clear();
  changed.Raise(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"third", "late"}));
  // The failing handler is still subscribed and threw again in the second raise, so its error is
  // taken out as well.
  game.TakeErrors();
}

TEST_F(EventTest, ASubscriptionEndsWithItsOwner) {
  Event<> tapped;
  int count = 0;
  Object& owner = CreateObject("owner");
  tapped.Subscribe(owner, [&] { ++count; });
  tapped.Raise();
  Destroy(owner);
  game.Step();
  tapped.Raise();
  EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace ambrel
