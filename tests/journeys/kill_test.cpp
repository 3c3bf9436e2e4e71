// The game is killed at random moments of play, of its syncs with our server over HTTP (behind a proxy that
// holds answers back and loses some of them) and of its purchases (some killed on purpose after the goods
// were saved and before the store heard it): six times in the short form, AMBREL_KILLS times in the long
// one (tools/soak.sh runs a thousand). Every next start must load, as it stands, the last profile that
// was saved or the one before it, with its coins; a purchase that the store delivers again is not paid
// twice; and no sync merges a copy into the profile, since every copy the server holds is this device's
// own. A finished set's reward is killed at any moment of its presentation too (below). The game runs in
// a child process that the test kills; the test itself never opens the game, so each child starts afresh.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <ranges>
#include <sstream>

#include "engine/files.h"
#include "engine/log.h"
#include "game/application.h"
#include "harness.h"
#include "home/home_lock.h"
#include "home/house_controller.h"
#include "journey.h"
#include "loopback_server.h"
#include "pilot.h"
#include "platform/stand_in/store.h"
#include "services/purchaser.h"
#include "state/authored_records.h"
#include "state/game_data.h"
#include "state/helpers.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {
namespace {

constexpr double kLongestLife = 4;          // seconds of a child's play before it is killed, at most
constexpr const char* kBought = "coins_1";  // what the child buys now and then
constexpr int kStepsBetweenPurchases = 3;
// One delivery in this many ends the child right after its goods were saved, before the store hears it.
constexpr int kKilledDeliveries = 3;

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
    server = std::make_unique<LoopbackServer>((root / "server").string());
    ASSERT_TRUE(server->Start());
    proxy = std::make_unique<LosingProxy>(server->Url());
    // Every third upload's answer is lost, and every answer takes a moment, so that kills meet the game
    // while it waits.
    proxy->lose = [this](const std::string& path) {
      return path.ends_with("/set_player_profile") && ++uploads % 3 == 0;
    };
    proxy->delay = [this](const std::string& path) {
      return std::chrono::milliseconds(path.ends_with("/set_player_profile") ? answerDelay(random) : 0);
    };
    ASSERT_TRUE(proxy->Start());
  }
  void TearDown() override {
    proxy.reset();
    server.reset();
    std::filesystem::remove_all(root);
  }

  std::filesystem::path root;
  std::unique_ptr<LoopbackServer> server;
  std::unique_ptr<LosingProxy> proxy;
  int uploads = 0;
  std::mt19937 random{7};
  std::uniform_int_distribution<int> answerDelay{0, 150};

  std::string Data(const std::string& name) const { return (root / "data" / name).string(); }
  std::string Journal() const { return (root / "journal").string(); }

  // The child: starts the game, tells how its profile was loaded, lets the store deliver again what it
  // holds and tells what that did to the coins, then plays on, buying now and then and noting every
  // profile that reaches the disk, until it is killed.
  [[noreturn]] void PlayUntilKilled(int report) const {
    Log::SetPrinting(false);
    HarnessOptions options;
    options.dataDir = (root / "data").string();
    options.seed = static_cast<uint64_t>(::getpid());
    options.server = proxy->Url();
    auto started = Harness::Start(options);
    if (!started.harness) _exit(3);
    Harness& game = *started.harness;
    const PlayerState& profile = Player::State();
    StandInStore& store = game.app().store();
    store.showSheet = [](const std::string&, std::function<void(StandInStore::EOutcome)> choose) {
      choose(StandInStore::EOutcome::Deliver);
    };
    int held = 0, paid = 0;
    for (const StorePurchase& p : store.Unfinished()) {
      ++held;
      paid += !profile.IsPurchaseCredited(Purchaser::PurchaseKey(p));
    }
    int coinsAtLoad = profile.Global().Coins();
    Purchaser& purchaser = *Purchaser::Find();
    std::optional<ShopProduct> bought;
    for (const ShopProduct& p : ShopProducts::LoadAllProducts())
      if (p.ProductId() == kBought) bought = p;
    if (!bought) _exit(4);
    int worth = 0;
    for (const Resource& r : bought->Resources())
      if (r.Type() == EResource::Coins) worth += r.Quantity();
    // The store's deliveries of what was paid before come with its first opening.
    purchaser.InitSetup();
    game.Wait(0.2);
    int coinsAfterDeliveries = profile.Global().Coins();
    int deliveries = 0;
    store.afterAnswer = [&](const StorePurchase&) {
      if (++deliveries % kKilledDeliveries == 0) ::raise(SIGKILL);
    };
    std::string loaded = std::to_string(static_cast<int>(Player::Instance().LoadedProfileType())) + " " +
                         profile.Guid() + " " + std::to_string(profile.Global().LevelsCompleted()) + " " +
                         std::to_string(coinsAtLoad) + " " + std::to_string(coinsAtLoad + paid * worth) + " " +
                         std::to_string(coinsAfterDeliveries) + " " + std::to_string(held) + "\n";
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
    Pilot pilot(game);
    std::size_t logRead = 0;
    bool inConflict = false;
    for (int step = 1;; ++step) {
      pilot.Step();
      if (step % kStepsBetweenPurchases == 0 && purchaser.Status() != Purchaser::EPurchaseStatus::InProgress)
        purchaser.BuyProductID(*bought, "shop");
      note();
      // With one device every copy that the server holds is this device's own: a conflict must be met as
      // such, or the merge that follows counts the device's coins twice.
      const auto& lines = Log::Captured();
      for (; logRead < lines.size(); ++logRead) {
        const std::string& text = lines[logRead].text;
        if (!text.starts_with("ProfileSync: ")) continue;
        if (inConflict && !text.starts_with("ProfileSync: conflict with this device's own upload")) {
          std::string line = "merged\n";
          (void)!::write(journal, line.data(), line.size());
        }
        inConflict = text.starts_with("ProfileSync: snapshot conflict, merge needed!");
      }
    }
  }
};

TEST_F(Kills, EveryStartAfterAKillHasTheLastSavedProfileOrTheOneBefore) {
  std::mt19937 random(TrialSize("AMBREL_KILL_SEED", 1));
  std::uniform_real_distribution<double> life(0.05, kLongestLife);
  const int rounds = TrialSize("AMBREL_KILLS", 6);
  std::string onDisk;  // the profile that the last kill left
  int redelivered = 0;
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

    std::istringstream fields(loaded);
    int type = -1, levels = -1, coins = -1, expectedAfterDeliveries = -1, afterDeliveries = -1, held = 0;
    std::string guid;
    fields >> type >> guid >> levels >> coins >> expectedAfterDeliveries >> afterDeliveries >> held;
    redelivered += held;
    EXPECT_EQ(afterDeliveries, expectedAfterDeliveries)
        << "round " << round << ": the store's " << held << " purchases delivered again changed the coins wrongly";
    if (!onDisk.empty()) {
      nlohmann::json saved = nlohmann::json::parse(onDisk);
      EXPECT_EQ(type, static_cast<int>(EProfileType::None)) << "round " << round << ": the profile was not loaded";
      EXPECT_EQ(guid, saved["guid"].get<std::string>()) << "round " << round;
      EXPECT_EQ(levels, saved["global"]["levelsCompleted"].get<int>()) << "round " << round;
      EXPECT_EQ(coins, saved["global"]["coins"].get<int>()) << "round " << round << ": coins lost or gained";
    }
    if (round == rounds) break;

    ::usleep(static_cast<useconds_t>(life(random) * 1e6));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    onDisk = ReadOrEmpty(Data("player_v1.json"));
    ASSERT_TRUE(nlohmann::json::accept(onDisk)) << "round " << round << ": the kill left a broken profile";
    std::vector<std::string> noted;
    std::ifstream journal(Journal());
    for (std::string line; std::getline(journal, line);) {
      EXPECT_NE(line, "merged") << "round " << round << ": a copy of this device's own was merged into it";
      if (line != "merged") noted.push_back(line);
    }
    // What the disk holds is the last profile noted, or one saved after it that the kill left unnoted.
    auto found = std::find(noted.rbegin(), noted.rend(), Hash(onDisk));
    EXPECT_TRUE(found == noted.rend() || found == noted.rbegin())
        << "round " << round << ": an older profile came back (" << found - noted.rbegin() << " saves back)";
    if (std::string synced = ReadOrEmpty(Data("player_synced.json")); !synced.empty())
      EXPECT_TRUE(nlohmann::json::accept(synced)) << "round " << round << ": the kill left a broken synced copy";
  }
  std::printf("%d kills; %d uploads, %d of their answers lost; %d purchases delivered again\n", rounds, uploads,
              uploads / 3, redelivered);
}

// A finished set's reward is killed at any moment of its presentation: the pet's flight into the slot
// or the box, the stamp on the board and what follows. The next start keeps what was credited, once:
// one dog with its 3 premium food, or the box's 8000 coins, and the reward is presented again only when
// the kill came before it was saved. AMBREL_SET_KILLS sets the kills a set (two in the short form).
class SetRewardKills : public ::testing::TestWithParam<const char*> {
 protected:
  static constexpr double kLongestPresentation = 7;  // seconds of play after the reward shows
  static constexpr const char* kCollects[] = {"congratulations_window/unscaled_root/collect_button",
                                              "inventory/window_base/root/collect_button"};

  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("ambrel_set_kills_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "template");
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  std::filesystem::path root;

  // Runs `play` in a child over the data folder; its line of report, or empty when it died first.
  static std::string InAChild(const std::filesystem::path& data, const std::function<std::string(Harness&)>& play) {
    int report[2];
    if (::pipe(report) != 0) return "";
    pid_t child = ::fork();
    if (child == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::close(report[0]);
      Log::SetPrinting(false);
      HarnessOptions options;
      options.dataDir = data.string();
      auto started = Harness::Start(options);
      if (!started.harness) _exit(3);
      std::string line = play(*started.harness) + "\n";
      (void)!::write(report[1], line.data(), line.size());
      started.harness.reset();
      _exit(0);
    }
    ::close(report[1]);
    std::string line;
    char c;
    while (::read(report[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    ::close(report[0]);
    ::waitpid(child, nullptr, 0);
    return line;
  }

  // From the start-up screen to the house, as a returning player.
  static bool ToTheHouse(Harness& game) {
    return game.Until("connect_group/play_btn", 10) && game.Tap("connect_group/play_btn").empty() &&
           game.Until("rooms/play_btn", 15) && (game.Wait(2), true);
  }
  // To the challenges, where the finished set's reward waits.
  static bool ToTheChallenges(Harness& game) {
    // From level 25 the house offers the starter pack once a run.
    if (game.Until("card_starter_offer(Clone)/exit_button", 3)) game.Tap("card_starter_offer(Clone)/exit_button");
    auto free = [] { return HomeLock::IsReady() && HouseController::state == HouseController::EHouseState::Ready; };
    return game.Until("$down_challenges_button/challenges_btn", 8) && game.WaitFor(free, 10) &&
           game.Tap("$down_challenges_button/challenges_btn").empty();
  }
  static bool RewardShown(Harness& game) {
    return std::ranges::any_of(kCollects, [&](const char* c) { return game.FindActive(c) != nullptr; });
  }
};

TEST_P(SetRewardKills, AKillAtAnyMomentOfTheRewardLosesAndRepeatsNothing) {
  const std::string location = GetParam();
  const bool pet = location == "new_york";
  // A profile that has seen the start-up screen, then the set's tenth win waiting to be rewarded.
  ASSERT_EQ(InAChild(root / "template",
                     [](Harness& game) {
                       bool agreed = game.Until("button_agree_and_play", 5) &&
                                     game.Tap("button_agree_and_play").empty() &&
                                     game.Until("connect_group/play_btn", 10);
                       return std::string(agreed ? "ok" : "no");
                     }),
            "ok");
  std::string profilePath = (root / "template" / "player_v1.json").string();
  nlohmann::json profile = nlohmann::json::parse(ReadOrEmpty(profilePath));
  profile["global"]["levelsCompleted"] = 60;
  profile["global"]["challengesEnabled"] = true;
  profile["unlockedLocations"] = {"paris", "new_york", "alps"};
  profile["completedTutorials"] = {"tutorial_1",          "tutorial_2",          "single_lock",
                                   "multi_lock",          "enter_location",      "unlock_challenges_1",
                                   "unlock_challenges_2", "tutorial_challenges", "hourly_coins"};
  profile["challenges"]["challengesSetsState"] = {
      {{"location", location}, {"isSetUnlocked", false}, {"challengesCompleted", 10}, {"isRewardWaiting", true}}};
  Journey::QuietEvents(profile);
  std::ofstream(profilePath) << profile.dump();
  const int coins = profile["global"]["coins"].get<int>();

  std::mt19937 random(TrialSize("AMBREL_KILL_SEED", 1));
  const int kills = TrialSize("AMBREL_SET_KILLS", 2);
  for (int kill = 0; kill < kills; ++kill) {
    // Spread over the presentation: each kill in its own stretch of it.
    double after = (kill + std::uniform_real_distribution<double>(0, 1)(random)) * kLongestPresentation / kills;
    SCOPED_TRACE(location + " killed " + std::to_string(after) + " s into the reward");
    std::filesystem::path data = root / ("round_" + std::to_string(kill));
    std::filesystem::copy(root / "template", data, std::filesystem::copy_options::recursive);
    std::string reached = InAChild(data, [after](Harness& game) -> std::string {
      if (!ToTheHouse(game)) return "not at the house";
      if (!ToTheChallenges(game)) return "not at the challenges";
      if (!game.WaitFor([&] { return RewardShown(game); }, 15)) return "no reward shown";
      // Collects whatever the presentation offers, until the kill.
      for (double played = 0; played < after; played += Harness::kStep) {
        for (const char* collect : kCollects)
          if (game.FindActive(collect)) game.Tap(collect);
        game.Wait(Harness::kStep);
      }
      ::raise(SIGKILL);
      return "";
    });
    ASSERT_EQ(reached, "") << "the child did not reach the reward";
    std::string killed = ReadOrEmpty((data / "player_v1.json").string());
    ASSERT_TRUE(nlohmann::json::accept(killed)) << "the kill left a broken profile";
    bool stillWaiting = nlohmann::json::parse(killed)["challenges"]["challengesSetsState"][0]["isRewardWaiting"];

    // The next start: the challenges again, with the reward presented at most once more.
    std::string next = InAChild(data, [pet](Harness& game) -> std::string {
      if (!ToTheHouse(game)) return "not at the house";
      // A dog killed in its flight is in the slot all the same.
      if (pet && !game.FindActive("$down_pet_btn")) return "no pet in the slot";
      if (!ToTheChallenges(game)) return "not at the challenges";
      bool presented = false;
      for (double played = 0; played < 12; played += 0.25) {
        for (const char* collect : kCollects)
          if (game.FindActive(collect)) {
            presented = true;
            game.Tap(collect);
          }
        game.Wait(0.25);
      }
      Helpers::FlushFiles();
      return presented ? "presented" : "quiet";
    });
    ASSERT_TRUE(next == "presented" || next == "quiet") << next;
    EXPECT_EQ(next == "presented", stillWaiting) << "presented again only when it had not been saved";
    nlohmann::json saved = nlohmann::json::parse(ReadOrEmpty((data / "player_v1.json").string()));
    EXPECT_FALSE(saved["challenges"]["challengesSetsState"][0]["isRewardWaiting"].get<bool>());
    if (pet) {
      ASSERT_EQ(saved["pets"]["petsStates"].size(), 1u) << "one dog";
      EXPECT_EQ(saved["pets"]["petsStates"][0]["petId"], "dog");
      EXPECT_EQ(saved["pets"]["selectedPetId"], "dog");
      EXPECT_EQ(saved["pets"]["premiumFood"].get<int>(), 3) << "its food once";
    } else {
      EXPECT_EQ(saved["global"]["coins"].get<int>(), coins + GameData::ChallengeSetCoinReward) << "the box once";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kills, SetRewardKills, ::testing::Values("new_york", "alps"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace ambrel
