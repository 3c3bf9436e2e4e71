// The device's settings file: read as the start reads it, then written and read again unchanged.
#include "engine/log.h"
#include "fuzz_world.h"
#include "state/game_settings.h"
#include "state/record_json.h"

using namespace ambrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::StartWorld();
  Log::Clear();
  GameSettings settings;
  if (ReadRecord(std::string_view(reinterpret_cast<const char*>(data), size), settings)) return 0;
  std::string written = WriteRecord(settings, true);
  GameSettings again;
  if (ReadRecord(written, again)) fuzz::Fail("written settings do not read back");
  if (WriteRecord(again, true) != written) fuzz::Fail("settings read back differ from the ones written");
  return 0;
}
