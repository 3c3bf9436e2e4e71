// What every fuzz target stands on: the state layer running over a data folder of its own, made once
// for the whole run, and a way to stop at once on a result that must never happen.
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
std::vector<std::string> Split(const uint8_t* data, std::size_t size, std::size_t parts);

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

}  // namespace ambrel::fuzz
