// Loudness and peak of a sound, and the levelling that brings every file of the game to one loudness
// so that no track or effect stands out, without letting any sample clip.
#pragma once

#include "sound.h"

namespace ambrel {

inline constexpr double kMusicLoudness = -18.0;    // LUFS
inline constexpr double kEffectLoudness = -20.0;   // LUFS: effects sit a little under the music
inline constexpr double kPeakCeiling = -1.0;       // dBFS, headroom for the encoder's overshoot
inline constexpr double kSilenceLoudness = -70.0;  // what silence measures

class Loudness {
 public:
  // Integrated loudness in LUFS: K-weighted mean square over 400 ms blocks that overlap by three
  // quarters, gated at -70 LUFS and then 10 LU under the ungated mean. A sound shorter than one
  // block counts as a single block of its own length.
  static double Integrated(const Sound& sound);
  // The largest absolute sample, in dBFS.
  static double PeakDb(const Sound& sound);
};

struct LevelResult {
  double gainDb = 0;
  bool limitedByPeak = false;  // the target would have pushed a sample over the ceiling
};

// Scales the sound to the target loudness, or less when the peak would pass the ceiling.
// Silence is left alone.
LevelResult Level(Sound& sound, double targetLufs, double ceilingDb = kPeakCeiling);

double DbToGain(double db);
double GainToDb(double gain);

}  // namespace ambrel
