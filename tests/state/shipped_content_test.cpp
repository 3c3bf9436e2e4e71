/*
 * Starts the state layer on the content folder of the source tree and checks what the game finds
 * there. StoryLength turns the quest records into a level count, which ends the story walk and
 * starts the idle one. Both walks set the counters directly, call StartPlaying and let
 * ExpectPlayable look at the quest, location, rooms and layout that result.
 */
#include <filesystem>

#include "state_fixture.h"

namespace ambrel::test {
namespace {

// The content that ships with the game, played through its whole story and one round of the idle line.
class ShippedContentTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    shipped = std::string(AMBREL_SOURCE_DIR) + "/content";
    // A skip in SetUp keeps the test body from running, so no test sees content that was not
    // loaded.
    if (!std::filesystem::exists(shipped + "/data/quests")) GTEST_SKIP() << "no quests in this tree";
    Start(shipped);
    Load();
  }
  void Load() {
    GameData::LoadOtherResources();
    GameData::LoadLayoutsResources();
  }
  int StoryLength() {
    int levels = 0;
    // A quest of 3 tasks at 5 steps each adds 15 levels.
    for (const auto& q : GameData::Quests())
      levels += static_cast<int>(q.tasks.size()) * Game::RequiredTaskSteps(q.name);
    return levels;
  }
  // Counts everything above Info that the log holds, so one warning early in a walk also fails the
  // points after it.
  int Warnings() {
    int n = 0;
    for (auto& l : Log::Captured()) n += l.level != LogLevel::Info;
    return n;
  }
  void ExpectPlayable(const std::string& where, EPlaylist playlist, int index) {
    SCOPED_TRACE(where);
    ASSERT_TRUE(Game::ActiveQuestState());
    const LocationData* location = Game::GetCurrentLocation();
    ASSERT_TRUE(location);
    EXPECT_GE(Game::GetAvailableRooms(), 1);
    EXPECT_LE(Game::GetAvailableRooms(), 4);
    // The layout is asked for only when the playlist itself was loaded.
    if (GameData::FindPlaylistDataByName(Playlist::ToName(playlist)))
      EXPECT_TRUE(GameData::GetLayoutFromPlaylist(playlist, index));
    EXPECT_EQ(Warnings(), 0);
  }
  std::string shipped;
};

TEST_F(ShippedContentTest, EveryRecordLoads) {
  // The message is built only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(GameData::LoadErrors().empty()) << GameData::LoadErrors().front().Describe();
  EXPECT_EQ(GameData::Quests().size(), 72u);
  EXPECT_EQ(GameData::IdleQuests().size(), 20u);
  EXPECT_EQ(GameData::Locations().size(), 8u);
  for (int q = 1; q <= 72; ++q) EXPECT_TRUE(GameData::GetQuestData(q)) << q;
  for (const auto& q : GameData::Quests())
    for (const auto& t : q.tasks) EXPECT_TRUE(GameData::GetLocationById(t.location)) << q.name << " " << t.location;
  EXPECT_EQ(GameData::GetQuestData(1)->tasks.front().location, "paris");
  EXPECT_LE(StoryLength(), GameData::MaxLayoutsNormalMode);
}

TEST_F(ShippedContentTest, EveryPointOfTheStoryAndTheIdleLineHasAQuestALocationARoomAndALayout) {
  int end = StoryLength();
  Log::Clear();
  for (int levels = 1; levels < end; ++levels) {
    // With n levels completed the next one to play has the zero-based index n, hence the same
    // number serves as the playlist index.
    Global().levelsCompleted = levels;
    Game::StartPlaying();
    ExpectPlayable("story level " + std::to_string(levels), EPlaylist::Normal, levels);
  }
  Global().levelsCompleted = end;
  Global().isIdleQuestStarted = true;
  for (int idle = 0; idle < GameData::IdleQuestTotalSteps * GameData::LastIdleQuest; ++idle) {
    Global().idleLevelsCompleted = idle;
    Game::StartPlaying();
    ExpectPlayable("idle level " + std::to_string(idle), EPlaylist::Idle, idle % GameData::MaxLayoutsIdleMode);
  }
}

TEST_F(ShippedContentTest, ARestartShowsTheSameQuestProgress) {
  Global().SetLevelsCompleted(40);
  Game::StartPlaying();
  std::string quest = Game::ActiveQuestState()->Id();
  // Both values are copies and keep the state from before the restart.
  auto counters = Game::ActiveQuestState()->tasksCounters;
  Player::Instance().SaveIfDirty();
  Restart(shipped);
  // Start does not run the loaders, so a restarted run needs them again.
  Load();
  Game::StartPlaying();
  EXPECT_EQ(Game::ActiveQuestState()->Id(), quest);
  EXPECT_EQ(Game::ActiveQuestState()->tasksCounters, counters);
}

}  // namespace
}  // namespace ambrel::test
