// A stretch of stereo sound in memory, the unit that every step of the audio build passes on:
// rendered, folded into a loop, levelled, encoded and measured.
#pragma once

#include <cstddef>
#include <vector>

namespace ambrel {

inline constexpr int kSampleRate = 44100;

struct Sound {
  int rate = kSampleRate;
  std::vector<float> samples;  // interleaved left, right

  size_t Frames() const { return samples.size() / 2; }
  double Seconds() const { return static_cast<double>(Frames()) / rate; }
  void Resize(size_t frames) { samples.resize(frames * 2, 0.0f); }
  float& At(size_t frame, int channel) { return samples[frame * 2 + channel]; }
  float At(size_t frame, int channel) const { return samples[frame * 2 + channel]; }
};

}  // namespace ambrel
