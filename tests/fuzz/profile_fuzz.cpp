// A profile from the device or the server, and the merge of three of them (the local profile, the server's
// copy, the last synced base), separated by zero bytes. Whatever reads must write back and read again to
// the same profile, merged or not.
#include "engine/log.h"
#include "fuzz_world.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/record_json.h"

using namespace ambrel;

namespace {

void ExpectRoundTrip(const PlayerState& profile) {
  std::string written = WriteRecord(profile, true);
  auto again = Player::LoadAndUpgradeProfileFromJson(written);
  if (!again) fuzz::Fail("a written profile does not read back");
  if (WriteRecord(*again, true) != written) fuzz::Fail("a profile read back differs from the one written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::StartWorld();
  Log::Clear();
  auto texts = fuzz::Split(data, size, 3);
  auto local = Player::LoadAndUpgradeProfileFromJson(texts[0]);
  if (!local) return 0;
  ExpectRoundTrip(*local);
  if (texts.size() < 2) return 0;
  auto remote = Player::LoadAndUpgradeProfileFromJson(texts[1]);
  if (!remote) return 0;
  auto base = texts.size() > 2 ? Player::LoadAndUpgradeProfileFromJson(texts[2]) : nullptr;
  local->MergeWith(*remote, base.get());
  ExpectRoundTrip(*local);
  return 0;
}
