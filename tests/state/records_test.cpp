/*
 * Checks the rules that single records keep: coins, boosters, offers, discounts, pets, events,
 * quests, day counts, time texts and timers. The tests call a record's methods directly and read
 * back its values, the number of change events heard, the newest log line or the events in sink.
 * Time comes from a clock that the tests move by hand, so limits can be checked to the second.
 * RecordsTest starts the game in SetUp, while TimeShiftTest starts it in the test and restarts it
 * to see what outlives a run.
 */
#include <stdexcept>

#include "state/helpers.h"
#include "state/time_shift.h"
#include "state_fixture.h"

namespace ambrel::test {
namespace {

class RecordsTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    Start();
    // Starting can leave the new profile marked as changed. With a clean mark here, a later
    // IsDirty check speaks only of what the test itself did.
    Profile().MarkAsClean();
  }
  // Looks at the newest line only, so the expected message must be the last thing logged. The
  // empty check comes first because back() on an empty list is undefined.
  bool LastLogIs(const std::string& text) { return !Log::Captured().empty() && Log::Captured().back().text == text; }
};

TEST_F(RecordsTest, EarnedCoinsAreRaisedOnceBeforeTheGameplaySumGrows) {
  // The sum cannot be -1, so the 0 seen later proves that the handler ran, and that it ran before
  // the 100 coins were added to the gameplay sum.
  int heard = 0, fromGameplayThen = -1;
  Subscription s = GlobalState::OnCoinsChange().Subscribe([&] {
    ++heard;
    fromGameplayThen = Global().CoinsFromGameplay();
  });
  Profile().AddEarnedCoins(100);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(fromGameplayThen, 0);
  EXPECT_EQ(Global().Coins(), 5100);
  EXPECT_EQ(Global().CoinsFromGameplay(), 100);
}

TEST_F(RecordsTest, BoostersOutsideTheArraysAreIgnoredAndCountAsUnlocked) {
  int heard = 0;
  Subscription s = GlobalState::OnBoostersChange().Subscribe([&] { ++heard; });
  EXPECT_TRUE(Global().IsBoosterUnlocked(EBooster::None));
  EXPECT_FALSE(Global().IsBoosterUnlocked(EBooster::Fan));
  // Speed has no place in the arrays, so the call changes nothing, raises no event and leaves the
  // profile clean. Magnet below has one, and its change is heard.
  Global().AddBooster(EBooster::Speed, 3);
  EXPECT_EQ(heard, 0);
  EXPECT_FALSE(Profile().IsDirty());
  Global().AddBooster(EBooster::Magnet, -1);
  EXPECT_EQ(Global().BoosterQuantity(EBooster::Magnet), -1) << "no floor: the spender keeps the balance";
  EXPECT_EQ(heard, 1);
}

TEST_F(RecordsTest, FeaturesAndLocationsAreAddedOnce) {
  Profile().EnableFeature("dev_mode");
  Profile().MarkAsClean();
  Profile().EnableFeature("dev_mode");
  // The second call finds the name already there and leaves both the list and the clean mark
  // alone.
  EXPECT_FALSE(Profile().IsDirty());
  EXPECT_EQ(Profile().enabledFeatures.size(), 1u);
  EXPECT_TRUE(Profile().IsDevMode());
}

TEST_F(RecordsTest, FinishingTheMainOfferStampsItsEnd) {
  int heard = 0;
  Subscription s = GlobalState::OnOfferChange().Subscribe([&] { ++heard; });
  Global().ActivateMainOffer("starter_pack_1", 86400);
  // While the offer runs, this field holds its deadline, a day ahead. Finishing overwrites it with
  // the present time, 60 seconds after the activation.
  EXPECT_EQ(Global().activeOfferTimestamp, Now() + 86400);
  clock.Advance(60);
  Global().FinishOffer("starter_pack_1");
  EXPECT_FALSE(Global().HasActiveMainOffer());
  EXPECT_EQ(Global().activeOfferTimestamp, Now());
  EXPECT_TRUE(LocalState::Instance().offerWasActiveInCurrentSession);
  Global().FinishOffer("unknown");
  // The two events are the activation and the first finish; finishing an unknown offer raises
  // none. A finished offer still counts as activated.
  EXPECT_EQ(heard, 2);
  EXPECT_TRUE(Global().HasActivatedOffer("starter_pack_1"));
}

TEST_F(RecordsTest, ALevelEntryDiscountFreezesWhileTicketsPayTheEntry) {
  // The first call stores the time left while tickets are held, and the second turns it back into
  // a deadline once they are gone.
  auto tick = [&] {
    Global().SaveRemainingEnterLevelDiscountTimeIfNeeded();
    Global().ReactivateEnterLevelDiscountIfNeeded();
  };
  Global().SetLevelTickets(2);
  Global().SetEnterLevelDiscountTimestamp(Now() + 120);
  tick();
  EXPECT_EQ(Global().EnterLevelDiscountTimeRemaining(), 120);
  // The deadline passed 380 seconds ago, yet the discount is active because 120 seconds are
  // stored. When the tickets run out, the next tick sets the deadline to 120 seconds from now and
  // clears the store.
  clock.Advance(500);
  EXPECT_TRUE(Global().IsEnterLevelDiscountActive());
  Global().SetLevelTickets(0);
  tick();
  EXPECT_EQ(Global().EnterLevelDiscountTimestamp(), Now() + 120);
  EXPECT_EQ(Global().EnterLevelDiscountTimeRemaining(), 0);

  Global().SetLevelTickets(1);
  Global().SetEnterLevelDiscountTimestamp(Now() + 1000);
  tick();
  // Of the 1000 seconds left only 600 are stored, so a long discount is cut to that cap when it
  // freezes.
  EXPECT_EQ(Global().EnterLevelDiscountTimeRemaining(), 600);
}

TEST_F(RecordsTest, PetsAreFedFreeOncePerDayAndWithPremiumFood) {
  auto& pets = Profile().Pets();
  pets.AddPet(EPet::Dog);
  pets.FeedPet("dog", false);
  EXPECT_EQ(pets.FindPetState("dog")->foodSecondsPurchased, 1200);
  clock.Advance(1440 * 60);
  pets.FeedPet("dog", false);
  EXPECT_TRUE(LastLogIs("Free pet food is not ready")) << "exactly a day later is still too soon";
  clock.Advance(1);
  pets.FeedPet("dog", false);
  EXPECT_EQ(pets.FindPetState("dog")->foodSecondsPurchased, 2400);

  pets.FeedPet("dog", true);
  EXPECT_TRUE(LastLogIs("Not enough premium pet food"));
  EXPECT_EQ(sink.Count("resource", "premium_food"), 0);
  pets.AddPremiumPetFood(1);
  // Premium food adds 14400 seconds where a free meal adds 1200. The refused try above sent no
  // resource event, so the one counted below belongs to this meal.
  pets.FeedPet("dog", true);
  EXPECT_EQ(pets.FindPetState("dog")->foodSecondsPurchased, 2400 + 14400);
  EXPECT_EQ(sink.Count("resource", "premium_food"), 1);
}

TEST_F(RecordsTest, FoodRunsDownToZeroAndStops) {
  PetState pet(EPet::Cat);
  pet.foodSecondsPurchased = 1200;
  pet.foodSecondsEaten = 1199;
  pet.SaveRemainingTime(1);
  // The first second brings the eaten food from 1199 to 1200. The second one is dropped, because
  // the eaten amount may not pass the purchased one.
  pet.SaveRemainingTime(1);
  EXPECT_EQ(pet.foodSecondsEaten, 1200);
  EXPECT_FALSE(pet.IsThisPetFed());
  EXPECT_EQ(pet.ActiveToTime(), Helpers::CurrentTime());
}

TEST_F(RecordsTest, EventPiecesCountKindsAndDuplicates) {
  auto& e = Profile().CreateCollectionEvent("spring", 3, Now() + 100);
  EXPECT_EQ(e.StartTimestamp(), Now());
  // Three of piece 1 hold two duplicates, and piece 2 adds a second kind; piece 3 is still
  // missing.
  e.AddPiece(1, 3);
  e.AddPiece(2, 1);
  EXPECT_EQ(e.CountDuplicates(), 2);
  EXPECT_EQ(e.CountUniquePieces(), 2);
  EXPECT_FALSE(e.AllPiecesCollected());
  Profile().MarkAsClean();
  // Pieces count from 1, so for three pieces 0 and 4 are the nearest wrong numbers. Piece n is
  // kept at index n - 1, which gives 3, 1, 0 below.
  for (int bad : {0, 4}) e.AddPiece(bad, 1);
  EXPECT_TRUE(LastLogIs("Event AddPiece out of range: 4"));
  EXPECT_FALSE(Profile().IsDirty());
  EXPECT_EQ(e.Pieces(), (std::vector<int>{3, 1, 0}));
}

TEST_F(RecordsTest, ValentinesRunsAUsedBonusPastTheDeadline) {
  Profile().ActivateEventTrophy("valentines", 7);
  auto* t = Profile().EventTrophy();
  t->deadlineTimestamp = Now() + 100;
  t->SetLastUseTimestamp(Now() - 10);
  // At 889 seconds the deadline is 789 seconds past, but the last use is only 899 seconds old and
  // keeps the trophy alive. Two seconds later the use is 901 seconds old and the trophy has
  // expired.
  clock.Advance(889);
  EXPECT_FALSE(t->HasExpired());
  clock.Advance(2);
  EXPECT_TRUE(t->HasExpired());
}

TEST_F(RecordsTest, ChallengeSetsCompleteEveryTenth) {
  ChallengesSetState s;
  // Zero is a multiple of ten as well, but a set with nothing completed must not count as
  // complete.
  for (auto [completed, done] : {std::pair{0, false}, {5, false}, {10, true}, {20, true}}) {
    s.challengesCompleted = completed;
    EXPECT_EQ(ChallengesState::IsSetCompleted(s), done) << completed;
  }
}

TEST_F(RecordsTest, QuestTasksGrowOnDemandAndRaiseOnChange) {
  QuestData quest;
  quest.name = "0001_living_room_sculpture";
  QuestState state(quest);
  int heard = 0;
  Subscription s = ProfileEvents::Instance().OnQuestStateChange.Subscribe([&] { ++heard; });
  // Marking index 3 in a shorter list fills it up to four entries. The repeat changes nothing and
  // raises no event.
  state.MarkTaskCompleted(3, true);
  state.MarkTaskCompleted(3, true);
  EXPECT_EQ(state.completedTasks.size(), 4u);
  EXPECT_EQ(heard, 1);
}

TEST_F(RecordsTest, DailyPlayCountsConsecutiveLocalDays) {
  // Days are the device's local days (UTC+1 here); a last session in the future is another day too.
  auto at = [&](int day, int hour, int minute) {
    return static_cast<int>(
        Helpers::UnixTimeStampFromDate(DateTime::FromCivil(2026, 3, day, hour, minute, 0, DateKind::Local)));
  };
  clock.Set(at(11, 0, 1));
  struct Case {
    int last, days, expected;
    bool result;
  };
  // It is one minute past midnight on 11 March. A last session at 23:59 the day before is two
  // minutes old but still raises the count from 4 to 5. A gap of a day, or a session on the 13th,
  // starts again at 1. No earlier session, or one on the same day, returns false and keeps 4.
  for (Case c : {Case{0, 4, 4, false}, Case{at(10, 23, 59), 4, 5, true}, Case{at(9, 12, 0), 4, 1, true},
                 Case{at(11, 0, 0), 4, 4, false}, Case{at(13, 9, 0), 4, 1, true}}) {
    int days = c.days;
    EXPECT_EQ(Helpers::CheckDailyReward(c.last, days), c.result) << c.last;
    EXPECT_EQ(days, c.expected) << c.last;
  }
}

TEST_F(RecordsTest, UnixSecondsRoundDownAndSaturate) {
  EXPECT_EQ(Helpers::UnixTimeStampFromDate(DateTime::FromUnixSecondsExact(0.9)), 0);
  // Half a second before the epoch gives -1, where a cast to int would cut it to 0. The dates
  // below lie outside the 32-bit range and stop at its ends.
  EXPECT_EQ(Helpers::UnixTimeStampFromDate(DateTime::FromUnixSecondsExact(-0.5)), -1);
  EXPECT_EQ(Helpers::UnixTimeStampFromDate(DateTime::FromCivil(2100, 1, 1, 0, 0, 0, DateKind::Utc)), 2147483647);
  EXPECT_EQ(Helpers::UnixTimeStampFromDate(DateTime::MinValue().AddDays(-5)), INT32_MIN) << "year 1 survives";
  EXPECT_EQ(Helpers::UnixTimeStampFromDate(DateTime::FromCivil(1970, 1, 1, 1, 0, 0, DateKind::Local)), 0)
      << "a local reading is converted first";
}

TEST_F(RecordsTest, CountdownTexts) {
  struct Case {
    int64_t seconds;
    const char *full, *single;
  };
  // The full text shows two neighbouring units, so 3600 drops its seconds. Minus 65 splits toward
  // zero into -1 minute and -5 seconds, each with its own sign, and the single-unit text then
  // shows the seconds.
  for (Case c : {Case{0, "0m 00s", "0s"}, Case{3599, "59m 59s", "59m"}, Case{3600, "1h 00m", "1h"},
                 Case{25 * 3600, "1d 01h", "1d"}, Case{2 * 86400 + 5 * 3600, "2d 05h", "2d"}, Case{90, "1m 30s", "1m"},
                 Case{-65, "-1m -05s", "-5s"}}) {
    EXPECT_EQ(Helpers::TimeSpanToString(c.seconds), c.full);
    EXPECT_EQ(Helpers::TimeSpanToSingleUnitString(c.seconds), c.single);
  }
}

TEST_F(RecordsTest, HighlightMarkers) {
  EXPECT_EQ(Helpers::FormatTags("a [b] c", {"ff0000", true, false}), "a <color=#ff0000><b>b</b></color> c");
  EXPECT_EQ(Helpers::FormatTags("a [b] c", {}), "a b c");
}

TEST_F(RecordsTest, ABrokenAssumptionStopsADevelopmentBuildAndIsReportedInARelease) {
  Start();
  EXPECT_NO_THROW(Helpers::Assert(true, "fine"));
#ifndef NDEBUG
  EXPECT_THROW(Helpers::Assert(false, "deck empty"), std::logic_error);
#else
  Helpers::Assert(false, "deck empty");
  EXPECT_EQ(sink.Count("game", "assert_fail"), 1);
#endif
}

TEST_F(RecordsTest, ATimerWaitsItsDelayAndFinishesOrLoops) {
  // The timer runs for 1 second after a delay of 0.5. The update of 0.7 spends 0.5 on the delay
  // and counts 0.2; the next 0.9 would make 1.1 and is held at 1.
  SimpleTimer once(1, 0.5f, false);
  once.Update(0.7f);
  EXPECT_FLOAT_EQ(once.Time(), 0.2f);
  once.Update(0.9f);
  EXPECT_FLOAT_EQ(once.Time(), 1);
  EXPECT_TRUE(once.Finished());
  SimpleTimer loop(1, 0, true);
  // One update takes off one length only: 2.5 becomes 1.5, not 0.5.
  loop.Update(2.5f);
  EXPECT_FLOAT_EQ(loop.Time(), 1.5f);
  EXPECT_FALSE(loop.Finished());
}

}  // namespace
}  // namespace ambrel::test

namespace ambrel::test {
namespace {

class TimeShiftTest : public StateTest {};

TEST_F(TimeShiftTest, AMovedClockLastsTheRunButWhatItStampedStays) {
  Start();
  auto& shift = TimeShift::Instance();
  DateTime target = DateTime::FromCivil(2030, 1, 1, 0, 0, 0, DateKind::Utc);
  shift.ApplyTimeShiftOnMobiles(target);
  clock.Advance(5);
  // The shift is an offset on a clock that keeps running, so five seconds later the time is the
  // target plus five.
  EXPECT_EQ(Helpers::Now(), Helpers::UnixTimeStampFromDate(target) + 5);
  Global().PermissionDenied();
  // The stamp is taken in shifted time and saved with the profile, so it still lies in 2030 after
  // the restart, when the offset is gone.
  int stamped = Global().lastPermissionDeniedTimestamp;
  Player::Instance().SaveIfDirty();
  Restart();
  EXPECT_EQ(Global().lastPermissionDeniedTimestamp, stamped);
  EXPECT_EQ(Helpers::Now(), Now()) << "a new run starts without the offset";
  auto& again = TimeShift::Instance();
  again.ApplyTimeShiftOnMobiles(Helpers::CurrentTime());
  EXPECT_EQ(TimeShift::Instance().timeShift, 0);
  for (int i = 0; i < 5; ++i) again.NextAndroidTheme();
  EXPECT_EQ(again.themeResId, 1);
}

}  // namespace
}  // namespace ambrel::test
