// The bundle database and the asset index, as the cache or the content network hands them over: what
// reads must write and read again to the same catalogue.
#include "engine/bundle_db.h"
#include "fuzz_world.h"

using namespace ambrel;

namespace {

template <class Catalogue>
void ExpectRoundTrip(std::string_view text) {
  auto read = Catalogue::Parse(text);
  if (!read) return;
  std::string written = read->ToJson();
  auto again = Catalogue::Parse(written);
  if (!again) fuzz::Fail("a written catalogue does not read back");
  if (again->ToJson() != written) fuzz::Fail("a catalogue read back differs from the one written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ExpectRoundTrip<AssetBundleDb>(text);
  ExpectRoundTrip<AssetBundleIndex>(text);
  return 0;
}
