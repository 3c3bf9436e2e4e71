#include "services/cross_promo.h"

#include "state/helpers.h"
#include "state/player_state.h"
#include "state/state_fixture.h"

namespace ambrel::test {
namespace {

constexpr int kDay = 86400;

class CrossPromoTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    Start();
  }
  // A profile made `age` seconds ago, shown the promotion `shown` times, the last `since` seconds ago
  // (never when 0), with `wins` levels won in this session.
  bool CanShow(int age, int shown, int since, int wins) {
    GlobalState& global = Global();
    global.initTimestamp = Helpers::Now() - age;
    Profile().CrossPromo().SetCounter(shown);
    Profile().CrossPromo().SetLastPromoTimestamp(since ? Helpers::Now() - since : 0);
    LocalState::Instance().LevelsCompletedInSession = wins;
    return CrossPromoController::CanShowCrossPromo();
  }
};

TEST_F(CrossPromoTest, ThePromotionNeedsAnOldProfileThreeWinsAndAPauseThatGrowsWithTheShowings) {
  struct Case {
    int age, shown, since, wins;
    bool shows;
  };
  for (Case c : {
           Case{2 * kDay, 0, 0, 3, true},    // the first one
           Case{kDay - 60, 0, 0, 9, false},  // under a day old
           Case{2 * kDay, 0, 0, 2, false},   // two wins are not enough
           Case{9 * kDay, 5, 3 * kDay - 60, 3, false},
           Case{9 * kDay, 5, 3 * kDay + 60, 3, true},
           Case{9 * kDay, 6, 3 * kDay + 60, 3, false},
           Case{9 * kDay, 6, 5 * kDay + 60, 3, true},
           Case{9 * kDay, 15, 5 * kDay + 60, 3, true},
           Case{9 * kDay, 16, 5 * kDay + 60, 3, false},
           Case{9 * kDay, 16, 7 * kDay + 60, 3, true},
       }) {
    SCOPED_TRACE(testing::Message() << "age " << c.age << ", shown " << c.shown << ", since " << c.since << ", wins "
                                    << c.wins);
    EXPECT_EQ(CanShow(c.age, c.shown, c.since, c.wins), c.shows);
  }
}

}  // namespace
}  // namespace ambrel::test
