/*
 * Starts the state layer once per process over a manual clock, a fixed time zone and a seeded
 * random source, in place of the machine's own. Later calls return at once, so the same services
 * and folder serve every input.
 */
#include "fuzz_world.h"

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/clock.h"
#include "engine/log.h"
#include "state/state_services.h"

namespace ambrel::fuzz {
namespace {

// Members are destroyed in reverse order, so the services must stay last: they are given plain
// pointers to the clock, the zone and the random source above them.
struct World {
  std::string folder;
  ManualClock clock{1773144000};
  std::unique_ptr<TimeZone> zone = MakeFixedTimeZone(0);
  std::unique_ptr<Random> random = MakeRandom(1);
  std::unique_ptr<StateServices> services;
};

std::unique_ptr<World> world;

}  // namespace

void StartWorld() {
  if (world) return;
  Log::SetPrinting(false);
  world = std::make_unique<World>();
  auto root = std::filesystem::temp_directory_path() / ("ambrel_fuzz_" + std::to_string(::getpid()));
  // Process ids come round again, so a folder left by an earlier run may have this name.
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "data");
  std::filesystem::create_directories(root / "content");
  world->folder = (root / "data").string();
  StateOptions options;
  options.clock = &world->clock;
  options.zone = world->zone.get();
  options.random = world->random.get();
  options.dataFolder = world->folder;
  options.contentFolder = (root / "content").string();
  options.deviceInfo = "fuzz#Linux#0";
  world->services = std::make_unique<StateServices>(std::move(options));
  if (!world->services->Started()) Fail("the state layer did not start");
}

const std::string& DataFolder() { return world->folder; }

}  // namespace ambrel::fuzz
