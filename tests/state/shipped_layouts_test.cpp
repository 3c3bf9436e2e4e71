// The shipped layouts and playlists as the game reads them: every record loads, every line has its length,
// and a player walking the story meets each obstacle lesson exactly where it is meant to be taught.

#include <map>

#include "engine/files.h"
#include "state_fixture.h"

namespace ambrel::test {

namespace {

using EStep = TutorialBase::EStep;

// Loads layouts and playlists only, as these tests need no quests or locations started.
// AMBREL_SOURCE_DIR must be a string literal here, since it is joined to the path by the compiler.
class ShippedLayoutsTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    Start(AMBREL_SOURCE_DIR "/content");
    GameData::LoadLayoutsResources();
  }
};

TEST_F(ShippedLayoutsTest, EveryLayoutAndPlaylistLoadsWithoutAComplaint) {
  // Each load error becomes a failure of its own, so one run lists them all.
  for (const auto& error : GameData::LoadErrors()) ADD_FAILURE() << error.Describe();
  EXPECT_GE(GameData::Layouts().size(), 380u);
  const std::map<std::string, std::size_t> lengths = {
      {"normal", 1010}, {"idle", 500},    {"alps", 30},  {"greece", 30},  {"hawaii", 30},
      {"japan", 30},    {"new_york", 30}, {"paris", 30}, {"savanna", 30}, {"siberia", 30}};
  for (const auto& [name, length] : lengths) {
    const auto* playlist = GameData::FindPlaylistDataByName(name);
    ASSERT_NE(playlist, nullptr) << name;
    EXPECT_EQ(playlist->layoutsData.size(), length) << name;
  }
  EXPECT_EQ(GameData::ChallengesSetsAtLocationCount(ELocation::Paris), 3);
}

// The level editor writes layouts as the level author does, so that either can take up the other's file.
TEST_F(ShippedLayoutsTest, EveryLayoutIsWrittenBackToTheSameBytesAndAStoredOneMovesNoPlaylistEntry) {
  int compared = 0;
  for (const auto& layout : GameData::Layouts()) {
    // GetFilePath is relative to the content folder and has no extension.
    auto text = Files::ReadText(AMBREL_SOURCE_DIR "/content/" + layout.GetFilePath() + ".json");
    ASSERT_TRUE(text.ok()) << layout.GetFilePath();
    // Compares the whole text, so a change in spacing or field order fails as much as a changed
    // value.
    EXPECT_EQ(LayoutFileText(layout), *text.value) << layout.GetFilePath();
    ++compared;
  }
  // Keeps the test from passing on an empty or half-loaded set of layouts.
  EXPECT_GE(compared, 380);
  const auto* normal = GameData::FindPlaylistDataByName("normal");
  const LayoutData* first = normal->layoutsData.front();
  // Playlists hold plain pointers to layouts. This many additions would make a growing contiguous
  // array move its elements and leave those pointers dangling, so the storage must keep addresses
  // stable.
  for (int i = 0; i < 2000; ++i) {
    LayoutData added;
    added.name = "added_" + std::to_string(i);
    added.path = "layouts/editor/" + added.name;
    GameData::StoreLayout(added);
  }
  EXPECT_EQ(normal->layoutsData.front(), first);
  // The pointer comparison alone reads nothing through the pointer; this checks that the layout
  // behind it is still the one the playlist names.
  EXPECT_EQ(first->GetFilePath(), normal->layouts.front());
  // Takes a copy, so the edit reaches the stored layout only through StoreLayout.
  LayoutData edited = *GameData::FindLayoutByPath("layouts/editor/added_7");
  edited.cardsInDeck = 3;
  // Storing under a path already in use must give the layout that a lookup by that path finds, now
  // with the new values.
  const LayoutData& stored = GameData::StoreLayout(edited);
  EXPECT_EQ(&stored, GameData::FindLayoutByPath("layouts/editor/added_7"));
  EXPECT_EQ(stored.cardsInDeck, 3);
}

TEST_F(ShippedLayoutsTest, TheStoryTeachesEachObstacleOnItsOwnLevelAndNeverBefore) {
  // Keys are level numbers counted from 1, so level 8 is entry 7 of the normal playlist. A level
  // not listed here must teach nothing.
  const std::map<int, EStep> lessons = {
      {1, EStep::Tutorial_1},   {2, EStep::Tutorial_2},     {8, EStep::SingleLock_1},    {14, EStep::MultiLock_1},
      {62, EStep::SupplyCards}, {134, EStep::FreezeLock_1}, {419, EStep::CyclingLock_1}, {584, EStep::SpreadingLock_1}};
  // Runs over the full length of the normal playlist, in order, because the answer for a level
  // depends on the lessons already recorded in the profile.
  for (int level = 1; level <= 1010; ++level) {
    const LayoutData* layout = GameData::GetLayoutFromPlaylist(EPlaylist::Normal, level - 1);
    ASSERT_NE(layout, nullptr);
    // Asked before this level's lesson is recorded, as the player meets it.
    EStep step = Game::GetTutorialStepIfNeeded(*layout);
    auto lesson = lessons.find(level);
    EXPECT_EQ(step, lesson == lessons.end() ? EStep::None : lesson->second)
        << "level " << level << " (" << layout->name << ")";
    // Winning records what the level taught, as the level end does.
    if (level == 1) Profile().CompleteTutorial(ETutorial::Tutorial_1);
    if (level == 2) Profile().CompleteTutorial(ETutorial::Tutorial_2);
    Game::CompleteTutorialFromTutorialLevel(step);
  }
}

TEST_F(ShippedLayoutsTest, ChallengesHoldOnlyLocksAndASequenceWithItsStatistics) {
  for (const char* location : {"alps", "greece", "hawaii", "japan", "new_york", "paris", "savanna", "siberia"}) {
    for (const LayoutData* layout : GameData::FindPlaylistDataByName(location)->layoutsData) {
      EXPECT_FALSE(layout->HasFreezeLockHazard() || layout->HasCyclingCards() || layout->HasSpreadingLock() ||
                   layout->HasSupplyCardsPowerup())
          << layout->name;
      // The sequence must split into one to six steps.
      auto steps = GameData::GetChallengeSteps(layout->challengeSequence);
      EXPECT_TRUE(!steps.empty() && steps.size() <= 6) << layout->name;
      // Stops here unless there is exactly one entry, which the index below relies on.
      ASSERT_EQ(layout->challengesAnalyzerData.size(), 1u) << layout->name;
      EXPECT_EQ(layout->challengesAnalyzerData[0].challengeSequence, layout->challengeSequence);
    }
  }
}

}  // namespace

}  // namespace ambrel::test
