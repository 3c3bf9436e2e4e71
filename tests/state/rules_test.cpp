/*
 * Tests how level counters, content files and the clock decide the current quest, the rooms, the
 * boosters, the rewards and the running events. Both fixtures write their own content first, since
 * GameData::LoadOtherResources at the end of SetUp loads it. StartPlayingAt sets the counters and
 * runs Game::StartPlaying, and the results are read from Game, the profile and HandOver, which
 * carries the table and the pending coins. A hook records scene requests in place of a real scene
 * change. EventTimingTest adds event files and a time zone with summer time, and moves the clock
 * to local dates.
 */
#include "state/helpers.h"
#include "state_fixture.h"

namespace ambrel::test {
namespace {

// A story of 72 quests like the shipped one: 1, 2, 2, 2, 2, 3, 3 tasks, then 3 each, with their first
// named quests, and 20 idle quests of 3 tasks.
class RulesTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    const char* locations[] = {"paris", "new_york", "alps", "greece", "hawaii", "japan", "savanna", "siberia"};
    const char* named[] = {"living_room_sculpture", "living_room_greek_vase", "living_room_violin",
                           "living_room_skis",      "living_room_globe",      "living_room_dreamcatcher",
                           "living_room_crystals",  "vanity_mirror",          "vanity_box",
                           "vanity_necklace"};
    for (const char* l : locations) WriteContent(std::string("data/locations/") + l + ".json", "{}");
    for (int q = 1; q <= 72; ++q) {
      int tasks = q == 1 ? 1 : q <= 5 ? 2 : 3;
      // Task t of quest q takes the location at index (q + t) % 8. Quest 1 therefore plays in
      // new_york, and quest 4 in hawaii and japan; tests below count on these places, so a change
      // to the rotation or the list breaks them.
      std::string list;
      for (int t = 0; t < tasks; ++t)
        list += std::string(t ? "," : "") + "{\"location\":\"" + locations[(q + t) % 8] + "\"}";
      char name[64];
      // The four-digit number makes the file names sort in story order. The first ten quests take
      // their names from the list, the others are called object_ and their number.
      std::snprintf(name, sizeof name, "%04d_%s", q, q <= 10 ? named[q - 1] : ("object_" + std::to_string(q)).c_str());
      WriteContent(std::string("data/quests/") + name + ".json", "{\"tasks\":[" + list + "]}");
    }
    // Each idle quest has the same three places, with japan as its last task.
    for (int q = 1; q <= 20; ++q) {
      char name[64];
      std::snprintf(name, sizeof name, "%04d_outing_%d", q, q);
      WriteContent(std::string("data/idle_quests/holidays_with_mom/") + name + ".json",
                   R"({"tasks":[{"location":"paris"},{"location":"alps"},{"location":"japan"}]})");
    }
    Start();
    HookScenes();
    GameData::LoadOtherResources();
  }
  void HookScenes() {
    // Every request is recorded before it is judged, so refused ones show up too. Once
    // solitaire_new is accepted, further requests are refused until the test clears switching; an
    // accepted house leaves it false.
    HandOver::Instance().hooks.tryChangeScene = [this](const std::vector<std::string>& scenes) {
      requested.push_back(scenes[0]);
      if (switching) return false;
      switching = scenes[0] == "solitaire_new";
      return true;
    };
  }
  // Writes the counters straight into the profile, so a test can begin at any point of the story
  // without playing up to it.
  void StartPlayingAt(int levels, bool idle = false, int idleLevels = 0) {
    Global().levelsCompleted = levels;
    Global().isIdleQuestStarted = idle;
    Global().idleLevelsCompleted = idleLevels;
    Game::StartPlaying();
  }
  std::vector<std::string> requested;
  bool switching = false;
};

TEST_F(RulesTest, ANewPlayerOpensTheParisTable) {
  StartPlayingAt(0);
  EXPECT_EQ(Game::CurrentQuest(), 1);
  ASSERT_TRUE(Game::ActiveQuestState());
  EXPECT_EQ(Game::ActiveQuestState()->Id(), "0001_living_room_sculpture");
  ASSERT_TRUE(HandOver::Instance().solitaire);
  EXPECT_EQ(HandOver::Instance().solitaire->locationName, "paris");
  EXPECT_EQ(HandOver::Instance().solitaire->section, ESection::Main);
  EXPECT_EQ(requested, (std::vector<std::string>{"solitaire_new", "house"})) << "house comes second and is refused";
  EXPECT_EQ(Game::GetCurrentLocation()->Id(), "new_york");  // quest 1's task, by the fixture's rotation

  // One won level later the game opens at the house.
  requested.clear();
  // What the first start left behind has to go: with switching still set the house would be
  // refused, and the old table would still be there for the check that none was handed over.
  switching = false;
  HandOver::Instance().solitaire.reset();
  StartPlayingAt(1);
  EXPECT_EQ(requested, std::vector<std::string>{"house"});
  EXPECT_FALSE(HandOver::Instance().solitaire);
  EXPECT_EQ(Game::CurrentQuest(), 2);
}

TEST_F(RulesTest, QuestProgressIsRebuiltFromTheLevelCounters) {
  struct Case {
    int levels, quest, counted;
  };
  // Quest ends after 1, 3, 5, 7, 9 (1 level per task on 1-2, 2 on 3, 3 on 4-7 ...).
  for (Case c : {Case{1, 2, 0}, Case{2, 2, 1}, Case{3, 3, 0}, Case{6, 3, 3}, Case{7, 4, 0}}) {
    // The call takes all levels won and changes its argument to those counted in the current
    // quest, which is why it gets a copy. With 6 levels, quest 1 takes 1 and quest 2 takes 2,
    // which leaves 3 in quest 3; a seventh level completes that quest and gives quest 4 with 0.
    int levels = c.levels;
    EXPECT_EQ(Game::GetCurrentNormalQuest(levels), c.quest) << c.levels;
    EXPECT_EQ(levels, c.counted) << c.levels;
  }
  StartPlayingAt(6);
  EXPECT_EQ(Game::CurrentQuest(), 3);
  const QuestState* q = Game::ActiveQuestState();
  // Quest 3 asks for two levels a task, so its three counted levels finish task 0 and leave one on
  // task 1.
  EXPECT_TRUE(q->IsTaskCompleted(0));
  EXPECT_FALSE(q->IsTaskCompleted(1));
  EXPECT_EQ(q->GetTaskCounter(1), 1);
  EXPECT_EQ(requested, std::vector<std::string>{"house"});
}

TEST_F(RulesTest, AfterTheStoryTheLastQuestStaysCompleteUntilTheIdleLineStarts) {
  int levels = 5000;
  // 73 is one past the last quest and means that the story is over. StartPlaying still keeps quest
  // 72, with all tasks done, as long as the idle line has not started. With no task open there is
  // no current location either.
  EXPECT_EQ(Game::GetCurrentNormalQuest(levels), 73);
  StartPlayingAt(5000);
  EXPECT_EQ(Game::CurrentQuest(), 72);
  EXPECT_TRUE(Game::ActiveQuestState()->AllTasksCompleted(*GameData::GetQuestData(72)));
  EXPECT_EQ(Game::GetCurrentLocation(), nullptr);
  EXPECT_EQ(Game::GetAvailableRooms(), 4);

  // An idle quest takes 15 levels, so 29 levels are one whole quest and 14 levels of the second.
  // Only its last task is still open, and that one is in japan.
  StartPlayingAt(5000, true, 29);
  EXPECT_EQ(Game::CurrentQuest(), 73);
  EXPECT_EQ(Game::CurrentIdleQuest(), 2);
  EXPECT_EQ(Game::ActiveQuestState()->Id(), "0002_outing_2");
  EXPECT_EQ(Game::GetCurrentLocation()->Id(), "japan");
  EXPECT_EQ(Game::GetAvailableRooms(), 4);
}

TEST_F(RulesTest, TheIdleLineLoopsEveryTwentyQuests) {
  // Twenty quests of 15 levels make a round of 300. Level 299 is still in quest 20 with 14
  // counted, and 300 begins again at quest 1 with 0. As with the story quests, the argument comes
  // back as the levels counted in the quest.
  for (auto [levels, quest, counted] : {std::tuple{14, 1, 14}, {15, 2, 0}, {299, 20, 14}, {300, 1, 0}}) {
    int l = levels;
    EXPECT_EQ(Game::CheckCurrentIdleQuest(l), quest) << levels;
    EXPECT_EQ(l, counted);
  }
  // The loop message is the last line but one, since the same call logs another line after it. The
  // text is matched exactly as logged, with its closing bracket.
  EXPECT_EQ(Log::Captured()[Log::Captured().size() - 2].text, "[CQ] IdleQuest: reset/loop idle quest)");
}

TEST_F(RulesTest, RoomsOpenWithTheQuests) {
  // The pairs stand on both sides of the steps at quests 8, 20 and 40. Quest 73 gives 1 room here,
  // where the idle line has not started; with it started, a test above gets 4 for the same number.
  for (auto [quest, rooms] : {std::pair{7, 1}, {8, 2}, {19, 2}, {20, 3}, {39, 3}, {40, 4}, {72, 4}, {73, 1}}) {
    Game::CurrentQuest() = quest;
    EXPECT_EQ(Game::GetAvailableRooms(), rooms) << quest;
  }
}

TEST_F(RulesTest, StartingAQuestUnlocksItsLocationsAndCompletingItPays) {
  std::vector<std::string> started;
  Subscription s = Game::OnQuestStarted().Subscribe([&](const QuestData& q) { started.push_back(q.Id()); });
  const QuestData& quest = *GameData::GetQuestData(4);
  Game::StartQuest(quest);
  EXPECT_EQ(started, std::vector<std::string>{quest.Id()});
  EXPECT_EQ(Profile().UnlockedLocations(), (std::vector<std::string>{"hawaii", "japan"}));
  EXPECT_EQ(LocalState::Instance().recentlyUnlockedLocations, Profile().UnlockedLocations());

  Profile().ActivateEventTrophy("cinco_de_mayo", 7);
  // The 6000 go to the saved coins at once, and the same amount is noted in pendingCoins. The
  // active quest is cleared, and a single coin event carries the quest's id. All this is checked
  // with the cinco_de_mayo trophy active.
  Game::CompleteQuest(quest);
  EXPECT_EQ(Global().Coins(), 5000 + 6000);
  EXPECT_EQ(HandOver::Instance().pendingCoins, 6000);
  EXPECT_EQ(Game::ActiveQuestState(), nullptr);
  EXPECT_EQ(sink.Count("resource", "coins"), 1);
  EXPECT_EQ(sink.events.back().extra, quest.Id());
}

TEST_F(RulesTest, BoostersUnlockFromTheirLevel) {
  Global().levelsCompleted = 23;
  EXPECT_FALSE(Game::CanUnlockBoosterNow(EBooster::Fan));
  Global().levelsCompleted = 24;
  EXPECT_TRUE(Game::CanUnlockBoosterNow(EBooster::Fan));
  // The fan opens at 24 levels, not at 23. Unlocking it also gives three fans, so a caller must
  // not add a first stock of its own. Speed counts as unlocked without such a call.
  Game::UnlockBooster(EBooster::Fan);
  EXPECT_TRUE(Game::IsBoosterUnlocked(EBooster::Fan));
  EXPECT_EQ(Global().BoosterQuantity(EBooster::Fan), 3);
  EXPECT_TRUE(Game::IsBoosterUnlocked(EBooster::Speed));
}

TEST_F(RulesTest, TheFirstObstacleOfTheLayoutPicksTheTutorial) {
  using O = CardBase::EObstacle;
  LayoutData layout;
  layout.cards = {LayoutCard{.obstacle = O::SingleLocks}, LayoutCard{.obstacle = O::FreezeLock},
                  LayoutCard{.powerupType = CardBase::EPowerup::Deck}};
  EXPECT_EQ(Game::GetTutorialStepIfNeeded(layout), TutorialBase::EStep::Tutorial_1);
  // The two opening tutorials come before anything on the cards. Once both are done, the cards
  // decide, and the single lock stands first.
  Profile().CompleteTutorial(ETutorial::Tutorial_1);
  Profile().CompleteTutorial(ETutorial::Tutorial_2);
  EXPECT_EQ(Game::GetTutorialStepIfNeeded(layout), TutorialBase::EStep::SingleLock_1);
  // The same two obstacles in the other order give the other tutorial, so the place in the layout
  // decides and not a fixed rank of obstacles.
  std::swap(layout.cards[0], layout.cards[1]);
  EXPECT_EQ(Game::GetTutorialStepIfNeeded(layout), TutorialBase::EStep::FreezeLock_1);
  // With both lock tutorials done, their cards are passed over, and the deck powerup on the third
  // card asks for SupplyCards.
  Game::CompleteTutorialFromTutorialLevel(TutorialBase::EStep::FreezeLock_1);
  Game::CompleteTutorialFromTutorialLevel(TutorialBase::EStep::SingleLock_1);
  EXPECT_EQ(Game::GetTutorialStepIfNeeded(layout), TutorialBase::EStep::SupplyCards);
}

TEST_F(RulesTest, TheBuildCheckStoresThisBuild) {
  GameSettings::Instance().installedBuildNumber = 0;
  EXPECT_FALSE(Game::CheckAndUpdateBuildInfo()) << "a profile made by this build gets no update gift";
  EXPECT_EQ(GameSettings::Instance().installedBuildNumber, 12100);
  // Here the profile itself began on an older build, 1500, and the check returns true. Above, the
  // stored number was old as well, but the profile began on 12100 and got false, so an old number
  // in the settings is not enough.
  GameSettings::Instance().installedBuildNumber = 1800;
  Global().initBuildNumber = 1500;
  EXPECT_TRUE(Game::CheckAndUpdateBuildInfo());
}

TEST_F(RulesTest, EveryCreditShowsInTheProfileAndAsOneEvent) {
  // SetUp may already have sent events, so the total at the end is taken from here.
  int before = static_cast<int>(sink.events.size());
  // The last argument marks the credit as bought. Bought coins raise the balance from 5000 to 6000
  // and leave the gameplay sum at 0, while the 10 daily coins further down, passed with false,
  // count in both.
  Game::AddResourceToPlayerState({EResource::Coins, 1000}, "shop", "", true);
  EXPECT_EQ(Global().Coins(), 6000);
  EXPECT_EQ(Global().CoinsFromGameplay(), 0) << "bought coins are not earned";
  int logged = 0;
  // The comma expression adds the coins and then returns true. The 500 coins bought while this
  // hook is set are reported to it.
  HandOver::Instance().hooks.logCoinsPurchaseInLevel = [&](int coins) { return logged += coins, true; };
  Game::AddResourceToPlayerState({EResource::Coins, 500}, "shop", "", true);
  EXPECT_EQ(logged, 500);
  Game::AddResourceToPlayerState({EResource::Coins, 10}, "daily", "", false);
  EXPECT_EQ(Global().CoinsFromGameplay(), 10);
  Game::AddResourceToPlayerState({EResource::BoosterJoker, 2}, "daily", "", false);
  Game::AddResourceToPlayerState({EResource::DeckRestore, 1}, "daily", "", false);
  Game::AddResourceToPlayerState({EResource::Undo, 2}, "daily", "", false);
  Game::AddResourceToPlayerState({EResource::Joker, 3}, "daily", "", false);
  Game::AddResourceToPlayerState({EResource::LevelTicket, 4}, "daily", "", false);
  Game::AddResourceToPlayerState({EResource::PremiumFood, 5}, "daily", "", false);
  Game::AddResourceToPlayerState({EResource::LevelStar, 1}, "level", "", false);
  // The event has to exist before the piece is credited, and with 6 pieces, since the credit names
  // piece 4.
  Profile().CreateCollectionEvent("spring", 6, Now() + 100);
  Game::AddResourceToPlayerState({EResource::EventPiece, 1, "4"}, "tier", "", false);
  EXPECT_EQ(Global().BoosterQuantity(EBooster::Joker), 2);
  EXPECT_EQ(Global().DeckRestores(), 1);
  EXPECT_EQ(Global().Undos(), 2);
  EXPECT_EQ(Global().Jokers(), 3);
  EXPECT_EQ(Global().LevelTickets(), 4);
  EXPECT_EQ(Profile().Pets().PremiumPetFoodCount(), 5);
  EXPECT_EQ(Profile().CollectionEvent()->CountPieces(4), 1);
  // Eleven credits since the start of the test, eleven events: three of coins and one each of
  // eight other kinds. The coins reported to the hook send theirs as well.
  EXPECT_EQ(static_cast<int>(sink.events.size()) - before, 11);
  EXPECT_EQ(sink.events.back().name, "event_piece");

  // A booster does not count as pending coins, so the sum stays 0 until coins are added.
  Game::AddPendingResource({EResource::BoosterFan, 1});
  EXPECT_EQ(HandOver::Instance().pendingCoins, 0);
  Game::AddPendingResource({EResource::Coins, 500});
  EXPECT_EQ(HandOver::Instance().pendingCoins, 500);
}

TEST_F(RulesTest, RewardDrawsFollowTheBuyIn) {
  Global().levelsCompleted = 40;  // buy-in 1500
  // The draws are random, so the checks are limited to what must hold for every draw and repeated
  // 50 times.
  for (int i = 0; i < 50; ++i) {
    auto daily = Game::DrawDailyRewards();
    ASSERT_EQ(daily.size(), 2u);
    EXPECT_EQ(daily[0].Quantity(), 1500);
    auto challenge = Game::DrawChallengeReward();
    ASSERT_EQ(challenge.size(), 3u);
    EXPECT_EQ(challenge[0].Quantity(), 8000);
    EXPECT_NE(challenge[2].Type(), EResource::PremiumFood) << "a player without a pet gets no food";
    EXPECT_EQ(Game::DrawSmallEventReward().size(), 1u);
  }
}

TEST_F(RulesTest, TierRewardsGiveNewPiecesFirstAndDuplicatesOnceAllAreHeld) {
  Global().levelsCompleted = 40;
  CollectionEventData data;
  data.PiecesCount = 3;
  auto& e = Profile().CreateCollectionEvent("spring", 3, Now() + 1000);
  // With two tier rewards collected and no piece held, the chance of a new piece is raised to 100
  // percent. The log line checked below shows that the piece came by this rule and not by luck.
  e.SetCollectedTierReward(2);
  auto small = Game::DrawEventTierReward(EventRewardTier::ERewardType::Small, data);
  ASSERT_EQ(small.size(), 2u);
  // The coin parts of the three tiers are 375, 600 and 900, which are 25, 40 and 60 percent of the
  // buy-in of 1500 at 40 levels.
  EXPECT_EQ(small[0].Quantity(), 375);
  EXPECT_EQ(small[1].Type(), EResource::EventPiece);
  EXPECT_EQ(LocalState::Instance().newCollectionEventPieces.size(), 1u);
  bool overrideLogged = false;
  for (auto& l : Log::Captured()) overrideLogged |= l.text == "New event piece override: 100% chance";
  EXPECT_TRUE(overrideLogged);

  e.SetCollectedTierReward(5);
  auto medium = Game::DrawEventTierReward(EventRewardTier::ERewardType::Medium, data);
  EXPECT_EQ(medium[0].Quantity(), 600);
  EXPECT_EQ(Game::DrawEventTierReward(EventRewardTier::ERewardType::Big, data)[0].Quantity(), 900);

  e.CheatAddAllPieces();
  // Read after the medium and big draws, since those may announce pieces too; only later growth
  // would be wrong.
  std::size_t announced = LocalState::Instance().newCollectionEventPieces.size();
  for (int i = 0; i < 20; ++i) {
    auto items = Game::DrawEventTierReward(EventRewardTier::ERewardType::Big, data);
    EXPECT_EQ(items.back().Type(), EResource::EventPiece);
  }
  EXPECT_EQ(LocalState::Instance().newCollectionEventPieces.size(), announced) << "every later piece a duplicate";

  // A new event starts with no pieces. Nine collected rewards must not lead to a duplicate here,
  // because there is none to draw from.
  auto& fresh = Profile().CreateCollectionEvent("summer", 3, Now() + 1000);
  fresh.SetCollectedTierReward(9);
  auto none = Game::DrawEventTierReward(EventRewardTier::ERewardType::None, data);
  ASSERT_EQ(none.size(), 1u) << "with no piece held, a duplicate cannot be drawn: a new one comes instead";
}

// The calendar rules on fixtures, in a zone that changes its clock on the last Sunday of March.
class EventTimingTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    // In 2026 this zone goes from UTC+1 to UTC+2 on 29 March, inside the window of a_spring, which
    // makes that window one hour short of 14 days.
    zone = MakeNamedTimeZone("Europe/Warsaw");
    WriteContent("data/events/a_spring.json",
                 R"({"StartDate": "2026-03-20", "EndDate": "2026-04-02", "PiecesCount": 6,
                     "eventRewards": [{"RewardType": 1, "TokensRequired": 10}]})");
    WriteContent("data/events/b_overlap.json",
                 R"({"StartDate": "2026-03-25", "EndDate": "2026-04-10", "PiecesCount": 6})");
    WriteContent("data/events/c_day.json", R"({"StartDate": "2026-06-01", "EndDate": "2026-06-01"})");
    Start();
    GameData::LoadOtherResources();
  }
  // Sets the clock to a local time in 2026. The conversion uses the zone chosen in SetUp, so the
  // same local hour lies one UTC hour earlier after the change in March.
  void AtLocal(int month, int day, int hour, int minute = 0) {
    DateTime local = DateTime::FromCivil(2026, month, day, hour, minute, 0, DateKind::Local);
    clock.Set(static_cast<double>(Helpers::UnixTimeStampFromDate(local)));
  }
};

TEST_F(EventTimingTest, AnEventIsOfferedThroughTheDayAfterItsEndAndStartsOnlyInItsFirstHalf) {
  AtLocal(3, 19, 23, 59);
  EXPECT_EQ(Game::CurrentEventId(), std::nullopt);
  AtLocal(3, 20, 0);
  EXPECT_EQ(Game::CurrentEventId(), "a_spring");
  // The end date of a_spring is 2 April, so the last minute of 3 April is still offered. b_overlap
  // has been open since 25 March, but comes up only when a_spring is over.
  AtLocal(4, 3, 23, 59);
  EXPECT_EQ(Game::CurrentEventId(), "a_spring") << "overlapping windows: the first loaded; the day after the end";
  AtLocal(4, 4, 0);
  EXPECT_EQ(Game::CurrentEventId(), "b_overlap");

  // 14 local days hold a spring change, so only 13 whole UTC days: the latest start is 6 days in.
  AtLocal(3, 26, 0);
  EXPECT_TRUE(Game::IsTimeForCollectionEvent("a_spring"));
  AtLocal(3, 26, 0, 1);
  EXPECT_FALSE(Game::IsTimeForCollectionEvent("a_spring"));
  // One whole day halves to 0 in whole days, just as 13 gives 6 above, so the latest start is the
  // opening midnight itself.
  AtLocal(6, 1, 0);
  EXPECT_TRUE(Game::IsTimeForCollectionEvent("c_day")) << "a one-day event may start at its midnight only";
  clock.Advance(1);
  EXPECT_FALSE(Game::IsTimeForCollectionEvent("c_day"));
}

TEST_F(EventTimingTest, AStartedEventClosesSilentlyThirtyDaysAfterItsDeadline) {
  AtLocal(3, 21, 10);
  Game::StartEvent("a_spring");
  EXPECT_TRUE(LocalState::Instance().eventUnlocked);
  EXPECT_EQ(sink.Count("collection", "a_spring"), 1);
  // The deadline is the midnight that ends the last day: 2 April is played in full, and 3 April at
  // 0:00 local time is the limit.
  EXPECT_EQ(Profile().CollectionEvent()->DeadlineTimestamp(),
            Helpers::UnixTimeStampFromDate(DateTime::FromCivil(2026, 4, 3, 0, 0, 0, DateKind::Local)));
  EXPECT_TRUE(Game::IsEventActive());
  // 29 days after the deadline the event is still kept; at exactly 30 it is closed. StartPlaying
  // does this without a separate call, marks the end info as shown, and a small event starts in
  // its place.
  clock.Set(Profile().CollectionEvent()->DeadlineTimestamp() + 29 * 86400.0);
  EXPECT_FALSE(Game::FinishActiveCollectionEventSilentlyIfNeeded());
  clock.Set(Profile().CollectionEvent()->DeadlineTimestamp() + 30 * 86400.0);
  Game::StartPlaying();
  EXPECT_FALSE(Game::IsEventActive());
  EXPECT_TRUE(Profile().CollectionEvent()->EventEndInfoShown());
  EXPECT_EQ(sink.events.back().place, "expired");
  EXPECT_TRUE(LocalState::Instance().SmallEventStarted);
}

TEST_F(EventTimingTest, SmallEventsKeepTheirGapsAndNeverRepeat) {
  AtLocal(3, 27, 12);
  EXPECT_TRUE(Game::IsTimeForSmallEvent()) << "nothing played yet";
  // The next id is drawn at random, so 30 rounds give a repeat a good chance to show up. Each
  // event is finished before the next one starts.
  for (int run = 0; run < 30; ++run) {
    std::string last = Profile().SmallEvent() ? Profile().SmallEvent()->Id() : "";
    std::string next = Game::PickNewSmallEventId();
    EXPECT_NE(next, last);
    Game::StartSmallEvent(next);
    EXPECT_EQ(Profile().SmallEvent()->DeadlineTimestamp(), Now() + 2 * 86400);
    EXPECT_FALSE(Game::IsTimeForSmallEvent());
    Profile().SmallEvent()->FinishEvent();
  }
  // The clock stood still during the rounds, so the last event finished just now. 23 hours later
  // it is too soon, and 25 hours later a new one may start.
  clock.Advance(23 * 3600);
  EXPECT_FALSE(Game::IsTimeForSmallEvent());
  clock.Advance(2 * 3600);
  EXPECT_TRUE(Game::IsTimeForSmallEvent());

  Profile().CreateCollectionEvent("a_spring", 6, Now() + 86400 * 10);
  clock.Advance(10 * 3600);
  EXPECT_FALSE(Game::IsTimeForSmallEvent()) << "a collection event started 10 hours ago";
  // This is 48 hours after the collection event began, so its start no longer stands in the way.
  // While it runs, the longer gap of 8 days after the small event's deadline applies, and only 25
  // hours of it have passed.
  clock.Advance(38 * 3600);
  EXPECT_FALSE(Game::IsTimeForSmallEvent()) << "the last small event's deadline is not 8 days past";
  clock.Set(Profile().SmallEvent()->DeadlineTimestamp() + 8 * 86400.0 + 1);
  EXPECT_TRUE(Game::IsTimeForSmallEvent());
}

TEST_F(EventTimingTest, TrophiesWithoutAnEventExpireAtTheStart) {
  Profile().ActivateEventTrophy("vacation", 7);
  // The active vacation trophy cuts the charge time from 3600 to 2700 seconds. No event file here
  // is called vacation, so StartPlaying ends the trophy and the full time returns, while a_spring
  // has a file and its trophy stays.
  EXPECT_EQ(GameData::FarmingChargeTimeInSeconds(), 2700);
  Game::StartPlaying();
  EXPECT_FALSE(Game::IsTrophyActive());
  EXPECT_EQ(GameData::FarmingChargeTimeInSeconds(), 3600);
  Profile().ActivateEventTrophy("a_spring", 7);
  Game::StartPlaying();
  EXPECT_TRUE(Game::IsThisTrophyActive("a_spring"));
}

}  // namespace
}  // namespace ambrel::test
