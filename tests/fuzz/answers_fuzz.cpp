// The game server's answers to a sync, an authentication or a deletion: the first byte picks the
// request, and the rest holds the answers in turn, separated by zero bytes (a conflict asks again). Every
// request must end with a result, and the profile must stay one that writes and reads back.
#include "engine/fake_http.h"
#include "engine/log.h"
#include "fuzz_world.h"
#include "services/player_sync.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/record_json.h"

using namespace ambrel;

namespace {

constexpr const char* kServer = "https://game.test";
constexpr std::size_t kAnswers = 4;
constexpr int kFrames = 200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::StartWorld();
  Log::Clear();
  if (size == 0) return 0;
  Player::Instance().CreateNewState(nullptr);
  FakeHttp http;
  for (const std::string& answer : fuzz::Split(data + 1, size - 1, kAnswers))
    http.AnswerOnce("PUT", kServer, {200, answer, "", 0});
  http.AnswerAlways("PUT", kServer, {200, R"({"status":"ok"})", "", 0});

  PlayerSync sync(http, kServer);
  switch (data[0] % 3) {
    case 0: sync.SyncNow(); break;
    case 1: sync.RemoteAuth("facebook", "token", "name", "mail"); break;
    default: sync.DeleteProfileRequest(); break;
  }
  for (int frame = 0; frame < kFrames && (sync.IsSyncing() || sync.IsDeletingProfile()); ++frame) {
    http.Poll();
    sync.Update(0.1);
  }
  if (sync.IsSyncing() || sync.IsDeletingProfile()) fuzz::Fail("a request never ended");
  if (data[0] % 3 != 2 && sync.LastSyncResult() == PlayerSync::ESyncResult::None) fuzz::Fail("no result");
  std::string written = WriteRecord(Player::State(), true);
  if (!Player::LoadAndUpgradeProfileFromJson(written)) fuzz::Fail("the profile no longer reads back");
  return 0;
}
