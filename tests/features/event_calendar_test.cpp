#include <gtest/gtest.h>

#include <set>
#include <string>

#include "features/event_steps.h"
#include "state/helpers.h"
#include "state/player_state.h"
#include "state/state_fixture.h"

namespace ambrel::test {
namespace {

constexpr double kDay = 86400;
// 2026-12-21 and 2030-07-31, noon UTC.
constexpr double kFirstDay = 1797854400;
constexpr double kLastDay = 1911729600;

class EventCalendarTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    clock.Set(kFirstDay);
    Start(AMBREL_CONTENT_DIR);
    GameData::LoadOtherResources();
    Global().SetLevelsCompleted(CollectionEventSteps::kLevelsForEvent);
  }
};

// Every day of the calendar has its event; a player who finishes each event as it ends meets every
// one of them, the next no later than its second day.
TEST_F(EventCalendarTest, EveryDayOffersAnEventAndAPlayerWhoseLastIsFinishedStartsTheNextByItsSecondDay) {
  std::set<std::string> started;
  for (double now = kFirstDay; now <= kLastDay; now += kDay) {
    clock.Set(now);
    std::optional<std::string> id = Game::CurrentEventId();
    ASSERT_TRUE(id) << "no event on day " << static_cast<int64_t>(now);
    CollectionEventState* stored = Profile().CollectionEvent();
    if (stored && !stored->EventFinished() && !stored->IsEventActive()) stored->FinishEvent();
    if (!CollectionEventSteps::IsEventDue()) continue;
    Game::StartEvent(*id);
    EXPECT_TRUE(started.insert(*id).second) << *id << " started twice";
    const CollectionEventData& data = *GameData::GetCollectionEventById(*id);
    double firstDay = Helpers::ToUtc(data.GetEventStartingDate()).SecondsSinceEpoch();
    EXPECT_LE(now - firstDay, 2 * kDay) << *id << " started late";
  }
  EXPECT_EQ(started.size(), GameData::CollectionEvents().size());
}

}  // namespace
}  // namespace ambrel::test
