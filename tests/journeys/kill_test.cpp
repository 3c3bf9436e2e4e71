// The game is killed at random moments of play and of its syncs with the server's stand-in: six times in
// the short form, AMBREL_KILLS times in the long one (tools/soak.sh runs a thousand). Every next start must
// load, as it stands, the last profile that was saved or the one before it. The game runs in a child
// process that the test kills; the test itself never opens the game, so each child starts afresh.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "engine/files.h"
#include "engine/log.h"
#include "harness.h"
#include "pilot.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {
namespace {

constexpr double kLongestLife = 4;  // seconds of a child's play before it is killed, at most

std::string Hash(const std::string& text) { return std::to_string(std::hash<std::string>{}(text)); }

std::string ReadOrEmpty(const std::string& path) {
  auto text = Files::ReadText(path);
  return text.ok() ? *text.value : "";
}

class Kills : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("ambrel_kills_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "data");
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  std::filesystem::path root;

  std::string Data(const std::string& name) const { return (root / "data" / name).string(); }
  std::string Journal() const { return (root / "journal").string(); }

  // The child: starts the game, tells how its profile was loaded, then plays on, noting every profile
  // that reaches the disk, until it is killed.
  [[noreturn]] void PlayUntilKilled(int report) const {
    Log::SetPrinting(false);
    HarnessOptions options;
    options.dataDir = (root / "data").string();
    options.seed = static_cast<uint64_t>(::getpid());
    auto started = Harness::Start(options);
    if (!started.harness) _exit(3);
    const PlayerState& profile = Player::State();
    std::string loaded = std::to_string(static_cast<int>(Player::Instance().LoadedProfileType())) + " " +
                         profile.Guid() + " " + std::to_string(profile.Global().LevelsCompleted()) + "\n";
    int journal = ::open(Journal().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    std::string last;
    auto note = [&] {
      std::string now = ReadOrEmpty(Data("player_v1.json"));
      if (now == last) return;
      last = now;
      std::string line = Hash(now) + "\n";
      (void)!::write(journal, line.data(), line.size());
    };
    note();
    (void)!::write(report, loaded.data(), loaded.size());
    Pilot pilot(*started.harness);
    for (;;) {
      pilot.Step();
      note();
    }
  }
};

TEST_F(Kills, EveryStartAfterAKillHasTheLastSavedProfileOrTheOneBefore) {
  std::mt19937 random(TrialSize("AMBREL_KILL_SEED", 1));
  std::uniform_real_distribution<double> life(0.05, kLongestLife);
  const int rounds = TrialSize("AMBREL_KILLS", 6);
  std::string onDisk;  // the profile that the last kill left
  for (int round = 0; round <= rounds; ++round) {
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A child whose test is gone stops with it.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::close(report[0]);
      PlayUntilKilled(report[1]);
    }
    ::close(report[1]);
    std::string loaded;
    char c;
    while (::read(report[0], &c, 1) == 1 && c != '\n') loaded.push_back(c);
    ::close(report[0]);
    if (round == rounds) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
    ASSERT_FALSE(loaded.empty()) << "round " << round << ": the game did not start";

    if (!onDisk.empty()) {
      nlohmann::json saved = nlohmann::json::parse(onDisk);
      std::istringstream fields(loaded);
      int type = -1, levels = -1;
      std::string guid;
      fields >> type >> guid >> levels;
      EXPECT_EQ(type, static_cast<int>(EProfileType::None)) << "round " << round << ": the profile was not loaded";
      EXPECT_EQ(guid, saved["guid"].get<std::string>()) << "round " << round;
      EXPECT_EQ(levels, saved["global"]["levelsCompleted"].get<int>()) << "round " << round;
    }
    if (round == rounds) break;

    ::usleep(static_cast<useconds_t>(life(random) * 1e6));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    onDisk = ReadOrEmpty(Data("player_v1.json"));
    ASSERT_TRUE(nlohmann::json::accept(onDisk)) << "round " << round << ": the kill left a broken profile";
    std::vector<std::string> noted;
    std::ifstream journal(Journal());
    for (std::string line; std::getline(journal, line);) noted.push_back(line);
    // What the disk holds is the last profile noted, or one saved after it that the kill left unnoted.
    auto found = std::find(noted.rbegin(), noted.rend(), Hash(onDisk));
    EXPECT_TRUE(found == noted.rend() || found == noted.rbegin())
        << "round " << round << ": an older profile came back (" << found - noted.rbegin() << " saves back)";
    if (std::string synced = ReadOrEmpty(Data("player_synced.json")); !synced.empty())
      EXPECT_TRUE(nlohmann::json::accept(synced)) << "round " << round << ": the kill left a broken synced copy";
  }
}

}  // namespace
}  // namespace ambrel
