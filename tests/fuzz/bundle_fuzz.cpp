// A content bundle as it comes from the cache or the network: opened, and every entry it lists read.
#include "engine/bundle.h"

using namespace ambrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string error;
  auto bundle = Bundle::Open(std::vector<uint8_t>(data, data + size), &error);
  if (!bundle) return 0;
  for (const std::string& entry : bundle->Entries()) bundle->Read(entry, &error);
  return 0;
}
