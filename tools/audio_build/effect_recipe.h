// A sound effect written as a few numbers: one or more voices, each a waveform or noise with a
// pitch sweep, an envelope and a filter. content/audio/README.md describes the file.
#pragma once

#include <string>
#include <vector>

#include "sound.h"

namespace ambrel {

enum class Wave { Sine, Triangle, Square, Saw, Noise };
enum class FilterType { None, LowPass, HighPass, BandPass };

// A value that moves from its start to its end over a voice's sweep time, along an exponential
// curve (even steps in pitch); a single number in the file gives start == end.
struct Sweep {
  double start = 0;
  double end = 0;
};

struct EffectVoice {
  Wave wave = Wave::Sine;
  Sweep pitch{440, 440};  // Hz
  double sweep = -1;      // seconds; below 0: the voice's whole length
  double delay = 0;
  double hold = -1;  // seconds before the release; below 0: until the release ends with the effect
  double attack = 0.005;
  double decay = 0;
  double sustain = 1;
  double release = 0.05;
  double gain = 1;
  FilterType filter = FilterType::None;
  Sweep cutoff{1000, 1000};  // Hz
  double resonance = 0.707;  // the filter's Q
};

struct EffectRecipe {
  double length = 0;  // seconds
  double volume = 0;  // dB against the effects' loudness
  std::vector<EffectVoice> voices;
};

struct RecipeResult {
  EffectRecipe recipe;
  std::string error;  // "FILE: what is wrong", empty when read
};

RecipeResult ParseEffectRecipe(const std::string& text, const std::string& fileName);

// The effect as sound, not yet levelled.
Sound RenderEffect(const EffectRecipe& recipe, int rate = kSampleRate);

}  // namespace ambrel
