// The analytics queue file as a restart finds it: loaded, sent line by line to a server that takes
// everything, and saved again after each line.
#include "engine/clock.h"
#include "engine/fake_http.h"
#include "engine/files.h"
#include "engine/log.h"
#include "fuzz_world.h"
#include "services/analytics.h"

using namespace ambrel;

namespace {

constexpr const char* kServer = "https://game.test";
constexpr int kFrames = 40;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::StartWorld();
  Log::Clear();
  const std::string file = fuzz::DataFolder() + "/stats_queue.dat";
  if (Files::WriteAtomic(file, std::string_view(reinterpret_cast<const char*>(data), size)))
    fuzz::Fail("cannot write the queue file");
  FakeHttp http;
  http.AnswerAlways("PUT", kServer, {200, "", "", 0});
  ManualClock clock{1773144000};
  Analytics analytics(http, fuzz::DataFolder(), kServer, clock);
  analytics.Start();
  for (int frame = 0; frame < kFrames; ++frame) {
    clock.Advance(0.1);
    http.Poll();
    analytics.Update(0.1);
  }
  return 0;
}
