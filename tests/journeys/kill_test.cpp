// The game is killed at random moments of play, of its syncs with our server over HTTP (behind a proxy that
// holds answers back and loses some of them) and of its purchases (some killed on purpose after the goods
// were saved and before the store heard it): six times in the short form, AMBREL_KILLS times in the long
// one (tools/soak.sh runs a thousand). Every next start must load, as it stands, the last profile that
// was saved or the one before it, with its coins; a purchase that the store delivers again is not paid
// twice; and no sync merges a copy into the profile, since every copy the server holds is this device's
// own. A finished set's reward is killed at any moment of its presentation too, and so is each of the
// features' flows that pay or take something (below). The game runs in a child process that the test
// kills; the test itself never opens the game, so each child starts afresh.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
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
#include "services/ads_controller.h"
#include "services/player_sync.h"
#include "services/purchaser.h"
#include "services/test_ad_sheet.h"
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

// A file's content and the moment it was written, in nanoseconds, both of the same file; empty when
// there is none. Every save writes a new file and renames it over the old one, so the moment tells the
// saves apart where their contents are alike.
std::pair<std::string, int64_t> ReadWithItsTime(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {"", 0};
  struct stat st{};
  std::string text;
  if (::fstat(fd, &st) == 0) {
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    for (ssize_t n = 1; got < text.size() && n > 0; got += static_cast<std::size_t>(n))
      if ((n = ::read(fd, text.data() + got, text.size() - got)) <= 0) break;
    text.resize(got);
  }
  ::close(fd);
  return {text, int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
}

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

// What the screen offers to press, for a journey that stopped.

// Each child of the kills below is a whole game over a data folder of its own, started as a launch would.
class ChildGames {
 public:
  // Starts `play` in a child over the data folder; its pid, and the end of a pipe that brings its line.
  static pid_t Fork(const std::filesystem::path& data, const HarnessOptions& base, int& report,
                    const std::function<std::string(Harness&)>& play) {
    int ends[2];
    if (::pipe(ends) != 0) return -1;
    pid_t child = ::fork();
    if (child == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::close(ends[0]);
      Log::SetPrinting(false);
      HarnessOptions options = base;
      options.dataDir = data.string();
      auto started = Harness::Start(options);
      if (!started.harness) _exit(3);
      std::string line = play(*started.harness) + "\n";
      (void)!::write(ends[1], line.data(), line.size());
      started.harness.reset();
      _exit(0);
    }
    ::close(ends[1]);
    report = ends[0];
    return child;
  }
  // The child's line, or what it wrote before it died.
  static std::string ReadLine(int report) {
    std::string line;
    char c;
    while (::read(report, &c, 1) == 1 && c != '\n') line.push_back(c);
    return line;
  }
  // Runs `play` in a child over the data folder; its line of report, or empty when it died first.
  static std::string InAChild(const std::filesystem::path& data, const std::function<std::string(Harness&)>& play,
                              const HarnessOptions& options = {}) {
    int report = -1;
    pid_t child = Fork(data, options, report, play);
    if (child < 0) return "";
    std::string line = ReadLine(report);
    ::close(report);
    ::waitpid(child, nullptr, 0);
    return line;
  }
  // A profile that has seen the start-up screen, in the folder.
  static bool FirstStart(const std::filesystem::path& data, const HarnessOptions& options = {}) {
    return InAChild(
               data,
               [](Harness& game) {
                 bool agreed = game.Until("button_agree_and_play", 5) && game.Tap("button_agree_and_play").empty() &&
                               game.Until("connect_group/play_btn", 10);
                 return std::string(agreed ? "ok" : "no");
               },
               options) == "ok";
  }

  // From the start-up screen to the house, as a returning player. The scenes wait for their pictures,
  // which decode on threads of their own: on a busy machine that takes many frames.
  static bool ToTheHouse(Harness& game) {
    return game.Until("connect_group/play_btn", 30) && game.Tap("connect_group/play_btn").empty() &&
           game.Until("rooms/play_btn", 30) && (game.Wait(2), true);
  }
  static bool HouseFree() {
    return HomeLock::IsReady() && HouseController::state == HouseController::EHouseState::Ready;
  }
};

// A game under the harness, and so every trial, ends at a termination signal as any program does: no quit
// event that nobody reads swallows it.
class TermSignal : public ::testing::Test, protected ChildGames {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("ambrel_term_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  std::filesystem::path root;
};

TEST_F(TermSignal, EndsAGameThatIsStillPlaying) {
  const std::filesystem::path up = root / "up";
  int report = -1;
  pid_t child = Fork(root / "data", {}, report, [up](Harness& game) {
    game.Wait(0.5);
    std::ofstream(up) << "up";
    for (;;) game.Wait(0.5);
    return std::string();
  });
  ASSERT_GT(child, 0);
  ::close(report);
  auto waitFor = [](const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 20); ++i, ::usleep(50000))
      if (done()) return true;
    return false;
  };
  int status = 0;
  bool running = waitFor([&] { return std::filesystem::exists(up); }, 120);
  if (running) ::kill(child, SIGTERM);
  bool ended = waitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 20);
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  ASSERT_TRUE(running) << "the game never got going";
  ASSERT_TRUE(ended) << "the game played on after the signal";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

// A finished set's reward is killed at any moment of its presentation: the pet's flight into the slot
// or the box, the stamp on the board and what follows. The next start keeps what was credited, once:
// one dog with its 3 premium food, or the box's 8000 coins, and the reward is presented again only when
// the kill came before it was saved. AMBREL_SET_KILLS sets the kills a set (two in the short form).
class SetRewardKills : public ::testing::TestWithParam<const char*>, protected ChildGames {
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

  // To the challenges, where the finished set's reward waits.
  static bool ToTheChallenges(Harness& game) {
    // From level 25 the house offers the starter pack once a run.
    if (game.Until("card_starter_offer(Clone)/exit_button", 3)) game.Tap("card_starter_offer(Clone)/exit_button");
    return game.Until("$down_challenges_button/challenges_btn", 8) && game.WaitFor(HouseFree, 10) &&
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
  ASSERT_TRUE(FirstStart(root / "template"));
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
      if (!ToTheHouse(game)) return "not at the house: " + DescribeScreen(game);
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
      if (!ToTheHouse(game)) return "not at the house: " + DescribeScreen(game);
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

// The features' flows that pay or take something, each killed at random moments of it: by the test at
// any moment of a frame (in an animation, with a save on its way to the disk), or by the game itself in
// the first frame after a profile reached the disk. The next start must load the profile that the kill
// left, the last saved or the one before it, and a ledger kept from the outside (what the flow visibly
// takes and grants: coins, stars, tickets, boosters, power-ups, event tokens and boxes, the trophy, the
// jar, the pets' food) must stand at the flow's start, at one of its saved steps or at its end; run again
// from there, the flow pays what it still owes and nothing more, and the house comes back to rest.
// AMBREL_FLOW_KILLS sets the kills a flow (three in the short form).
constexpr double kDay = 86400;
constexpr double kAfterChristmas = 1801735200;  // the day after the Christmas event's deadline, 10:00 UTC
constexpr double kNoon = 1798545600;
constexpr int kChristmasPrize = 10000;  // as the event's screen shows it
constexpr double kBetweenPresses = 0.25;
constexpr int kOtherDevicesCoins = 500;

// What a data folder holds of everything that a flow pays or takes: the profile's counts, and the
// payments that our store has taken.
nlohmann::json Ledger(const std::filesystem::path& data) {
  nlohmann::json p = nlohmann::json::parse(ReadOrEmpty((data / "player_v1.json").string()));
  nlohmann::json store = nlohmann::json::parse(ReadOrEmpty((data / "stand_in_store.json").string()), nullptr, false);
  nlohmann::json& g = p["global"];
  nlohmann::json food = nlohmann::json::object();
  for (const nlohmann::json& pet : p["pets"].value("petsStates", nlohmann::json::array()))
    food[pet.value("petId", "")] = pet.value("foodSecondsPurchased", 0);
  return {{"paid", store.is_object() ? store.value("receipts", 0) : 0},
          {"coins", g.value("coins", 0)},
          {"stars", g.value("totalStars", 0)},
          {"tickets", g.value("levelTickets", 0)},
          {"boosters", g.value("boostersQuantity", nlohmann::json::array())},
          {"powerups", {g.value("deckRestores", 0), g.value("shuffles", 0), g.value("undos", 0), g.value("jokers", 0)}},
          {"hourlyClaims", g.value("hourlyCoinsTakenCount", 0)},
          {"jar", g.value("coinJarType", 0)},
          {"jarUnits", g.value("coinJarSavedCapacity", 0)},
          {"eventTokens", p["collectionEvent"].value("tokens", 0)},
          {"eventTiers", p["collectionEvent"].value("collectedTierReward", 0)},
          {"trophy", p["activeEventTrophy"].value("trophyId", "")},
          {"smallEventTokens", p["smallEvent"].value("tokens", 0)},
          {"smallEventBoxes", p["smallEvent"].value("collectedRewards", 0)},
          {"premiumFood", p["pets"].value("premiumFood", 0)},
          {"food", food}};
}

// The ledger with each of `changes` added at its place ("/coins", "/boosters/0").
nlohmann::json Plus(nlohmann::json ledger, std::initializer_list<std::pair<const char*, int>> changes) {
  for (const auto& [at, by] : changes) {
    nlohmann::json& value = ledger[nlohmann::json::json_pointer(at)];
    value = value.get<int>() + by;
  }
  return ledger;
}

using Ledgers = std::vector<nlohmann::json>;

struct Press {
  const char* path;
  double after = 0;          // pressed once it has taken presses this long
  bool once = false;         // at most once a run
  bool (*when)() = nullptr;  // and only while this holds
};

struct Flow {
  const char* name;
  double now;  // the device clock of the first start
  // The stored profile where the flow begins, at `now`.
  std::function<void(nlohmann::json& profile, int now)> setUp;
  // Whatever of these takes presses first is pressed, now and then.
  std::vector<Press> presses;
  std::function<bool(Harness&)> over;
  // From the ledger that the flow starts at: the ledgers it may end at, and those of its saved steps.
  std::function<Ledgers(const nlohmann::json&)> ends;
  std::function<Ledgers(const nlohmann::json&)> between = [](const nlohmann::json&) { return Ledgers{}; };
  // A payout that waits is run again at the next start; a purchase is not made again: that start comes
  // to rest at the house.
  bool again = true;
  // Against our server, as a player signed in on this device and on another one, which has gained coins
  // since this device last synced.
  bool synced = false;
};

void PrintTo(const Flow& flow, std::ostream* out) { *out << flow.name; }

// Presses that every flow needs beside its own: the start-up screen's play, the starter pack's offer
// that a run may bring, and the lines of a dialogue.
constexpr Press kOnTheWay[] = {
    {"connect_group/play_btn"}, {"card_starter_offer(Clone)/exit_button"}, {"dialogue/shade"}};

bool Reachable(Harness& game, const char* path) { return game.Until(path, 0); }

bool Loaded(Harness& game, const std::string& scene) {
  std::vector<std::string> scenes = game.Scenes();
  return std::ranges::find(scenes, scene) != scenes.end();
}

bool FlowFree() { return ChildGames::HouseFree(); }

// Presses on through the flow, the presses of the way included; true once `over` holds.
bool RunFlow(Harness& game, const std::vector<Press>& presses, const std::function<bool(Harness&)>& over,
             double seconds) {
  std::vector<Press> all = presses;
  all.insert(all.end(), std::begin(kOnTheWay), std::end(kOnTheWay));
  std::vector<double> takesPresses(all.size(), 0);
  std::vector<bool> pressed(all.size(), false);
  double sincePress = kBetweenPresses;
  for (double played = 0; played < seconds; played += Harness::kStep) {
    if (over(game)) return true;
    game.Wait(Harness::kStep);
    sincePress += Harness::kStep;
    for (std::size_t i = 0; i < all.size(); ++i) {
      bool open = !(all[i].once && pressed[i]) && (!all[i].when || all[i].when());
      takesPresses[i] = open && Reachable(game, all[i].path) ? takesPresses[i] + Harness::kStep : 0;
    }
    if (sincePress < kBetweenPresses) continue;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (takesPresses[i] <= 0) continue;
      if (takesPresses[i] >= all[i].after) {
        game.Tap(all[i].path);
        pressed[i] = true;
        sincePress = 0;
      }
      break;
    }
  }
  return over(game);
}

std::string Show(const Ledgers& ledgers) {
  std::string text;
  for (const nlohmann::json& l : ledgers) text += "\n  " + l.dump();
  return text;
}

class FlowKills : public ::testing::TestWithParam<Flow>, protected ChildGames {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("ambrel_flow_kills_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "template");
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  HarnessOptions At(double now) const {
    HarnessOptions options;
    options.now = now;
    if (proxy) options.server = proxy->Url();
    return options;
  }
  // Our server over the folder, behind a proxy that holds its answers back a moment, so that kills meet
  // the game while it waits.
  void Serve(const std::filesystem::path& folder) {
    proxy.reset();
    server = std::make_unique<LoopbackServer>(folder.string());
    ASSERT_TRUE(server->Start());
    proxy = std::make_unique<LosingProxy>(server->Url());
    proxy->delay = [this](const std::string&) { return std::chrono::milliseconds(answerDelay(answerRandom)); };
    ASSERT_TRUE(proxy->Start());
  }
  // A first start that signs in through our login and syncs the coins gained; "ok", or what went wrong.
  std::string SignIn(const std::filesystem::path& data, const std::string& name, int coinsGained, double now) const {
    return InAChild(
        data,
        [&](Harness& game) {
          for (const char* press :
               {"button_agree_and_play", "connect_group/login_btn", "test_login_sheet(Clone)/root/name/field"})
            if (!game.Until(press, 10) || !game.Tap(press).empty()) return std::string("no ") + press;
          game.Type(name);
          game.Wait(0.1);
          game.Tap("test_login_sheet(Clone)/root/log_in");
          // A new player goes on to the first level, a returning one to the house.
          if (!game.WaitFor([&] { return Loaded(game, "house") || Loaded(game, "solitaire_new"); }, 20))
            return "not signed in: " + DescribeScreen(game);
          GlobalState& global = Player::State().Global();
          global.SetCoins(global.Coins() + coinsGained);
          game.Wait(0.5);
          game.app().sync().SyncNow();
          bool synced = game.WaitFor([&] { return !game.app().sync().IsSyncing(); }, 10) &&
                        game.app().sync().LastSyncResult() == PlayerSync::ESyncResult::Success;
          Helpers::FlushFiles();
          return std::string(synced ? "ok" : "not synced");
        },
        Device(data, now));
  }
  // Each device makes its own ids.
  HarnessOptions Device(const std::filesystem::path& data, double now) const {
    HarnessOptions options = At(now);
    options.seed = std::hash<std::string>{}(data.filename().string());
    std::filesystem::create_directories(data);
    return options;
  }
  std::string Journal() const { return (root / "journal").string(); }

  // The kill's child: the flow pressed on until it is killed, every profile that reaches the disk noted;
  // from `ownKillAfter` frames on (when not negative) the child ends itself as soon as a new profile lands.
  std::string KilledChild(Harness& game, int ownKillAfter) const {
    const Flow& flow = GetParam();
    int journal = ::open(Journal().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    std::string profilePath = (std::filesystem::path(Helpers::PersistentDataPath()) / "player_v1.json").string();
    std::string last;
    int frames = 0;
    game.afterFrame = [&](auto) {
      auto [now, written] = ReadWithItsTime(profilePath);
      if (now == last) {
        ++frames;
        return;
      }
      last = now;
      std::string line = Hash(now) + " " + std::to_string(written) + "\n";
      (void)!::write(journal, line.data(), line.size());
      if (ownKillAfter >= 0 && frames++ >= ownKillAfter) ::raise(SIGKILL);
    };
    // The store's answer to a delivery is a save too: the game has credited the goods, the store has not
    // yet noted that.
    game.app().store().afterAnswer = [&](const StorePurchase&) {
      if (ownKillAfter >= 0 && frames >= ownKillAfter) ::raise(SIGKILL);
    };
    RunFlow(game, flow.presses, flow.over, 120);
    // At rest until the kill; a child waiting for a save ends itself a moment after the flow's end.
    if (ownKillAfter >= 0) {
      game.Wait(0.5);
      ::raise(SIGKILL);
    }
    for (;;) game.Wait(1);
  }

  // The next start's child: what it loaded, then the flow run to its end again, or the house at rest.
  static std::string NextStart(Harness& game, const Flow& flow) {
    const PlayerState& profile = Player::State();
    std::string loaded = std::to_string(static_cast<int>(Player::Instance().LoadedProfileType())) + " " +
                         profile.Guid() + " " + std::to_string(profile.Global().Coins());
    bool over = flow.again
                    ? RunFlow(game, flow.presses, flow.over, 60)
                    : RunFlow(game, {}, [](Harness& g) { return Reachable(g, "rooms/play_btn") && FlowFree(); }, 30);
    bool free = game.WaitFor(FlowFree, 10);
    Helpers::FlushFiles();
    return loaded + " " + (over ? "over" : "unfinished") + " " + (free ? "free" : "locked");
  }

  std::filesystem::path root;
  std::unique_ptr<LoopbackServer> server;
  std::unique_ptr<LosingProxy> proxy;
  std::mt19937 answerRandom{7};
  std::uniform_int_distribution<int> answerDelay{0, 150};
};

TEST_P(FlowKills, AKillAtAnyMomentLeavesASavedStepAndTheNextStartPaysOnce) {
  const Flow& flow = GetParam();
  const int now = static_cast<int>(flow.now);
  if (flow.synced) {
    // Signed in here first, then on the other device, which gains coins and syncs them.
    Serve(root / "server");
    ASSERT_EQ(SignIn(root / "template", "Ann", 0, now - kDay), "ok");
    ASSERT_EQ(SignIn(root / "other", "ann", kOtherDevicesCoins, now - kDay / 2), "ok");
    proxy.reset();
    server.reset();
  } else {
    ASSERT_TRUE(FirstStart(root / "template", At(now)));
  }
  std::string profilePath = (root / "template" / "player_v1.json").string();
  nlohmann::json profile = nlohmann::json::parse(ReadOrEmpty(profilePath));
  profile["global"]["lastSessionTimestamp"] = now;
  flow.setUp(profile, now);
  Journey::QuietEvents(profile);
  std::ofstream(profilePath) << profile.dump();
  const nlohmann::json start = Ledger(root / "template");
  const Ledgers ends = flow.ends(start);
  Ledgers steps = flow.between(start);
  steps.push_back(start);
  steps.insert(steps.end(), ends.begin(), ends.end());
  auto one = [](const Ledgers& of, const nlohmann::json& ledger) { return std::ranges::find(of, ledger) != of.end(); };

  // Unbroken, the flow runs to one of its ends; how long it takes, in frames and in seconds, spans the kills.
  std::filesystem::path whole = root / "whole";
  std::filesystem::copy(root / "template", whole, std::filesystem::copy_options::recursive);
  // Each run has the server as the other device left it.
  auto serveAfresh = [&] {
    if (!flow.synced) return;
    std::filesystem::remove_all(root / "served");
    std::filesystem::copy(root / "server", root / "served", std::filesystem::copy_options::recursive);
    Serve(root / "served");
  };
  serveAfresh();
  auto began = std::chrono::steady_clock::now();
  std::string ran = InAChild(
      whole,
      [&](Harness& game) {
        int frames = 0;
        game.afterFrame = [&](auto) { ++frames; };
        bool over = RunFlow(game, flow.presses, flow.over, 120) && (!flow.again || game.WaitFor(FlowFree, 10));
        game.afterFrame = nullptr;
        Helpers::FlushFiles();
        return over ? "over " + std::to_string(frames) : "unfinished: " + DescribeScreen(game);
      },
      At(now));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  ASSERT_TRUE(ran.starts_with("over ")) << "the flow did not run to its end unbroken: " << ran;
  const int frames = std::stoi(ran.substr(5));
  nlohmann::json ended = Ledger(whole);
  ASSERT_TRUE(one(ends, ended)) << "unbroken, the flow ended at\n  " << ended.dump() << "\nnot at one of" << Show(ends);

  std::mt19937 random(TrialSize("AMBREL_KILL_SEED", 1) + std::hash<std::string>{}(flow.name));
  const int kills = TrialSize("AMBREL_FLOW_KILLS", 3);
  int leftAtStart = 0, leftBetween = 0, leftAtEnd = 0;
  for (int kill = 0; kill < kills; ++kill) {
    // Each kill in its own stretch of the flow; every other one the game's own, at the first save after
    // its moment.
    double within = (kill / 2 + std::uniform_real_distribution<double>(0, 1)(random)) / ((kills + 1) / 2);
    bool atASave = kill % 2 == 1;
    SCOPED_TRACE(std::string(flow.name) + (atASave ? ": killed at the first save after " : ": killed ") +
                 std::to_string(within * (atASave ? frames * Harness::kStep : seconds)) + " s");
    std::filesystem::path data = root / "round";
    std::filesystem::remove_all(data);
    std::filesystem::copy(root / "template", data, std::filesystem::copy_options::recursive);
    serveAfresh();
    int report = -1;
    const int ownKill = atASave ? static_cast<int>(within * frames) : -1;
    pid_t child = Fork(data, At(now), report, [&](Harness& game) { return KilledChild(game, ownKill); });
    ASSERT_GT(child, 0);
    auto killAt =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(atASave ? 3 * seconds + 5 : within * seconds);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0)
      if (std::chrono::steady_clock::now() < killAt) {
        ::usleep(2000);
      } else {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        break;
      }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game ended before its kill: " << status;
    ::close(report);

    auto [killed, written] = ReadWithItsTime((data / "player_v1.json").string());
    ASSERT_TRUE(nlohmann::json::accept(killed)) << "the kill left a broken profile";
    // The disk holds the last profile noted, or one written after it that the kill left unnoted; its
    // content may be an older one's again, so the write's time tells which (to the file system's tick).
    std::string lastNoted;
    int64_t lastWritten = 0;
    std::ifstream journal(Journal());
    for (std::string hash; journal >> hash >> lastWritten;) lastNoted = hash;
    if (!lastNoted.empty())
      EXPECT_TRUE(Hash(killed) == lastNoted || written >= lastWritten) << "an older profile came back";
    nlohmann::json left = Ledger(data);
    EXPECT_TRUE(one(steps, left)) << "the kill left\n  " << left.dump() << "\nnot one of the flow's steps"
                                  << Show(steps);
    (left == start ? leftAtStart : one(ends, left) ? leftAtEnd : leftBetween)++;

    std::string next = InAChild(data, [&](Harness& game) { return NextStart(game, flow); }, At(now + 60));
    std::istringstream fields(next);
    int type = -1, coins = -1;
    std::string guid, over, free;
    fields >> type >> guid >> coins >> over >> free;
    nlohmann::json saved = nlohmann::json::parse(ReadOrEmpty((data / "player_v1.json").string()));
    EXPECT_EQ(type, static_cast<int>(EProfileType::None)) << "the profile was not loaded: " << next;
    EXPECT_EQ(guid, saved["guid"].get<std::string>());
    EXPECT_EQ(coins, left["coins"].get<int>()) << "the next start loaded other coins than the kill left";
    EXPECT_EQ(over, "over") << "the next start did not run the flow to its end";
    EXPECT_EQ(free, "free") << "the house stayed locked";
    nlohmann::json after = Ledger(data);
    if (!flow.again || one(ends, left))
      EXPECT_EQ(after, left) << "the next start changed what the kill left";
    else
      EXPECT_TRUE(one(ends, after)) << "run again, the flow ended at\n  " << after.dump() << "\nnot at one of"
                                    << Show(ends);
  }
  std::printf("%s: %d kills over %.1f s of flow; they left it at its start %d times, between %d, at its end %d\n",
              flow.name, kills, seconds, leftAtStart, leftBetween, leftAtEnd);
}

// The profile of a player past the story's first lessons and the challenges' at `levels`, with coins to spend.
void PastTheLessons(nlohmann::json& p, int levels) {
  p["global"]["levelsCompleted"] = levels;
  p["global"]["totalLevelsCompleted"] = levels;
  p["global"]["coins"] = 20000;
  p["global"]["challengesEnabled"] = levels >= 38;
  p["completedTutorials"] = {
      "tutorial_1",          "tutorial_2",          "single_lock",         "multi_lock", "enter_location",
      "unlock_challenges_1", "unlock_challenges_2", "tutorial_challenges", "pet_1",      "pet_2",
      "hourly_coins",        "booster_activation"};
}

void DueHourlyCoins(nlohmann::json& p, int now) {
  PastTheLessons(p, 20);
  p["global"]["hourlyCoinsEnabled"] = true;
  p["global"]["lastFarmingTimestamp"] = now - 3 * 3600;
}

void NewYorksChallenges(nlohmann::json& p) {
  PastTheLessons(p, 60);
  p["global"]["challengesEnabled"] = true;
  p["unlockedLocations"] = {"paris", "new_york", "alps", "greece", "hawaii", "japan", "savanna", "siberia"};
  p["challenges"]["challengesSetsState"] = {
      {{"location", "new_york"}, {"isSetUnlocked", true}, {"challengesCompleted", 3}, {"isRewardWaiting", false}}};
}

// A small event's box holds one of: the level's buy-in in coins, a booster, a power-up or a ticket.
Ledgers ASmallEventsBox(const nlohmann::json& before) {
  Ledgers boxes{Plus(before, {{"/coins", GameData::BuyInAtLevel(51)}}), Plus(before, {{"/tickets", 1}})};
  for (const char* one :
       {"/boosters/0", "/boosters/1", "/boosters/2", "/powerups/0", "/powerups/1", "/powerups/2", "/powerups/3"})
    boxes.push_back(Plus(before, {{one, 1}}));
  return boxes;
}

bool AdReady() { return AdsController::Instance() && AdsController::Instance()->IsAdReady(); }

constexpr const char* kCollectingButton = "hud/$top_collecting_button";
constexpr const char* kClaim = "collecting_window/root/claim";
constexpr const char* kWatch = "collecting_window/root/watch";
constexpr const char* kAdClose = "test_ad(Clone)/root/close";
constexpr const char* kBox = "inventory/window_base/root/collect_button";

bool HourlyClaimed(Harness& game) {
  return Player::State().Global().HourlyCoinsTakenCount() > 0 && FlowFree() && !Reachable(game, kClaim);
}

const Flow kFlows[] = {
    {.name = "CollectionEventsEndPayout",
     .now = kAfterChristmas,
     .setUp =
         [](nlohmann::json& p, int now) {
           PastTheLessons(p, 50);
           p["collectionEvent"] = {{"eventId", "christmas"},
                                   {"startTimestamp", now - 40 * static_cast<int>(kDay)},
                                   {"deadlineTimestamp", now - static_cast<int>(kDay)},
                                   {"endTimestamp", 0},
                                   {"tokens", 80},
                                   {"pieces", {2, 1, 1, 1, 1, 1, 1, 1, 3}},
                                   {"collectedTierReward", 2},
                                   {"isMainRewardCollected", false},
                                   {"eventEndInfoShown", false},
                                   {"eventFinished", false}};
         },
     .presses = {{"event/collect_rewards_full_collection/collect"},
                 {"event/back"},
                 {"congratulations_window/root/collect_button"}},
     .over =
         [](Harness& game) {
           return Player::State().collectionEvent.EventFinished() && FlowFree() && !Loaded(game, "event") &&
                  !game.FindActive("congratulations_window/root");
         },
     .ends =
         [](const nlohmann::json& start) {
           nlohmann::json paid =
               Plus(start, {{"/coins", GameData::ConvertEventCollectionPiecesToCoins(12) + kChristmasPrize}});
           paid["trophy"] = "christmas";
           return Ledgers{paid};
         }},
    {.name = "SmallEventsBox",
     .now = kAfterChristmas,
     .setUp =
         [](nlohmann::json& p, int now) {
           PastTheLessons(p, 50);
           p["smallEvent"] = {{"smallEventId", "olivia_lost_dog"},
                              {"deadlineTimestamp", now + static_cast<int>(kDay)},
                              {"endTimestamp", 0},
                              {"tokens", 50},
                              {"collectedRewards", 0},
                              {"eventFinished", false}};
         },
     .presses = {{kBox}},
     .over =
         [](Harness& game) {
           return Player::State().smallEvent.CollectedRewards() == 1 && FlowFree() && !Loaded(game, "inventory");
         },
     .ends = [](const nlohmann::json& start) { return ASmallEventsBox(Plus(start, {{"/smallEventBoxes", 1}})); }},
    {.name = "SmallEventsEnd",
     .now = kAfterChristmas,
     .setUp =
         [](nlohmann::json& p, int now) {
           PastTheLessons(p, 50);
           p["smallEvent"] = {{"smallEventId", "olivia_lost_dog"},
                              {"deadlineTimestamp", now - 3600},
                              {"endTimestamp", 0},
                              {"tokens", 60},
                              {"collectedRewards", 1},
                              {"eventFinished", false}};
         },
     .presses = {{kBox}},
     .over =
         [](Harness& game) {
           return Player::State().smallEvent.EventFinished() && FlowFree() && !Loaded(game, "inventory");
         },
     .ends = ASmallEventsBox},
    {.name = "CoinJarBoughtAndEmptied",
     .now = kNoon,
     .setUp =
         [](nlohmann::json& p, int now) {
           DueHourlyCoins(p, now);
           p["global"]["lastFarmingTimestamp"] = now;  // just claimed: only the jar pays
           p["global"]["hourlyCoinsTakenCount"] = 20;
           p["global"]["coinJarOfferedAt"] = 20;
           p["global"]["activeOfferName"] = "coin_jar";
           p["global"]["activeOfferTimestamp"] = now + 3 * 3600;
         },
     .presses = {{"test_purchase_sheet(Clone)/root/deliver"},
                 {kBox},
                 {kClaim},
                 {"card_coin_jar_offer(Clone)/button"},
                 {kCollectingButton, 0, false, [] { return Player::State().Global().CoinJarEnabled(); }}},
     .over =
         [](Harness& game) {
           const GlobalState& g = Player::State().Global();
           return g.CoinJarEnabled() && g.HourlyCoinsTakenCount() > g.CoinJarOfferedAt() && FlowFree() &&
                  !Reachable(game, kClaim);
         },
     .ends =
         [](const nlohmann::json& start) {
           return Ledgers{Plus(start, {{"/paid", 1},
                                       {"/coins", GameData::CoinJarMaxCapacity * GameData::FarmingCoinsReward},
                                       {"/jar", 1},
                                       {"/hourlyClaims", 1}})};
         },
     // Paid, the store holds the purchase until the jar is credited; bought, the jar is full until its
     // claim, once the button has counted its units.
     .between =
         [](const nlohmann::json& start) {
           nlohmann::json paid = Plus(start, {{"/paid", 1}});
           nlohmann::json bought = Plus(paid, {{"/jar", 1}});
           return Ledgers{paid, bought, Plus(bought, {{"/jarUnits", GameData::CoinJarMaxCapacity}})};
         }},
    {.name = "BoosterPack",
     .now = kNoon,
     .setUp =
         [](nlohmann::json& p, int) {
           PastTheLessons(p, 20);
           p["global"]["boostersUnlocked"] = {true, true, true};
           p["global"]["boostersQuantity"] = {0, 1, 1};
         },
     .presses = {{"booster_quick_shop/root/button"},
                 {"location_window/root/normal/boosters/1", 0, false,
                  [] { return Player::State().Global().BoosterQuantity(EBooster::Fan) == 0; }},
                 {"rooms/play_btn", 0, false, FlowFree}},
     .over =
         [](Harness&) {
           return Player::State().Global().BoosterQuantity(EBooster::Fan) == 3 &&
                  HomeLock::IsState(HomeLock::EState::EnterLocationWindow);
         },
     .ends =
         [](const nlohmann::json& start) {
           return Ledgers{Plus(start, {{"/coins", -3 * GameData::BuyInAtLevel(21)}, {"/boosters/0", 3}})};
         },
     .again = false},
    {.name = "RewardedAdWatched",
     .now = kNoon,
     .setUp = DueHourlyCoins,
     .presses = {{kAdClose, TestAdSheet::kCountdown + 0.5}, {kWatch, 0, true}, {kCollectingButton, 0, false, AdReady}},
     .over = HourlyClaimed,
     .ends =
         [](const nlohmann::json& start) {
           return Ledgers{Plus(start, {{"/coins", 2 * GameData::FarmingCoinsReward}, {"/hourlyClaims", 1}})};
         }},
    {.name = "RewardedAdSkipped",
     .now = kNoon,
     .setUp = DueHourlyCoins,
     .presses = {{kAdClose, 0.5}, {kWatch, 0, true}, {kClaim}, {kCollectingButton, 0, false, AdReady}},
     .over = HourlyClaimed,
     .ends =
         [](const nlohmann::json& start) {
           return Ledgers{Plus(start, {{"/coins", GameData::FarmingCoinsReward}, {"/hourlyClaims", 1}})};
         }},
    {.name = "ChallengeEntryForCoins",
     .now = kNoon,
     .setUp = [](nlohmann::json& p, int) { NewYorksChallenges(p); },
     .presses = {{"enter_challenge_window/root/enter_btn"},
                 {"$down_challenges_play_btn/play_btn"},
                 {"challenges/selector/pages/new_york/content/available/unlocked/button"},
                 {"$down_challenges_button/challenges_btn", 0, false, FlowFree}},
     .over = [](Harness& game) { return Loaded(game, "solitaire_new"); },
     .ends =
         [](const nlohmann::json& start) { return Ledgers{Plus(start, {{"/coins", -GameData::BuyInAtLevel(61)}})}; },
     .again = false},
    {.name = "ChallengeFreeEntry",
     .now = kNoon,
     .setUp =
         [](nlohmann::json& p, int now) {
           NewYorksChallenges(p);
           p["global"]["levelTickets"] = 2;
           p["activeEventTrophy"] = {{"trophyId", "valentines"},
                                     {"deadlineTimestamp", now + 3 * static_cast<int>(kDay)},
                                     {"lastUseTimestamp", now - 60},
                                     {"awardExpired", false}};
         },
     .presses = {{"enter_challenge_window/root/enter_btn"},
                 {"$down_challenges_play_btn/play_btn"},
                 {"challenges/selector/pages/new_york/content/available/unlocked/button"},
                 {"$down_challenges_button/challenges_btn", 0, false, FlowFree}},
     .over = [](Harness& game) { return Loaded(game, "solitaire_new"); },
     .ends = [](const nlohmann::json& start) { return Ledgers{start}; },
     .again = false},
    {.name = "ProfileSync",
     .now = kNoon,
     .setUp = [](nlohmann::json& p, int) { PastTheLessons(p, 20); },
     .presses = {},
     .over =
         [](Harness& game) {
           PlayerSync* sync = PlayerSync::Find();
           return sync && !sync->IsSyncing() && sync->LastSyncResult() == PlayerSync::ESyncResult::Success &&
                  Loaded(game, "house") && FlowFree();
         },
     // The other device's coins join this one's once.
     .ends = [](const nlohmann::json& start) { return Ledgers{Plus(start, {{"/coins", kOtherDevicesCoins}})}; },
     .synced = true},
};

INSTANTIATE_TEST_SUITE_P(Kills, FlowKills, ::testing::ValuesIn(kFlows),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
}  // namespace ambrel
