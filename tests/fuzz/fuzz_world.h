// What the fuzz targets of the state layer stand on: that layer running over a data folder of its own,
// made once for the whole run; and for every target, the input's split into texts and a way to stop at
// once on a result that must never happen.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace ambrel::fuzz {

// Starts the state layer over a fresh folder under the system's temporary folder; the input's texts
// land there too.
void StartWorld();
const std::string& DataFolder();

// Splits the input at each zero byte, into at most `parts` texts.
inline std::vector<std::string> Split(const uint8_t* data, std::size_t size, std::size_t parts) {
  std::vector<std::string> texts(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && texts.size() < parts) {
      texts.emplace_back();
      continue;
    }
    texts.back().push_back(static_cast<char>(data[i]));
  }
  return texts;
}

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

}  // namespace ambrel::fuzz
