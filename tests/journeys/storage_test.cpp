// What the game does when its storage fails it: each of the four data files truncated or garbled, the
// storage full in the middle of play, and the data folder read-only. Each gives a clear message or the
// recovery that the profile's rules lay down, and no sound file is written over. The full and read-only
// storage are small memory file systems mounted where only this test sees them; where that is not
// allowed (no root), those tests are skipped.
#include <sched.h>
#include <sys/mount.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "app/info_dialog.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "game/launch_options.h"
#include "journey.h"
#include "pilot.h"
#include "state/helpers.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/strings.h"

namespace ambrel {
namespace {

// Room for the profile, the queue and every bundle that the game keeps in its data folder.
constexpr const char* kDiskSize = "96m";

const char* const kDataFiles[] = {"player_v1.json", "player_synced.json", "settings.json", "stats_queue.dat"};

std::string Read(const std::string& path) {
  auto text = Files::ReadText(path);
  return text.ok() ? *text.value : "";
}

bool ShowsStartScreen(Harness& game) {
  return game.WaitFor(
      [&] { return game.FindActive("button_agree_and_play") || game.FindActive("connect_group/play_btn"); }, 15);
}

class Storage : public Journey {
 protected:
  std::string File(const std::string& name) const { return dataDir + "/" + name; }

  // A player who has agreed, started and synced once, as the start-up screen leaves every file written.
  void PlayOnce() {
    Pilot pilot(*game);
    ASSERT_TRUE(pilot.StepUntil([&] { return Files::Exists(File("player_synced.json")); }, 60));
    ASSERT_TRUE(pilot.StepUntil([&] { return pilot.AtRest(); }, 300));
    // The house's main loop opens the next level's window after the won level: that visit is over too.
    game->Wait(1);
    Quit();
    for (const char* name : kDataFiles) ASSERT_TRUE(Files::Exists(File(name))) << name;
  }

  // A memory file system of this size over the data folder, seen by this process alone.
  bool MountPrivateDisk(const std::string& size) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    Quit();
    folder = dataDir;
    disk = dataDir + "_disk";
    std::filesystem::create_directories(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0) return false;
    dataDir = disk;
    return true;
  }
  void TearDown() override {
    Quit();
    if (!disk.empty()) {
      ::umount2(disk.c_str(), MNT_DETACH);
      std::filesystem::remove(disk);
      dataDir = folder;
    }
    Journey::TearDown();
  }

  // Fills the disk to its last byte with a file of its own.
  void FillDisk() {
    std::ofstream filler(File("filler"), std::ios::binary);
    std::string block(4096, 'x');
    while (filler.write(block.data(), block.size())) filler.flush();
    std::ofstream last(File("filler_tail"), std::ios::binary);
    while (last.put('x')) last.flush();
  }
  void FreeDisk() {
    std::filesystem::remove(File("filler"));
    std::filesystem::remove(File("filler_tail"));
  }

  // The failed writes are errors of their own; no other error may come with them. The server's stand-in
  // keeps its players in the same folder and says so when it cannot.
  static void ExpectOnlyStorageErrors() {
    for (const auto& line : Log::Captured())
      if (line.level == LogLevel::Error)
        EXPECT_TRUE(line.text.starts_with("Stand-in server: ") || line.text.starts_with("Save file: error ") ||
                    line.text.starts_with("ProfileSync: the upload cannot be noted"))
            << line.text;
    Log::Clear();
  }

  std::string folder, disk;
};

struct Damage {
  const char* name;
  int file;  // in kDataFiles
  bool garble;
};

class DamagedFile : public Storage, public ::testing::WithParamInterface<Damage> {};

// A damaged profile comes back from the synced copy; damaged settings go back to their defaults (so the
// consent is asked again); a damaged synced copy or queue changes nothing else. No other file is touched.
TEST_P(DamagedFile, TheGameStartsWithTheRecoveryAndLeavesTheOtherFilesAlone) {
  const Damage& damage = GetParam();
  PlayOnce();
  std::map<std::string, std::string> before;
  for (const char* name : kDataFiles) before[name] = Read(File(name));
  // A damaged profile gives way to the last copy that the server took.
  nlohmann::json expected = nlohmann::json::parse(before[damage.file == 0 ? "player_synced.json" : "player_v1.json"]);

  const std::string damaged = kDataFiles[damage.file];
  std::string text = before[damaged];
  if (damage.garble) {
    for (std::size_t i = 7; i < text.size(); i += 13) text[i] = static_cast<char>(text[i] ^ 0x5a);
  } else {
    text.resize(text.size() / 2);
  }
  std::ofstream(File(damaged), std::ios::binary | std::ios::trunc) << text;

  Launch();
  ASSERT_TRUE(game);
  Helpers::FlushFiles();
  for (const char* name : kDataFiles) {
    if (name == damaged) continue;
    if (std::string(name) == "stats_queue.dat") {
      EXPECT_TRUE(Read(File(name)).starts_with(before[name])) << "the queue lost lines";
    } else {
      EXPECT_EQ(Read(File(name)), before[name]) << name << " was written over";
    }
  }
  EXPECT_EQ(Player::Instance().LoadedProfileType(), EProfileType::None);
  EXPECT_EQ(Player::State().Guid(), expected["guid"].get<std::string>());
  EXPECT_EQ(Player::State().Global().LevelsCompleted(), expected["global"]["levelsCompleted"].get<int>());
  EXPECT_EQ(Player::State().Global().Coins(), expected["global"]["coins"].get<int>());
  ASSERT_TRUE(ShowsStartScreen(*game));
  EXPECT_EQ(Shows("button_agree_and_play"), damaged == "settings.json");
}

INSTANTIATE_TEST_SUITE_P(Storage, DamagedFile,
                         ::testing::Values(Damage{"TruncatedProfile", 0, false}, Damage{"GarbledProfile", 0, true},
                                           Damage{"TruncatedSyncedCopy", 1, false},
                                           Damage{"GarbledSyncedCopy", 1, true}, Damage{"TruncatedSettings", 2, false},
                                           Damage{"GarbledSettings", 2, true}, Damage{"TruncatedQueue", 3, false},
                                           Damage{"GarbledQueue", 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

InfoDialog* ShownNotice() { return Engine::Current().scenes().FindComponent<InfoDialog>(); }

// The notice tells the player; the last whole profile stays on the disk, and once there is room again
// the next change is saved.
TEST_F(Storage, AFullDiskShowsTheNoticeKeepsTheLastProfileAndSavesOnceThereIsRoom) {
  if (!MountPrivateDisk(kDiskSize)) GTEST_SKIP() << "no private mount here";
  Launch();
  PlayOnce();
  Launch();
  Pilot pilot(*game);
  ASSERT_TRUE(pilot.StepUntil([&] { return pilot.AtRest(); }, 100));
  Helpers::FlushFiles();
  std::string saved = Read(File("player_v1.json"));
  FillDisk();
  // The next change fails to land while the house is shown. (A failure that comes back while the pilot
  // fades into a level would leave its notice with the house, and none may follow within the minute.)
  GlobalState& global = Player::State().Global();
  global.SetCoins(global.Coins() + 1);
  ASSERT_TRUE(game->WaitFor([] { return ShownNotice() != nullptr; }, 5)) << "no notice of the full disk";
  Helpers::FlushFiles();
  EXPECT_EQ(Read(File("player_v1.json")), saved);
  EXPECT_FALSE(Files::Exists(File("player_v1.json._new")));

  // Once there is room again, the failed save lands by itself within a second or two, with no new change.
  FreeDisk();
  game->Wait(2);
  Helpers::FlushFiles();
  auto onDisk = Player::LoadAndUpgradeProfileFromJson(Read(File("player_v1.json")));
  ASSERT_TRUE(onDisk);
  EXPECT_EQ(onDisk->Global().Coins(), Player::State().Global().Coins());
  EXPECT_EQ(onDisk->Global().LevelsCompleted(), Player::State().Global().LevelsCompleted());
  ExpectOnlyStorageErrors();
}

// A folder that cannot be written is refused at the start with one line, and nothing in it changes; a
// folder that turns read-only during play keeps its files, and the game saves again once it can.
TEST_F(Storage, AReadOnlyDataFolderIsRefusedAtTheStartAndSurvivedDuringPlay) {
  if (!MountPrivateDisk(kDiskSize)) GTEST_SKIP() << "no private mount here";
  Launch();
  PlayOnce();
  std::map<std::string, std::string> before;
  for (const char* name : kDataFiles) before[name] = Read(File(name));
  ASSERT_EQ(::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  std::string refused = PrepareDataDir(dataDir);
  EXPECT_NE(refused.find("cannot write in the data folder"), std::string::npos) << refused;
  EXPECT_EQ(refused.find('\n'), std::string::npos);
  for (const char* name : kDataFiles) EXPECT_EQ(Read(File(name)), before[name]) << name;

  ASSERT_EQ(::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT, nullptr), 0);
  Launch();
  Pilot pilot(*game);
  ASSERT_TRUE(pilot.StepUntil([&] { return pilot.AtRest(); }, 100));
  Helpers::FlushFiles();
  std::string saved = Read(File("player_v1.json"));
  ASSERT_EQ(::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  int levels = Player::State().Global().LevelsCompleted();
  bool told = false;
  auto tells = [&] { return told |= ShownNotice() != nullptr; };
  ASSERT_TRUE(pilot.StepUntil(
      [&] {
        tells();
        return Player::State().Global().LevelsCompleted() > levels;
      },
      300));
  // The notice waits for no lesson to be running over the screen.
  EXPECT_TRUE(pilot.StepUntil(tells, 100)) << "the player was not told";
  EXPECT_EQ(Read(File("player_v1.json")), saved);
  // Writable again and quit at once, before any further change: the won level is kept.
  int won = Player::State().Global().LevelsCompleted();
  ASSERT_EQ(::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT, nullptr), 0);
  Quit();
  nlohmann::json onDisk = nlohmann::json::parse(Read(File("player_v1.json")), nullptr, false);
  EXPECT_EQ(onDisk["global"]["levelsCompleted"], won);
  ExpectOnlyStorageErrors();
}

}  // namespace
}  // namespace ambrel
