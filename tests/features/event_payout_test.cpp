/*
 * Ends a collection event or swaps its trophy on a player's state, then checks what moved. The
 * first test follows PayOut through coins, flags, trophy and the events the sink heard; the second
 * leaves PayOut out and calls the two trophy hooks around a swap. The state lives on through the
 * cases of a loop, so each case first sets or clears what it measures.
 */
#include <gtest/gtest.h>

#include <vector>

#include "features/event_controller.h"
#include "home/trophy_slot.h"
#include "rewards/coin_counter.h"
#include "state/player_state.h"
#include "state/state_fixture.h"

namespace ambrel::test {
namespace {

class EventPayoutTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    Start(AMBREL_CONTENT_DIR);
    GameData::LoadOtherResources();
    // The slot is reached through static calls, not through the fixture, so a trophy left pending
    // elsewhere would show up here.
    TrophySlot::Reset();
  }

  // The christmas event with these piece counts, piece 1 first.
  CollectionEventState& Event(const std::vector<int>& counts) {
    const CollectionEventData& data = *GameData::GetCollectionEventById("christmas");
    CollectionEventState& event = Profile().CreateCollectionEvent("christmas", data.PiecesCount, Now() + 3600);
    // Index 0 fills piece 1. With {1, 0, 2} the player holds one of piece 1, none of piece 2 and
    // two of piece 3; pieces past the list get nothing.
    for (int i = 0; i < static_cast<int>(counts.size()); ++i) event.AddPiece(i + 1, counts[i]);
    return event;
  }
  const CollectionEventData& Data() const { return *GameData::GetCollectionEventById("christmas"); }
  int Resources(const std::string& place) const {
    int n = 0;
    // Adds the truth of the whole condition, so each match counts one.
    for (const HeardEvent& e : sink.events) n += e.kind == "resource" && e.place == place;
    return n;
  }
  std::string LastCollectionStatus() const {
    // Searches from the newest event back; an empty result means none was heard.
    for (auto e = sink.events.rbegin(); e != sink.events.rend(); ++e)
      if (e->kind == "collection") return e->place;
    return "";
  }
};

TEST_F(EventPayoutTest, PiecesPayFiveHundredEachAndTheWholeCollectionAddsThePrizeAndAWeeksTrophyOnce) {
  struct Case {
    std::vector<int> counts;
    int coins;
    bool complete;
  };
  const int prize = Data().RewardCoins;
  // Duplicates pay too: the first case holds 12 pieces of nine kinds, so 6000 plus the prize. The
  // second holds three, so 1500 and no prize, as kinds are missing.
  for (const Case& c :
       {Case{{2, 1, 1, 2, 1, 1, 1, 2, 1}, 12 * 500 + prize, true}, Case{{1, 0, 2}, 1500, false}, Case{{}, 0, false}}) {
    SCOPED_TRACE(c.coins);
    sink.events.clear();
    Profile().activeEventTrophy = {};
    int before = Global().Coins();
    CollectionEventState& event = Event(c.counts);
    EXPECT_EQ(EventController::PayOut(event, Data()), c.coins);
    EXPECT_EQ(Global().Coins() - before, c.coins);
    EXPECT_TRUE(event.EventEndInfoShown());
    EXPECT_FALSE(event.EventFinished()) << "the home screen finishes it once it has shown the coins";
    EXPECT_EQ(event.IsMainRewardCollected(), c.complete);
    EXPECT_EQ(Resources("collection_event_pieces_reward"), c.coins > 0 ? 1 : 0);
    EXPECT_EQ(Resources("collection_event_main_reward"), c.complete ? 1 : 0);
    EXPECT_EQ(LastCollectionStatus(), c.complete ? "completed" : "timeout");
    EXPECT_EQ(Game::IsThisTrophyActive("christmas"), c.complete);
    EXPECT_EQ(TrophySlot::PendingTrophy(), c.complete);
    if (c.complete) EXPECT_EQ(Profile().EventTrophy()->DeadlineTimestamp(), Now() + 7 * 86400);

    // A second call on the same event must pay 0 and leave the balance alone.
    EXPECT_EQ(EventController::PayOut(event, Data()), 0) << "paid twice";
    EXPECT_EQ(Global().Coins() - before, c.coins);
    TrophySlot::Reset();
  }
}

TEST_F(EventPayoutTest, AVacationTrophyThatGoesOrComesKeepsTheHourlyCoinsAndTheJarOnTime) {
  constexpr int kClaim = 1773100000;
  struct Case {
    const char* running;  // the trophy the payout replaces
    bool jar;
    int capacity;
    int claimMoves, jarMoves, capacityAfter;
  };
  // A leaving vacation trophy moves the claim back 900 s; an arriving one moves it 2700 s, but
  // only without a jar. Vacation to vacation without a jar therefore adds up to -3600, while the
  // picnic cases show the arrival alone.
  for (const Case& c : {Case{"vacation", false, 0, -900 - 2700, 0, 0}, Case{"vacation", true, 3, -900, -900, 4},
                        Case{"picnic", false, 0, -2700, 0, 0}, Case{"picnic", true, 4, 0, 0, 4}}) {
    SCOPED_TRACE(std::string(c.running) + (c.jar ? " with a jar" : ""));
    Profile().ActivateEventTrophy(c.running, 7);
    Global().SetLastFarmingTime(DateTime::FromUnixSeconds(kClaim));
    Global().SetCoinJarType(c.jar ? 1 : 0);
    Global().SetCoinJarSavedCapacity(c.capacity);
    Global().SetCoinJarLastSavedCapacityTimestamp(kClaim);
    // This hook runs while the old trophy is still the active one; after the next activation it
    // could no longer tell what is being replaced.
    if (Game::IsTrophyActive()) EventController::HandleActiveTrophyOnReplace();
    Profile().ActivateEventTrophy("vacation", 7);
    EventController::HandleTrophyStart();
    EXPECT_EQ(Global().LastFarmingTime().SecondsSinceEpoch() - kClaim, c.claimMoves);
    EXPECT_EQ(Global().CoinJarLastSavedCapacityTimestamp() - kClaim, c.jarMoves);
    EXPECT_EQ(Global().CoinJarSavedCapacity(), c.capacityAfter);
  }
}

}  // namespace
}  // namespace ambrel::test
