/*
 * Checks the game's price and reward formulas, its small parsers and name lookups, and the loading
 * of content records. The formula tests run on a started game, set the player's level directly and
 * compare exact values, or the lowest and highest of many draws where chance is involved. The
 * content tests write their own small files first and start the game afterwards, so that loading
 * sees them. They cover the records that load as well as the errors reported for the ones that do
 * not.
 */
#include "state/helpers.h"
#include "state_fixture.h"

namespace ambrel::test {
namespace {

class GameDataTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    Start();
  }
  // The current level is one more than the levels completed, so level 1 means none completed. The
  // field is written directly and nothing is saved.
  void AtLevel(int level) { Global().levelsCompleted = level - 1; }
  // How a random draw lands, seen over many draws.
  template <class F>
  std::pair<int, int> Spread(F draw) {
    // The bounds start at the opposite extremes, so the first draw sets both. Callers compare them
    // exactly, which needs both ends of the range to turn up among the 400 draws.
    int lo = INT32_MAX, hi = INT32_MIN;
    for (int i = 0; i < 400; ++i) {
      int v = draw();
      lo = std::min(lo, v), hi = std::max(hi, v);
    }
    return {lo, hi};
  }
};

TEST_F(GameDataTest, PricesStepUpWithTheLevel) {
  // The pairs sit on both sides of each step: 13 is the last level at 500 and 14 the first at
  // 1000, and so on up to 208 and 209.
  for (auto [level, buyIn] : {std::pair{13, 500},
                              {14, 1000},
                              {37, 1000},
                              {38, 1500},
                              {73, 1500},
                              {74, 2000},
                              {103, 2000},
                              {104, 2500},
                              {208, 2500},
                              {209, 3000}}) {
    AtLevel(level);
    EXPECT_EQ(GameData::CurrentBuyInAmount(), buyIn) << level;
    EXPECT_EQ(GameData::GetCurrentJokerPrice(), 3 * buyIn);
  }
  AtLevel(1);
  EXPECT_EQ(GameData::GetCurrentUndoPrice(0), 125);
  // The second undo costs half as much again as the first: 125 * 1.5 is 187.5, and the fraction is
  // dropped.
  EXPECT_EQ(GameData::GetCurrentUndoPrice(1), 187) << "187.5 truncated";
  AtLevel(20);
  // Four times the buy-in of 1000 that holds at level 20.
  EXPECT_EQ(GameData::GetCurrentDeckRestorePrice(2), 4000);
  AtLevel(40);
  EXPECT_EQ(GameData::LevelEntryCost(), 1500);
  // The discount counts while its timestamp lies ahead. It takes a quarter off: 1500 becomes 1125.
  Global().SetEnterLevelDiscountTimestamp(Now() + 60);
  EXPECT_EQ(GameData::LevelEntryCost(), 1125);
}

TEST_F(GameDataTest, TheBoosterPriceHoldsTheLevelOfTheStart) {
  EXPECT_EQ(GameData::GetBoosterPrice(EBooster::Fan), 1500);
  AtLevel(300);
  // AtLevel changes only the state in memory, so it must be saved for Restart to read level 300
  // back.
  Player::Instance().SaveToFile();
  EXPECT_EQ(GameData::GetBoosterPrice(EBooster::Magnet), 1500);
  Restart();
  // The new start sees level 300, where the buy-in is 3000, and the price is three times that.
  // Before it was three times 500.
  EXPECT_EQ(GameData::BoostersPrice(), 9000);
}

TEST_F(GameDataTest, ScatteredCoinsHaveAFloor) {
  AtLevel(1);
  // The parentheses round the pair keep the macro from splitting it at the comma inside the
  // braces.
  EXPECT_EQ(Spread([] { return GameData::TotalCoinsToScatter(1, 30); }), (std::pair{200, 400}));
  EXPECT_EQ(GameData::TotalCoinsToScatter(0, 30), 500);
  EXPECT_EQ(GameData::TotalCoinsToScatter(9, 30), 200);
  // The floor of 200 does not reach this far: with 60 in place of 30 nothing is scattered.
  EXPECT_EQ(GameData::TotalCoinsToScatter(9, 60), 0);
  EXPECT_EQ(Spread([] { return GameData::TotalCoinsToScatter(6, 10); }), (std::pair{800, 1000}));
}

TEST_F(GameDataTest, TrophyBonusValues) {
  struct Case {
    const char* id;
    int extra, value;
  };
  // The second value matters to some trophies only: farmers_market goes from 100 to 300 between 4
  // and 5, and cinco_de_mayo gives back the 3000 passed in. An id that is not known is worth 0.
  for (Case c :
       {Case{"vacation", 0, 2700}, Case{"easter", 0, 900}, Case{"cozy_season", 0, 300}, Case{"farmers_market", 4, 100},
        Case{"farmers_market", 5, 300}, Case{"thanksgiving", 5, 2}, Case{"casino", 3, 3000},
        Case{"cinco_de_mayo", 3000, 3000}, Case{"summer_solstice", 0, 1}, Case{"spring", 0, 2}, Case{"unknown", 9, 0}})
    EXPECT_EQ(GameData::GetTrophyBonusValue(c.id, c.extra), c.value) << c.id;
  // Level 1 fixes the buy-in at 500, the amount the percentages below are taken of.
  AtLevel(1);
  // p from 5 to 15 percent of 500 in tens, halves to even: 2.5 gives 20, 7.5 gives 80.
  EXPECT_EQ(Spread([] { return GameData::GetTrophyBonusValue("new_year", 0); }), (std::pair{20, 80}));
  // Both products are exact halves, 2.5 and 3.5, and each goes to its even neighbour. Rounding
  // halves up would give 3 for the first.
  EXPECT_EQ(RoundedProduct(0.5f, 5.0f), 2);
  EXPECT_EQ(RoundedProduct(0.5f, 7.0f), 4);
}

TEST_F(GameDataTest, SmallFormulas) {
  // The three results fit the argument plus a tenth of it, cut to a whole number, plus 20: 45 + 4
  // + 20 is 69.
  EXPECT_EQ(Game::NextCoinJarOfferAt(20), 42);
  EXPECT_EQ(Game::NextCoinJarOfferAt(0), 20);
  EXPECT_EQ(Game::NextCoinJarOfferAt(45), 69);
  EXPECT_EQ(GameData::BoosterUnlockLevel(EBooster::Joker), 35);
  EXPECT_THROW(GameData::BoosterEffectCounter(EBooster::Speed), std::logic_error);
  EXPECT_EQ(GameData::GetPetBonusValue("dog", 0), 150);
  EXPECT_EQ(GameData::GetPetBonusValue("dog", 2), 1);
  AtLevel(13);
  EXPECT_FALSE(Game::CanStartServingAds());
  AtLevel(14);
  EXPECT_TRUE(Game::CanStartServingAds());
  Log::Clear();
}

TEST_F(GameDataTest, ChallengeSequences) {
  using R = CardBase::ERank;
  using S = CardBase::ESuit;
  using C = CardBase::EColor;
  // An underscore separates the steps. A step may name a rank alone, a rank with a suit, or just a
  // colour, and what it leaves out stays None.
  EXPECT_EQ(GameData::GetChallengeSteps("K_QH_R"),
            (std::vector<ChallengeStep>{
                {R::King, S::None, C::None}, {R::Queen, S::Hearts, C::None}, {R::None, S::None, C::Red}}));
  // Lower case letters are read like capitals.
  EXPECT_EQ(GameData::GetChallengeSteps("ah_2c"),
            (std::vector<ChallengeStep>{{R::Ace, S::Hearts, C::None}, {R::Two, S::Clubs, C::None}}));
  // Nothing between two underscores still makes a step, so the count is three and not two.
  EXPECT_EQ(GameData::GetChallengeSteps("K__Q").size(), 3u);
  // With printing off, the log line does not go to the console, yet it is still captured, as the
  // check further down shows.
  Log::SetPrinting(false);
  ::testing::internal::CaptureStderr();
  // A wrong symbol is reported but keeps its place as a blank step, so the length of the sequence
  // does not change.
  EXPECT_EQ(GameData::GetChallengeSteps("X"), std::vector<ChallengeStep>{ChallengeStep{}});
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Incorrect symbol: X"), std::string::npos);
  // The switch is shared by the whole process, so it is turned on again for the tests that follow.
  Log::SetPrinting(true);
  EXPECT_EQ(Log::Captured().back().text, "[CH] Incorrect symbol in sequence!!! Incorrect symbol: X");
  Log::Clear();
  // Here the separators are kept as symbols of their own, unlike in the steps above.
  EXPECT_EQ(GameData::GetSequenceSymbols("K_QH"), (std::vector<std::string>{"K", "_", "QH"}));
  EXPECT_EQ(GameData::GetSequenceSymbols("2S"), std::vector<std::string>{"2S"});
}

TEST_F(GameDataTest, TiersRepeatAfterTheLast) {
  CollectionEventData e;
  e.eventRewards = {{EventRewardTier::ERewardType::Small, 10, false},
                    {EventRewardTier::ERewardType::Medium, 20, true},
                    {EventRewardTier::ERewardType::Big, 30, false}};
  // The tiers cost 10, 20 and 30, so they are reached at 10, 30 and 60. Then the list starts over,
  // and the next ones come at 70 and 90.
  for (auto [total, tiers] : {std::pair{9, 0}, {10, 1}, {59, 2}, {60, 3}, {70, 4}, {90, 5}})
    EXPECT_EQ(GameData::EventCountCurrentRewardTier(e, total), tiers) << total;
  // Tiers are counted from zero: number 3 is the first tier of the second pass, 60 + 10.
  EXPECT_EQ(GameData::EventCountTokensForRewardTier(e, 3), 70);
  EXPECT_EQ(GameData::CountEventRewardProgress(e, 15), 15);
  // Of 15 tokens the first tier used up 10, which leaves 5 for the bar.
  EXPECT_EQ(GameData::EventCountValueProgressBar(e, 15), 5);
  // Number 4 falls on the second tier again, which needs 20.
  EXPECT_EQ(GameData::EventCountMaxValueProgressBar(e, 4), 20);
  EXPECT_TRUE(GameData::HasProgressBarTwoRewardsToShow(e, 0));
  EXPECT_FALSE(GameData::HasProgressBarTwoRewardsToShow(e, 2));
  CollectionEventData zero;
  // A tier that costs nothing would be passed over and over without using up the total, so the
  // count has to stop by itself.
  zero.eventRewards = {{EventRewardTier::ERewardType::Small, 0, false}};
  EXPECT_EQ(GameData::EventCountCurrentRewardTier(zero, 5), 1) << "a pass that adds nothing ends the count";
}

TEST_F(GameDataTest, AddressesAndNames) {
  EXPECT_EQ(GameData::GetAssetBundlesDatabaseName("android"), "12100_android.json");
  // Only the cdn part of the host is taken out; an address without it comes back unchanged, as the
  // next line shows.
  EXPECT_EQ(GameData::AlternateUrlWithoutCdn("https://assets.cdn.example.org/a"), "https://assets.example.org/a");
  EXPECT_EQ(GameData::AlternateUrlWithoutCdn("https://example.org/a"), "https://example.org/a");
  EXPECT_EQ(GameData::GetHeroNameFromId("olivia_lost_dog"), "olivia");
  EXPECT_EQ(GameData::GetHeroNameFromId("mom_at_home"), "mom");
  // An id that begins with no known hero falls back to the general name.
  EXPECT_EQ(GameData::GetHeroNameFromId("grandpa"), "hero");
  EXPECT_EQ(GameData::TryRetrivePlayerGuidFromJson("{\"guid\":\"0d5f3a6c-1b2e-4c3d-8e9f-0a1b2c3d4e5f\"}"),
            "0d5f3a6c-1b2e-4c3d-8e9f-0a1b2c3d4e5f");
  EXPECT_EQ(Playlist::FromName("new_york"), EPlaylist::Challenge_NewYork);
  // An unknown name gives None and does not throw.
  EXPECT_EQ(Playlist::FromName("Paris"), EPlaylist::None);
  EXPECT_EQ(Location::FromName("New_York"), ELocation::None);
  EXPECT_EQ(Resource(EResource::EventPiece, 1, "7").Variant(), "7");
  // A number outside the named values must still give a text, as it may come from a cast.
  EXPECT_EQ(Resource::ToName(static_cast<EResource>(14)), "unknown");
  EXPECT_EQ(Resource::FromName("Coins"), EResource::None);
  EXPECT_EQ(Game::BoosterName(EBooster::Speed), "unknown");
  // Ten is the rank whose short name has two characters.
  EXPECT_EQ(CardBase::ShortRankAndSuitName(CardBase::ERank::Ten, CardBase::ESuit::Hearts), "10H");
  EXPECT_EQ(CardBase::ShortRankAndSuitName(CardBase::ERank::Joker, CardBase::ESuit::Wildcard), "");
  EXPECT_EQ(CardBase::RankNameFor(static_cast<CardBase::ERank>(20)), "");
  // The number passed in picks the box picture, even though the type says Box_1; a bag ignores it.
  EXPECT_EQ(AtlasName::GetContainerAtlas(ERewardContainerType::Box_1, 3), "box_3");
  EXPECT_EQ(AtlasName::GetContainerAtlas(ERewardContainerType::Bag, 3), "bag");
  Log::Clear();
}

class ContentFixtureTest : public StateTest {};

TEST_F(ContentFixtureTest, RecordsLoadInNameOrderAndAWrongOneIsReportedWithItsFileAndField) {
  // Written out of order on purpose: the second quest first, so that loading by name can be told
  // from loading by creation.
  WriteContent("data/quests/0002_b.json", R"({"tasks": [{"location": "alps"}]})");
  WriteContent("data/quests/0001_a.json", R"({"tasks": [{"location": "paris"}], "rewardType": 2})");
  // A number where a text belongs drops this quest, so two of the three files remain.
  WriteContent("data/quests/0003_c.json", R"({"tasks": [{"location": 5}]})");
  WriteContent("data/events/spring.json",
               R"({"StartDate": "2023-03-01", "EndDate": "14.03.2023", "PiecesCount": 4,
                   "eventRewards": [{"RewardType": 1, "TokensRequired": 10}]})");
  WriteContent(
      "layouts/regular/001.json",
      R"({"guid": "g1", "cards": [{"x": 1, "obstacle": 5}, {"powerupType": 1}], "analyzerData": {"streaksAvg": 0.7}})");
  WriteContent("layouts/regular/tutorial/002.json", R"({"guid": "g2"})");
  // The last entry names a layout that does not exist. It is reported and left out, while the
  // other two stay usable.
  WriteContent("data/playlists/normal.json",
               R"({"layouts": ["layouts/regular/tutorial/002", "layouts/regular/001", "layouts/regular/x"]})");
  // Content has to be on disk before the start and the two load calls read it.
  Start();
  GameData::LoadOtherResources();
  GameData::LoadLayoutsResources();
  EXPECT_TRUE(GameData::AreResourcesLoaded()) << "an empty items folder counts as loaded";
  ASSERT_EQ(GameData::Quests().size(), 2u);
  EXPECT_EQ(GameData::Quests()[0].Id(), "0001_a");
  // Number 2 reaches 0002_b, which stands at index 1 of the list.
  EXPECT_EQ(GameData::GetQuestData(2)->tasks[0].location, "alps");
  // The digits before the underscore are enough to find a quest, and the part after it is its
  // name.
  EXPECT_EQ(GameData::GetQuestName(*GameData::GetQuestById("0001")), "a");
  // The bad end date of the spring event is not among the errors: that record loads, and only its
  // deadline is affected.
  ASSERT_EQ(GameData::LoadErrors().size(), 2u);
  EXPECT_EQ(GameData::LoadErrors()[0].Describe(),
            "data/quests/0003_c.json: field 'tasks[0].location': expected a text");
  EXPECT_EQ(GameData::LoadErrors()[1].Describe(),
            "data/playlists/normal.json: field 'layouts[2]': no layout layouts/regular/x");

  const CollectionEventData* spring = GameData::GetCollectionEventById("spring");
  ASSERT_TRUE(spring);
  EXPECT_EQ(spring->GetEventDeadline(), DateTime::MinValue(DateKind::Local)) << "a bad end date stays unconverted";
  EXPECT_EQ(spring->GetEventStartingDate().FormatDate(), "2023-03-01");

  // Playlist positions start at zero, so 1 is the second entry.
  const LayoutData* layout = GameData::GetLayoutFromPlaylist(EPlaylist::Normal, 1);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->guid, "g1");
  EXPECT_TRUE(layout->HasCyclingCards());
  EXPECT_EQ(layout->ObstacleName(), "cycling_locks");
  EXPECT_EQ(GameData::FindLayoutByGuid("g2"), "layouts/regular/tutorial/002") << "found by the path it was read from";
  // Only positions 0 and 1 exist. Either layout may be drawn, and both guids have two characters,
  // so the size is what can be checked.
  EXPECT_EQ(GameData::GetLayoutFromPlaylist(EPlaylist::Normal, 2)->guid.size(), 2u) << "out of range: random";
  EXPECT_EQ(GameData::Layouts()[0].analyzerData.streaksAvg, 0.7f);
  Log::Clear();
}

TEST_F(ContentFixtureTest, LayoutQueries) {
  using O = CardBase::EObstacle;
  auto layoutOf = [](std::vector<O> obstacles) {
    LayoutData l;
    for (O o : obstacles) l.cards.push_back(LayoutCard{.obstacle = o});
    return l;
  };
  // The order of the cards does not decide: single locks are named even though multi locks come
  // first.
  EXPECT_EQ(layoutOf({O::MultiLocks, O::SingleLocks}).ObstacleName(), "single_locks");
  LayoutData rotten = layoutOf({O::Rotten});
  // A rotten card alone counts neither as a hazard nor as a named obstacle.
  EXPECT_FALSE(rotten.HasHazards());
  EXPECT_FALSE(rotten.ObstacleName());
  EXPECT_EQ(rotten.SpecialCardsNamesOnLevel(), "None");
  // Each obstacle is listed once, in the order of its first card.
  EXPECT_EQ(layoutOf({O::FreezeLock, O::SingleLocks, O::FreezeLock}).ObstaclesAtLevel(),
            (std::vector<O>{O::FreezeLock, O::SingleLocks}));
  LayoutData l;
  l.FindOrCreateChallengesData("K_Q");
  // The second call with the same sequence finds the entry of the first, so the list does not
  // grow.
  l.FindOrCreateChallengesData("K_Q");
  EXPECT_EQ(l.challengesAnalyzerData.size(), 1u);
}

}  // namespace
}  // namespace ambrel::test
