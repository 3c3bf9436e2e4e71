// A 64-bit fingerprint of content, used to name cached renders and bundle versions. It is not a
// security measure: nothing here is checked against a hostile source.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace ambrel::content {

class ContentHash {
 public:
  ContentHash& Add(std::string_view bytes) {
    for (unsigned char c : bytes) Mix(c);
    // The length keeps ("ab", "c") apart from ("a", "bc").
    return Add(uint64_t(bytes.size()));
  }
  ContentHash& Add(uint64_t value) {
    for (int i = 0; i < 8; ++i) Mix(uint8_t(value >> (8 * i)));
    return *this;
  }
  ContentHash& Add(double value) { return Add(std::string_view(fmt::format("{}", value))); }
  ContentHash& Add(int value) { return Add(uint64_t(int64_t(value))); }
  std::string Hex() const { return fmt::format("{:016x}", state); }

 private:
  void Mix(uint8_t byte) {
    state ^= byte;
    state *= 0x100000001b3ull;
  }
  uint64_t state = 0xcbf29ce484222325ull;
};

}  // namespace ambrel::content
