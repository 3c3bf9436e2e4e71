/*
 * Checks how a remote copy of the player is merged into the local profile, with the last common
 * state as the base. Each test starts from three equal players, changes some of them, merges and
 * reads the result from the local profile. Counters add up the changes of both sides since the
 * base, while story progress, names, pets, events and challenge sets each have a rule for which
 * side wins. Without a usable base the counters fall back to the larger value.
 */
#include "state/helpers.h"
#include "state_fixture.h"

namespace ambrel::test {
namespace {

class MergeTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    Start();
    // Both are copies of the same profile and so share its guid, which the merge needs to accept
    // the base.
    base = std::make_unique<PlayerState>(Profile());
    remote = std::make_unique<PlayerState>(Profile());
  }
  void Merge(bool withBase = true) { Profile().MergeWith(*remote, withBase ? base.get() : nullptr); }

  std::unique_ptr<PlayerState> base, remote;
};

TEST_F(MergeTest, CountersAddWhatEachSideGainedOrSpent) {
  struct Case {
    int local, remote, base;
    bool withBase;
    int merged;
  };
  // With a base the result is local + remote - base: 1200 + 900 - 1000 is 1100. 100 + 100 - 1000
  // would be -800 and stops at 0. Without a base the larger side, 1200, is taken. Two sides of two
  // thousand million exceed an int and stop at its maximum.
  for (Case c : {Case{1200, 900, 1000, true, 1100}, Case{100, 100, 1000, true, 0}, Case{1200, 900, 0, false, 1200},
                 Case{2'000'000'000, 2'000'000'000, 0, true, 2'147'483'647}}) {
    Profile().Global().coins = c.local;
    remote->Global().coins = c.remote;
    base->Global().coins = c.base;
    Merge(c.withBase);
    EXPECT_EQ(Global().Coins(), c.merged) << c.local << " " << c.remote << " " << c.base;
  }
}

TEST_F(MergeTest, TwoDevicesThatEarnedAndSpentEndWithTheSumsAndTheLargerStory) {
  int coinEvents = 0;
  // The subscription is held until the end of the test, so it is still in place when the merge
  // changes the coins.
  Subscription s = GlobalState::OnCoinsChange().Subscribe([&] { ++coinEvents; });
  Profile().MarkAsClean();
  // This device won 5 levels, earned 800 coins and used an undo; the other won 3, bought a fan and a cat.
  Global().coins = 5800;
  // The fields are set directly and not through setters, so the one coin event counted below comes
  // from the merge.
  Global().undos = 1;
  Global().levelsCompleted = 5;
  Global().totalStars = 5;
  base->Global().undos = 2;
  remote->Global().coins = 4000;
  remote->Global().undos = 2;
  remote->Global().levelsCompleted = 3;
  remote->Global().isIdleQuestStarted = true;
  remote->Global().totalStars = 3;
  remote->Global().boostersQuantity = {2, 0, 0};
  Profile().Pets().AddPet(EPet::Dog);
  Profile().Pets().SelectPet("dog");
  remote->Pets().AddPet(EPet::Cat);
  remote->Pets().SelectPet("cat");
  remote->UnlockLocation("greece");
  Profile().UnlockLocation("paris");

  Merge();
  // From a base of 5000 this side gained 800 and the other spent 1000: 5800 + 4000 - 5000 is 4800.
  EXPECT_EQ(Global().Coins(), 4800);
  // 1 + 2 - 2: the undo used here stays used, although the other side still has both.
  EXPECT_EQ(Global().Undos(), 1);
  EXPECT_EQ(Global().LevelsCompleted(), 5) << "the larger story, not the sum";
  EXPECT_FALSE(Global().IsIdleQuestStarted()) << "the idle flag follows the side with the longer story";
  EXPECT_EQ(Global().TotalStars(), 8);
  EXPECT_EQ(Global().BoosterQuantity(EBooster::Fan), 2);
  // Local places come first, and those only the remote has are added after them.
  EXPECT_EQ(Profile().UnlockedLocations(), (std::vector<std::string>{"paris", "greece"}));
  ASSERT_EQ(Profile().Pets().petsStates.size(), 2u);
  // Both sides chose a pet, and then the remote choice wins.
  EXPECT_EQ(Profile().Pets().SelectedPetId(), "cat");
  EXPECT_EQ(coinEvents, 1);
  EXPECT_TRUE(Profile().IsDirty());
  EXPECT_FALSE(Global().IsDirty()) << "the profile is marked, not the economy record";
}

TEST_F(MergeTest, ABaseOfAnotherAccountCountsAsNone) {
  // With a matching guid the coins would be 1200 + 900 - 1000, which is 1100. The foreign base is
  // ignored, so the larger value stays.
  base->ChangeGuid("00000000-0000-4000-8000-000000000000");
  Global().coins = 1200;
  remote->Global().coins = 900;
  base->Global().coins = 1000;
  Merge();
  EXPECT_EQ(Global().Coins(), 1200);
}

TEST_F(MergeTest, NamesFollowWhoChangedThem) {
  struct Case {
    const char *local, *remote, *base, *merged;
  };
  // A local name equal to the base was not changed here, so the remote one is taken. When both
  // differ from the base, as with Carl, the local name stays. The default name never replaces a
  // chosen one, as the last case shows.
  for (Case c : {Case{"Anonymous", "Ann", "Anonymous", "Ann"}, Case{"Bob", "Ann", "Bob", "Ann"},
                 Case{"Bob", "Ann", "Carl", "Bob"}, Case{"Bob", "Anonymous", "Bob", "Bob"}}) {
    Profile().SetName(c.local);
    remote->SetName(c.remote);
    base->SetName(c.base);
    Merge();
    EXPECT_EQ(Profile().Name(), c.merged) << c.local << "/" << c.remote << "/" << c.base;
  }
}

TEST_F(MergeTest, TheIdleFlagOfEqualStoriesIsOred) {
  // With equal progress neither story is the longer, so a flag set on either side is enough.
  Global().levelsCompleted = 38;
  remote->Global().levelsCompleted = 38;
  remote->Global().isIdleQuestStarted = true;
  Merge();
  EXPECT_TRUE(Global().IsIdleQuestStarted());
}

TEST_F(MergeTest, BoosterStocksBeyondTheBaseKeepTheLocalValue) {
  Global().boostersQuantity = {3, 4, 5};
  remote->Global().boostersQuantity = {1, 9, 9};
  // The base has an entry for the first booster only, where 3 + 1 - 1 is 3. The other two stay at
  // 4 and 5, although the remote holds 9 of each.
  base->Global().boostersQuantity = {1};
  Merge();
  EXPECT_EQ(Global().boostersQuantity, (std::vector<int>{3, 4, 5}));
}

TEST_F(MergeTest, EventRecordsMergeByIdAndDeadline) {
  Profile().CreateCollectionEvent("spring", 3, 1000);
  Profile().CollectionEvent()->AddPiece(1, 2);
  remote->CreateCollectionEvent("summer", 3, 500);
  Merge();
  EXPECT_EQ(Profile().CollectionEvent()->EventId(), "spring") << "an earlier deadline does not replace";

  // The same event is merged piece by piece with the larger count: {2, 0, 0} and {1, 0, 4} give
  // {2, 0, 4}. The later deadline of 1000 is kept.
  remote->CreateCollectionEvent("spring", 3, 900);
  remote->CollectionEvent()->AddPiece(1, 1);
  remote->CollectionEvent()->AddPiece(3, 4);
  Merge();
  EXPECT_EQ(Profile().CollectionEvent()->Pieces(), (std::vector<int>{2, 0, 4}));
  EXPECT_EQ(Profile().CollectionEvent()->DeadlineTimestamp(), 1000);

  // A different event with a later deadline replaces the local one as a whole, with its own number
  // of pieces.
  remote->CreateCollectionEvent("autumn", 5, 2000);
  Merge();
  EXPECT_EQ(Profile().CollectionEvent()->EventId(), "autumn");
  EXPECT_EQ(Profile().CollectionEvent()->TotalRequiredPieces(), 5);
}

TEST_F(MergeTest, ChallengeSetsTakeTheSideThatPlayedMore) {
  auto& local = Profile().Challenges();
  local.CreateChallengesSetState("paris").challengesCompleted = 12;
  local.CreateChallengesSetState("alps").challengesCompleted = 15;
  auto& theirs = remote->Challenges();
  theirs.CreateChallengesSetState("paris").challengesCompleted = 15;
  auto& alps = theirs.CreateChallengesSetState("alps");
  // Both sides completed 15 here, so the count cannot decide, and the waiting reward must not be
  // lost.
  alps.challengesCompleted = 15;
  alps.isRewardWaiting = true;
  theirs.CreateChallengesSetState("japan");
  Merge();
  auto& sets = local.ChallengeSetStates();
  ASSERT_EQ(sets.size(), 3u);
  // The sets keep the local order, paris and then alps, and the one only the remote has comes
  // last.
  EXPECT_EQ(sets[0].challengesCompleted, 15);
  EXPECT_TRUE(sets[1].isRewardWaiting);
  EXPECT_EQ(sets[2].location, "japan");
}

TEST_F(MergeTest, ASelectedPetStaysWhenTheRemoteSelectsNone) {
  Profile().Pets().AddPet(EPet::Dog);
  Profile().Pets().SelectPet("dog");
  // The remote owns a pet but has selected none, and an empty choice does not override the local
  // one.
  remote->Pets().AddPet(EPet::Cat);
  Merge();
  EXPECT_EQ(Profile().Pets().SelectedPetId(), "dog");
}

TEST_F(MergeTest, ListHelpers) {
  std::vector<int> a{5, 1};
  // The larger number wins at each position: 5 over 2 and 7 over 1. The extra 4 of the longer list
  // is appended.
  Helpers::MergeIntArrays(a, {2, 7, 4});
  EXPECT_EQ(a, (std::vector<int>{5, 7, 4}));
  std::vector<int> b{5, 1, 9};
  // Positions the other list does not reach keep their values.
  Helpers::MergeIntArrays(b, {2});
  EXPECT_EQ(b, (std::vector<int>{5, 1, 9}));
  std::vector<std::string> names{"a", "b"};
  // A name already present is skipped, including one that the added list itself repeats.
  Helpers::MergeStringLists(names, {"b", "c", "c"});
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace ambrel::test
