/*
 * Checks which layout a player's record leads to and the level id reported when that level starts.
 * The fixture writes small layouts and playlists, so an expected guid such as "g3" is simply the
 * index in the line. The last test needs no profile and looks at the game's real sound files.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "state/state_fixture.h"
#include "table/level_summary.h"
#include "table/profile_level_host.h"

namespace ambrel::test {
namespace {

class ProfileLevelHostTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    std::string list;
    // Fourteen layouts, so that index 12 of the idle line exists. They and the playlists must be
    // written before Start and the loading below.
    for (int i = 0; i < 14; ++i) {
      WriteContent("layouts/regular/l" + std::to_string(i) + ".json", R"({"guid": "g)" + std::to_string(i) + R"("})");
      list += std::string(i ? "," : "") + "\"layouts/regular/l" + std::to_string(i) + "\"";
    }
    // The three lines hold the same list, so a guid shows the index chosen, not the line it came
    // from.
    for (const char* playlist : {"normal", "idle", "paris"})
      WriteContent(std::string("data/playlists/") + playlist + ".json", "{\"layouts\": [" + list + "]}");
    Start();
    GameData::LoadLayoutsResources();
  }

  std::string Chosen(const SolitaireInitOptions& options) {
    const LayoutData* layout = ProfileLevelHost::ChooseLayout(options);
    return layout ? layout->guid : "";
  }
};

TEST_F(ProfileLevelHostTest, TheRecordChoosesTheLineAndTheLevelOnIt) {
  SolitaireInitOptions story;
  story.section = ESection::Main;
  EXPECT_EQ(Chosen(story), "g0");  // a new player: the first level of the story
  Global().SetLevelsCompleted(3);
  EXPECT_EQ(Chosen(story), "g3");

  Global().SetIsIdleQuestStarted(true);
  Global().SetIdleLevelsCompleted(512);
  // 512 leaves 12 after the repeat, but the id below keeps the full count: 512 done makes this
  // level 513.
  EXPECT_EQ(Chosen(story), "g12");  // the idle line repeats every 500 levels
  LevelSummaryData summary;
  ProfileLevelHost(story).LevelStarted(summary);
  EXPECT_EQ(summary.levelId, "513");

  SolitaireInitOptions challenge;
  challenge.section = ESection::Challenges;
  Profile().Challenges().ChallengeSetStates().push_back({"paris", true, 3, false});
  EXPECT_EQ(Chosen(challenge), "g3");
  ProfileLevelHost(challenge).LevelStarted(summary);
  // Three levels of the location are done, so index 3 is played and reported as the fourth.
  EXPECT_EQ(summary.levelId, "challenge_paris_4");
  EXPECT_EQ(sink.Count("game", "level_start"), 2);

  EXPECT_EQ(Chosen(SolitaireInitOptions{}), "");  // a record of no section names no level
  Log::Clear();
}

// A sound whose clip is missing plays nothing at all.
TEST(ProfileLevelHostSounds, EveryTableSoundHasItsClip) {
  for (const char* sound :
       {"level_intro", "card_off_deck", "card_match", "missed_match", "bonus_card", "key_taken", "single_lock",
        "single_lock_opened", "multi_lock_opened", "powerup", "ice_removed", "undo", "shuffle", "deck_turn"}) {
    // ClipFor gives a name without an extension, and a file of either kind will do.
    std::string clip = std::string(AMBREL_CONTENT_DIR) + "/audio/sfx/" + ProfileLevelHost::ClipFor(sound);
    EXPECT_TRUE(std::filesystem::exists(clip + ".yaml") || std::filesystem::exists(clip + ".abc")) << sound;
  }
}

}  // namespace
}  // namespace ambrel::test
