/*
 * Builds one whole game per process and keeps it in a single static, so whichever of the two
 * starters runs first decides which game both return from then on. A start sets the log's
 * printing, registers the cleanup, makes a fresh root named after the process id, and only then
 * launches a harness over the data folder inside it. A screen that is not reached in time ends the
 * process through Fail, so a caller gets a game that already stands where it is needed.
 */
#include "fuzz_game.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/log.h"
#include "every_feature.h"
#include "fuzz_world.h"
#include "pilot.h"

namespace ambrel::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr int kSettleSteps = 200;

struct Game {
  fs::path root;
  std::string content;
  std::unique_ptr<Harness> harness;
};

std::unique_ptr<Game> game;

fs::path FreshRoot() {
  fs::path root = fs::temp_directory_path() / ("ambrel_fuzz_game_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "data");
  return root;
}

// The game's log is printed only when AMBREL_FUZZ_LOG is set, to follow one input.
void QuietUnlessAsked() { Log::SetPrinting(std::getenv("AMBREL_FUZZ_LOG") != nullptr); }

// The game ends before the log and the rest of the process's statics that it writes to as it goes.
void EndAtExit() {
  // Exit handlers and static destructors run in reverse order of registration, so statics built
  // before this call outlive the game.
  std::atexit([] {
    // Copied out first, because the reset frees the Game that holds the path. The folder goes
    // last, once the harness that uses it is gone.
    fs::path root = game->root;
    game.reset();
    fs::remove_all(root);
  });
}

std::unique_ptr<Harness> Start(HarnessOptions options) {
  auto started = Harness::Start(std::move(options));
  if (!started.harness) Fail(started.error.c_str());
  return std::move(started.harness);
}

// An empty text from Tap counts as success, so false means that the wait ran out or that the tap
// was turned down.
bool Reach(Harness& h, std::string_view path, double seconds) {
  if (!h.Until(path, seconds)) return false;
  return h.Tap(path).empty();
}

}  // namespace

Harness& EditorGame() {
  if (game) return *game->harness;
  QuietUnlessAsked();
  game = std::make_unique<Game>();
  EndAtExit();
  game->root = FreshRoot();
  fs::path content = game->root / "content";
  fs::path shipped = DefaultContentRoot();
  fs::create_directories(content / "layouts" / "fuzz");
  // Everything shipped is linked except layouts, which has to be a real folder here: inputs
  // written to layouts/fuzz then land under the temporary root and not in the shipped content.
  for (const auto& entry : fs::directory_iterator(shipped))
    if (entry.path().filename() != "layouts")
      fs::create_directory_symlink(entry.path(), content / entry.path().filename());
  fs::create_directory_symlink(shipped / "layouts" / "regular", content / "layouts" / "regular");
  game->content = content.string();
  HarnessOptions options;
  options.dataDir = (game->root / "data").string();
  options.contentRoot = game->content;
  options.editor = true;
  game->harness = Start(options);
  if (!game->harness->Until("bottom_panel/open", 10)) Fail("the editor did not open");
  return *game->harness;
}

// Needs EditorGame to have run first, since it reads through the static game. HouseGame leaves
// this text empty.
const std::string& EditorContentFolder() { return game->content; }

Harness& HouseGame() {
  if (game) return *game->harness;
  QuietUnlessAsked();
  game = std::make_unique<Game>();
  EndAtExit();
  game->root = FreshRoot();
  HarnessOptions options;
  options.dataDir = (game->root / "data").string();
  // A new profile is made at the first start; the developer's profile is written over it.
  game->harness = Start(options);
  if (!Reach(*game->harness, "button_agree_and_play", 5) || !game->harness->Until("connect_group/play_btn", 10))
    Fail("the first start did not reach its play button");
  // The first game ends before its profile is edited, so it cannot write over the edited file.
  game->harness.reset();
  fs::path path = game->root / "data" / "player_v1.json";
  nlohmann::json profile = nlohmann::json::parse(std::ifstream(path));
  FillEveryFeature(profile, static_cast<int>(options.now));
  profile["enabledFeatures"].push_back("dev_mode");
  // The temporary stream closes at the end of this statement, so the file is whole before the next
  // start reads it.
  std::ofstream(path) << profile.dump();
  game->harness = Start(options);
  Harness& h = *game->harness;
  if (!Reach(h, "connect_group/play_btn", 10) || !h.Until("rooms/play_btn", 15)) Fail("the house did not open");
  if (!BringTheHouseToRest(h)) Fail("the house did not come to rest");
  return h;
}

bool BringTheHouseToRest(Harness& house) {
  Pilot pilot(house);
  if (!pilot.StepUntil([&] { return pilot.AtRest(); }, kSettleSteps)) return false;
  // Zero seconds of waiting closes the window only if it already shows; its absence is no failure.
  if (Reach(house, "location_window/root/close", 0)) house.Wait(1);
  return true;
}

std::string UnexpectedError(std::initializer_list<std::string_view> expected) {
  for (const auto& line : Log::Captured()) {
    if (line.level != LogLevel::Error) continue;
    bool known = false;
    // Only the beginning of a line has to match. With an empty list every error is unexpected.
    for (std::string_view start : expected) known |= line.text.starts_with(start);
    if (!known) return line.text;
  }
  return "";
}

}  // namespace ambrel::fuzz
