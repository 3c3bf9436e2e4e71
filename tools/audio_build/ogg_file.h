// Ogg Vorbis, the form in which the game ships its sound. A looping file says so in its comments
// (LOOPSTART and LOOPLENGTH, in frames), which the player's music source honours.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sound.h"

namespace ambrel {

struct OggContent {
  Sound sound;
  std::optional<size_t> loopLength;  // frames; set for a loop
};

// Encoded bytes of the sound; loops when loopLength is set.
std::string EncodeOgg(const Sound& sound, std::optional<size_t> loopLength);

struct OggResult {
  OggContent content;
  std::string error;  // empty when decoded
};

OggResult DecodeOgg(const std::vector<uint8_t>& bytes);

}  // namespace ambrel
