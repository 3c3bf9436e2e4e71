/*
 * Drives the saved profile and the settings through starts, saves and restarts in a data folder,
 * and compares the files on disk with the state the next start loads. The usual path is a change
 * through Global() or Profile(), SaveIfDirty to write it and Restart to read it back. To test
 * failures, files are cut short, removed or replaced between two runs. LoadedProfileType, the
 * events in sink and the captured log then tell which route the load took. The last test does the
 * same across processes, with a forked child that is killed while it saves.
 */
#include <sys/stat.h>

#include <functional>

#include "state/helpers.h"
#include "state/record_json.h"
#include "state_fixture.h"

namespace ambrel::test {
namespace {

class ProfileTest : public StateTest {};

TEST_F(ProfileTest, AFirstStartWritesANewProfileAndTheSettings) {
  Start();
  std::string text = ReadData("player_v1.json");
  EXPECT_NE(text.find("\n  \"name\": \"Anonymous\""), std::string::npos) << "indented, one member a line";
  EXPECT_EQ(Global().Coins(), 5000);
  EXPECT_EQ(Global().InitBuildNumber(), 12100);
  EXPECT_EQ(Global().PlayedBuildNumber(), 12100);
  EXPECT_EQ(Global().InitTimestamp(), Now());
  EXPECT_EQ(Global().ReviewRequestAtLevel(), 50);
  EXPECT_EQ(Profile().Guid().size(), 36u);
  // An id copied from the guid would pass the length check above and fail here.
  EXPECT_NE(Profile().SyncSnapshotId(), Profile().Guid());
  EXPECT_EQ(Player::Instance().LoadedProfileType(), EProfileType::New);
  EXPECT_EQ(sink.Count("player", "create"), 1);
  EXPECT_NE(ReadData("settings.json").find("\"installedBuildNumber\": 12100"), std::string::npos);

  // Every sub-record is in the file, an absent event as one with an empty id.
  for (const char* member : {"\"collectionEvent\"", "\"activeEventTrophy\"", "\"smallEvent\"", "\"crossPromo\""})
    EXPECT_NE(text.find(member), std::string::npos) << member;

  // The second start has to read what the first one wrote: the guid is the same, the type is None
  // because nothing was created or recovered, and no event is sent. The collection event that the
  // file holds with an empty id reads back as nullptr, so callers see no event and not a blank
  // one.
  std::string guid = Profile().Guid();
  Restart();
  EXPECT_EQ(Profile().Guid(), guid);
  EXPECT_EQ(Player::Instance().LoadedProfileType(), EProfileType::None);
  EXPECT_TRUE(sink.events.empty());
  EXPECT_EQ(Profile().CollectionEvent(), nullptr);
}

TEST_F(ProfileTest, AChangeIsOnDiskAfterItsFrameAndAnIdleFrameWritesNothing) {
  Start();
  Global().SetCoins(4200);
  Profile().UnlockLocation("paris");
  Player::Instance().SaveIfDirty();
  EXPECT_NE(ReadData("player_v1.json").find("\"coins\": 4200"), std::string::npos);

  // Removing the file makes a needless write visible: if the second save wrote anything, the file
  // would be back.
  std::filesystem::remove(DataFile("player_v1.json"));
  Player::Instance().SaveIfDirty();
  EXPECT_FALSE(Files::Exists(DataFile("player_v1.json"))) << "nothing changed, nothing written";

  Global().SetCoinJarSavedCapacity(3);
  EXPECT_FALSE(Profile().IsDirty()) << "the coin jar's capacity rides along with the next change";
  // The pet food marks the profile dirty, and the write that follows takes the whole profile, so
  // the capacity of 3 set above reaches the disk with it. Without this change the capacity would
  // be lost at the restart.
  Profile().Pets().AddPremiumPetFood(2);
  Player::Instance().SaveIfDirty();
  Restart();
  EXPECT_EQ(Global().Coins(), 4200);
  EXPECT_EQ(Global().CoinJarSavedCapacity(), 3);
  EXPECT_EQ(Profile().Pets().PremiumPetFoodCount(), 2);
  EXPECT_EQ(Profile().UnlockedLocations(), std::vector<std::string>{"paris"});
}

TEST_F(ProfileTest, AWriteKilledHalfwayLeavesTheLastWholeProfile) {
  Start();
  Global().SetCoins(777);
  Player::Instance().SaveIfDirty();
  // The process died while writing the next copy: only the temporary file is half written.
  WriteData("player_v1.json._new", "{\"coins\": 1");
  Restart();
  // The coins are the 777 of the last finished save, not the 1 in the leftover temporary file, and
  // the load counts as an ordinary one.
  EXPECT_EQ(Global().Coins(), 777);
  EXPECT_EQ(Player::Instance().LoadedProfileType(), EProfileType::None);
}

TEST_F(ProfileTest, ADamagedProfileComesBackFromTheLastSyncedCopy) {
  Start();
  Global().SetCoins(1234);
  std::string guid = Profile().Guid();
  std::string snapshot = Player::Instance().SaveToString();
  ASSERT_EQ(snapshot.find('\n'), std::string::npos) << "the server's copy is compact";
  WriteData("player_synced.json", snapshot);
  // The text stops right after the global key, so it cannot be parsed. The guid stands before the
  // cut, which is why the report can still find it in the broken text.
  WriteData("player_v1.json", "{\"guid\": \"" + guid + "\", \"global\": ");

  Restart();
  EXPECT_EQ(Global().Coins(), 1234);
  EXPECT_EQ(Profile().Guid(), guid);
  // A profile taken from the synced copy counts as an ordinary load, not as Recovered. The synced
  // copy stays in place, and the start itself writes the main file again, since the test calls no
  // save before it looks.
  EXPECT_EQ(Player::Instance().LoadedProfileType(), EProfileType::None);
  EXPECT_TRUE(Files::Exists(DataFile("player_synced.json")));
  EXPECT_NE(ReadData("player_v1.json").find("\"coins\": 1234"), std::string::npos);
  ASSERT_EQ(sink.Count("game", "deserial_exc"), 1);
  EXPECT_EQ(sink.events[0].extra, guid) << "the report names the player found in the broken text";
}

TEST_F(ProfileTest, WithoutAnyUsableCopyANewProfileStartsAndTheSettingsAreReset) {
  Start();
  // The id has to be in the settings beforehand, or the checks below would pass with nothing to
  // clear.
  GameSettings::Instance().SetFacebookUserId("fb-1");
  WriteData("player_synced.json", "not json");
  std::filesystem::remove(DataFile("player_v1.json"));

  Restart();
  // With one copy gone and the other not JSON, the type is Recovered and not New, so the lost
  // profile can be told from a first start. The sign-in is dropped both in memory and on disk, and
  // the unusable synced copy is deleted, so no later start meets it again.
  EXPECT_EQ(Player::Instance().LoadedProfileType(), EProfileType::Recovered);
  EXPECT_EQ(sink.Count("game", "recovered_profile"), 1);
  EXPECT_FALSE(GameSettings::Instance().HasFacebookId());
  EXPECT_EQ(ReadData("settings.json").find("fb-1"), std::string::npos);
  EXPECT_FALSE(Files::Exists(DataFile("player_synced.json")));
  EXPECT_TRUE(Files::Exists(DataFile("player_v1.json")));
}

TEST_F(ProfileTest, UnusableProfileTextsRecoverAndReportOncePerRun) {
  struct Case {
    const char* text;
    const char* report;  // nullptr: nothing reported
  };
  // An array at the top, a word in place of the coin number and a number in the tutorial list all
  // fail as deserial_exc. The text null is valid JSON without a record and has a report of its
  // own. An empty file is unusable too, but sends no report.
  for (Case c : {Case{"[]", "deserial_exc"}, Case{"null", "deserial_null"}, Case{"", nullptr},
                 Case{"{\"global\": {\"coins\": \"many\"}}", "deserial_exc"},
                 Case{"{\"completedTutorials\": [1]}", "deserial_exc"}}) {
    SCOPED_TRACE(c.text);
    // The old run ends before its folder is removed, and each case gets an empty folder, so no
    // file of the case before can change the result.
    services.reset();
    std::filesystem::remove_all(data());
    std::filesystem::create_directories(data());
    WriteData("player_v1.json", c.text);
    WriteData("player_synced.json", c.text);
    Restart();
    EXPECT_EQ(Player::Instance().LoadedProfileType(), EProfileType::Recovered);
    int reports = 0;
    // rfind with position 0 matches only at the start of the name, so this counts the deserial_
    // events and passes over recovered_profile. The comparison adds 1 for a match and 0 otherwise.
    for (auto& e : sink.events) reports += e.name.rfind("deserial_", 0) == 0;
    EXPECT_EQ(reports, c.report ? 1 : 0) << "the second failing copy reports nothing more";
    if (c.report) EXPECT_EQ(sink.Count("game", c.report), 1);
  }
}

TEST_F(ProfileTest, TextsNestedVeryDeepFailCleanly) {
  Start();
  PlayerState p;
  // A parser that went one call deeper for each bracket, without a limit, could use up the stack
  // here and crash instead of returning an error.
  std::string deep(100000, '[');
  EXPECT_TRUE(ReadRecord(deep, p).has_value());
  // The brackets are balanced this time, so a missing end cannot be the reason the text fails.
  std::string nested = "{\"global\":" + std::string(5000, '[') + std::string(5000, ']') + "}";
  EXPECT_TRUE(ReadRecord(nested, p).has_value());
  EXPECT_FALSE(Player::LoadAndUpgradeProfileFromJson(deep));
}

TEST_F(ProfileTest, MissingMembersKeepTheirDefaultsAndUnknownOnesAreIgnored) {
  Start();
  PlayerState p;
  // ReadRecord returns the error, so an empty result means success. The global record is present
  // but has only levelsCompleted, and its coins still read 5000: defaults hold member by member,
  // not just for whole records.
  ASSERT_FALSE(ReadRecord(R"({"name": "Ann", "future": {"x": 1}, "global": {"levelsCompleted": 12}})", p));
  EXPECT_EQ(p.Name(), "Ann");
  EXPECT_EQ(p.Global().Coins(), 5000);
  EXPECT_EQ(p.Global().LevelsCompleted(), 12);
  PlayerState empty;
  ASSERT_FALSE(ReadRecord("{}", empty)) << "{} is a profile of defaults";
  EXPECT_EQ(empty.Global().BoosterQuantity(EBooster::Fan), 0);
}

TEST_F(ProfileTest, AProfileThatCannotBeReadFromTheDeviceFailsTheStartAndChangesNothing) {
  Start();
  std::string synced = Player::Instance().SaveToString();
  WriteData("player_synced.json", synced);
  std::string settings = ReadData("settings.json");
  services.reset();
  // The profile's path is there but reading it fails, as with a failing storage.
  std::filesystem::remove(DataFile("player_v1.json"));
  // A directory can only take the name once the file is gone, hence the removal first.
  std::filesystem::create_directory(DataFile("player_v1.json"));
  Restart();
  // A failed read is not treated as damage. The good synced copy is left unused and the start
  // stops, because a recovery would replace a profile that may still be whole.
  EXPECT_FALSE(services->Started());
  EXPECT_TRUE(std::filesystem::is_directory(DataFile("player_v1.json")));
  EXPECT_EQ(ReadData("player_synced.json"), synced);
  EXPECT_EQ(ReadData("settings.json"), settings);
  EXPECT_TRUE(sink.events.empty());
  Log::Clear();
}

// Writing the defaults over a settings file that is there but cannot be read would lose the consents and
// the sign-ins it may hold.
TEST_F(ProfileTest, SettingsThatCannotBeReadFromTheDeviceFailTheStartAndChangeNothing) {
  Start();
  // 321 differs from the default 5000, so the check at the end can tell the old profile from a
  // newly written one.
  Global().SetCoins(321);
  Player::Instance().SaveIfDirty();
  services.reset();
  std::filesystem::remove(DataFile("settings.json"));
  std::filesystem::create_directory(DataFile("settings.json"));
  Restart();
  EXPECT_FALSE(services->Started());
  EXPECT_TRUE(std::filesystem::is_directory(DataFile("settings.json")));
  EXPECT_NE(ReadData("player_v1.json").find("\"coins\": 321"), std::string::npos);
  Log::Clear();
}

// What no save of ours leaves (a pipe, a device, a file larger than any we write) is damage, told in one
// line: the start goes on from what is good, and the file is replaced by a whole one.
TEST_F(ProfileTest, APipeADeviceOrAHugeFileInPlaceOfADataFileIsDamage) {
  // Each entry puts something at the path that a plain read could not finish or should not take
  // in: a pipe, where opening for reading normally waits for a writer, a link to a device whose
  // data never ends, and a file over the size limit.
  const std::function<void(const std::string&)> plants[] = {
      [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
      [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
      [](const std::string& path) {
        {
          // The inner block closes the stream, so the file exists and is no longer open when its
          // size is changed.
          std::ofstream huge(path);
        }
        // One byte more than kMaxReadBytes is the smallest size past the limit.
        std::filesystem::resize_file(path, Files::kMaxReadBytes + 1);
      },
  };
  for (const auto& plant : plants) {
    services.reset();
    std::filesystem::remove_all(data());
    std::filesystem::create_directories(data());
    Start();
    // The coins of 1234 and the disabled music both differ from the defaults, so every check below
    // can tell a loaded value from a fallback.
    Global().SetCoins(1234);
    GameSettings::Instance().musicDisabled = true;
    GameSettings::Instance().Save();
    WriteData("player_synced.json", Player::Instance().SaveToString());
    services.reset();

    // The name has to be free, since mkfifo and create_symlink fail on a path that exists.
    std::filesystem::remove(DataFile("player_v1.json"));
    plant(DataFile("player_v1.json"));
    Log::Clear();
    Restart();
    ASSERT_TRUE(services->Started());
    EXPECT_EQ(Global().Coins(), 1234) << "the last synced copy stands in";
    EXPECT_TRUE(GameSettings::Instance().musicDisabled);
    int told = 0;
    // The path with " is " behind it picks out the line about this file whatever was planted
    // there.
    for (const LogLine& line : Log::Captured())
      told += line.text.find(DataFile("player_v1.json") + " is ") != std::string::npos;
    EXPECT_EQ(told, 1);
    Helpers::FlushFiles();
    // symlink_status looks at the link itself, where plain status would describe its target. For
    // the device case this shows that the link was replaced by a real file and not written
    // through.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(DataFile("player_v1.json"))));
    EXPECT_NE(ReadData("player_v1.json").find("\"coins\": 1234"), std::string::npos);

    // Now the roles change: the profile is whole again and the settings are planted. They come
    // back as the defaults, so the music is no longer disabled.
    services.reset();
    std::filesystem::remove(DataFile("settings.json"));
    plant(DataFile("settings.json"));
    Restart();
    ASSERT_TRUE(services->Started());
    EXPECT_EQ(Global().Coins(), 1234) << "damaged settings leave the profile alone";
    EXPECT_FALSE(GameSettings::Instance().musicDisabled);
    Helpers::FlushFiles();
    EXPECT_NE(ReadData("settings.json").find("\"musicDisabled\": false"), std::string::npos);
  }
}

TEST_F(ProfileTest, DamagedSettingsGiveTheDefaultsAndLeaveTheProfileAlone) {
  Start();
  Global().SetCoins(321);
  Player::Instance().SaveIfDirty();
  services.reset();
  // The text ends inside the word true. The file can be read but not parsed, so the start goes on,
  // unlike with settings that cannot be read at all.
  WriteData("settings.json", "{\"musicDisabled\": tru");
  Start();
  EXPECT_FALSE(GameSettings::Instance().musicDisabled);
  EXPECT_EQ(Global().Coins(), 321);
  EXPECT_NE(ReadData("settings.json").find("\"musicDisabled\": false"), std::string::npos);
}

TEST_F(ProfileTest, SettingsWriteAtEveryChangeAndMissingMembersReadAsDefaults) {
  WriteData("settings.json", R"({"musicDisabled": true})");
  WriteData("player_v1.json", "{}");
  Start();
  EXPECT_TRUE(GameSettings::Instance().musicDisabled);
  EXPECT_EQ(GameSettings::Instance().languageOverride, "");
  // With the file gone, the text checked below can only come from a write made by EnableTracking
  // itself; no save is called in between.
  std::filesystem::remove(DataFile("settings.json"));
  GameSettings::Instance().EnableTracking();
  EXPECT_NE(ReadData("settings.json").find("\"appTrackingEnabled\": true"), std::string::npos);
}

// A failed write is an error, reported once per try, and stays due: it is tried again once a second with
// no further change, and at quit, until it lands.
TEST_F(ProfileTest, AFailedWriteIsReportedAndTriedAgainOnceASecondUntilItLands) {
  Start();
  int failures = 0;
  Subscription s = StateEnvironment::Instance().onWriteFailure.Subscribe([&](const FileError&) { ++failures; });
  // The folder does not exist yet, so every write into it fails until the test creates it.
  const std::string folder = data() + "/not_yet";
  Player::Instance().ProfileFilePath = folder + "/player_v1.json";
  Global().SetCoins(10);
  Player::Instance().SaveIfDirty();
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(Player::Instance().Saved());
  int errors = 0;
  for (auto& line : Log::Captured())
    errors += line.level == LogLevel::Error && line.text.starts_with("Save file: error '");
  EXPECT_EQ(errors, 1);

  // Frames within the second ask the storage nothing, changes or not.
  Global().SetCoins(11);
  // The test clock stands still during these 50 frames, so no new try is due and the count stays
  // at 1, although the coins have changed again.
  for (int frame = 0; frame < 50; ++frame) Player::Instance().SaveIfDirty();
  EXPECT_EQ(failures, 1);
  clock.Advance(1);
  Player::Instance().SaveIfDirty();
  EXPECT_EQ(failures, 2);

  // Writing would work from here on, but the last try was at second 1. At 1.5 the pause still
  // holds and no file appears; at 2 the write lands with 11 coins, the newest value and not the 10
  // that failed first.
  std::filesystem::create_directories(folder);
  clock.Advance(0.5);
  Player::Instance().SaveIfDirty();
  EXPECT_FALSE(Files::Exists(folder + "/player_v1.json"));
  clock.Advance(0.5);
  Player::Instance().SaveIfDirty();
  EXPECT_NE(ReadData("not_yet/player_v1.json").find("\"coins\": 11"), std::string::npos);
  EXPECT_TRUE(Player::Instance().Saved());
  EXPECT_EQ(failures, 2);

  // A failure just before the quit is written at the quit, without the pause.
  std::filesystem::remove_all(folder);
  Global().SetCoins(12);
  Player::Instance().SaveIfDirty();
  std::filesystem::create_directories(folder);
  Player::Instance().SaveNow();
  EXPECT_NE(ReadData("not_yet/player_v1.json").find("\"coins\": 12"), std::string::npos);
  Log::Clear();
}

TEST_F(ProfileTest, TheDummyPlayerIsNeverWritten) {
  Start();
  std::string before = ReadData("player_v1.json");
  Player::Instance().CreateDummyPlayer();
  EXPECT_EQ(Global().Coins(), 5000);
  EXPECT_TRUE(Profile().SyncSnapshotId().empty());
  EXPECT_TRUE(Profile().IsTutorialCompleted(ETutorial::Pet_2));
  Global().SetCoins(1);
  Player::Instance().SaveIfDirty();
  // The dummy ends up clean although nothing was written. Comparing the whole text shows that the
  // real player's file is untouched.
  EXPECT_FALSE(Profile().IsDirty());
  EXPECT_EQ(ReadData("player_v1.json"), before);
}

TEST_F(ProfileTest, FloatsAreWrittenInShortForm) {
  ShopProduct p;
  p.price = 0.7f;
  // 0.7f widened to a double is about 0.69999999, which full precision would print as a long
  // number. The comma in the searched text makes sure the number ends after the 7.
  EXPECT_NE(WriteRecord(p, false).find("\"price\":0.7,"), std::string::npos);
  EXPECT_EQ(ShortFloat(4.99f), "4.99");
}

}  // namespace
}  // namespace ambrel::test

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ambrel::test {
namespace {

class KilledProfileTest : public StateTest {};

// The game saves as fast as it can and is killed at odd moments; every next start finds a whole profile.
TEST_F(KilledProfileTest, KillingTheGameAtAnyMomentLeavesAReadableProfile) {
  Start();
  // No game runs in the parent while the child plays, so a single process writes to the folder at
  // a time.
  services.reset();
  for (int round = 0; round < 6; ++round) {
    int saved[2];
    ASSERT_EQ(pipe(saved), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Log::SetPrinting(false);
      Start();
      // The loop has no end, so the child leaves it only by being killed and never reaches the
      // parent's checks below.
      for (int i = 1;; ++i) {
        Global().SetCoins(i);
        Player::Instance().SaveIfDirty();
        // One byte after the first save tells the parent that a changed profile is on disk.
        if (i == 1) (void)!write(saved[1], "s", 1);
      }
    }
    char mark;
    // The read blocks until that byte arrives, so the kill cannot come before the first save. A
    // kill before it could leave the 5000 coins of a new profile, and the coin check below would
    // fail.
    ASSERT_EQ(read(saved[0], &mark, 1), 1);
    close(saved[0]);
    close(saved[1]);
    // The wait differs from round to round so that the kill lands at different points of a save:
    // 0, 7919, 15838, 23757, 1676 and 9595 microseconds for rounds 0 to 5.
    usleep(static_cast<useconds_t>(round * 7919 % 30000));
    kill(child, SIGKILL);
    int status = 0;
    // The folder is opened again only after the child is gone, so its last write cannot overlap
    // the restart.
    waitpid(child, &status, 0);
    Restart();
    EXPECT_TRUE(services->Started());
    EXPECT_EQ(Player::Instance().LoadedProfileType(), EProfileType::None) << "round " << round;
    EXPECT_EQ(sink.Count("game", "deserial_exc"), 0);
    EXPECT_NE(Global().Coins(), 5000) << "the killed run had saved";
    services.reset();
  }
}

}  // namespace
}  // namespace ambrel::test
