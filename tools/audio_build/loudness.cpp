/*
 * Measures loudness and peak and scales a sound to a target. Loudness comes from weighted energy
 * gathered in short steps, joined into overlapping blocks and averaged behind two gates. Levelling
 * uses that figure and the peak to choose one gain for the whole sound, so its dynamics stay as
 * they were.
 */
#include "loudness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace ambrel {
namespace {

// Coefficients are already divided by a0. The z fields are running state, so one instance serves
// one channel.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double z1 = 0, z2 = 0;
  double Step(double x) {
    double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The two stages of the K weighting: a high shelf for the head's effect and a high pass that
// ignores the lowest rumble, derived for any sample rate from their analogue prototypes.
std::array<Biquad, 2> KWeighting(int rate) {
  const double pi = std::numbers::pi;
  double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
  double k = std::tan(pi * f0 / rate);
  double vh = std::pow(10.0, gainDb / 20.0), vb = std::pow(vh, 0.4996667741545416);
  double a0 = 1.0 + k / q + k * k;
  Biquad shelf{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
               2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  f0 = 38.13547087602444;
  q = 0.5003270373238773;
  k = std::tan(pi * f0 / rate);
  a0 = 1.0 + k / q + k * k;
  // The numerator sums to zero, so a constant offset in the signal is removed.
  Biquad highPass{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  return {shelf, highPass};
}

// Guards the logarithm against zero energy. A mean square of 0.01 gives -0.691 - 20 = -20.691.
double ToLufs(double meanSquare) { return meanSquare <= 0 ? kSilenceLoudness : -0.691 + 10.0 * std::log10(meanSquare); }

}  // namespace

double DbToGain(double db) { return std::pow(10.0, db / 20.0); }
double GainToDb(double gain) { return gain <= 0 ? -200.0 : 20.0 * std::log10(gain); }

double Loudness::Integrated(const Sound& sound) {
  const size_t frames = sound.Frames();
  if (frames == 0) return kSilenceLoudness;
  // Squared, weighted signal summed over both channels, in steps of a quarter block.
  const size_t step = std::max<size_t>(1, static_cast<size_t>(sound.rate * 0.1));
  // Rounded up so a last, partial step has a slot to add into.
  std::vector<double> stepEnergy((frames + step - 1) / step, 0.0);
  for (int channel = 0; channel < 2; ++channel) {
    // Fresh filters for each channel, so the end of the left does not leak into the start of the
    // right.
    auto filters = KWeighting(sound.rate);
    for (size_t i = 0; i < frames; ++i) {
      double y = filters[1].Step(filters[0].Step(sound.At(i, channel)));
      stepEnergy[i / step] += y * y;
    }
  }
  std::vector<double> blocks;
  const size_t blockFrames = step * 4;
  if (frames < blockFrames) {
    double sum = 0;
    for (double e : stepEnergy) sum += e;
    blocks.push_back(sum / frames);
  } else {
    // Only full blocks count: a sound of ten steps gives seven, and frames after the last full
    // step are left out.
    for (size_t first = 0; (first + 4) * step <= frames; ++first) {
      double sum = stepEnergy[first] + stepEnergy[first + 1] + stepEnergy[first + 2] + stepEnergy[first + 3];
      blocks.push_back(sum / blockFrames);
    }
  }
  auto gatedMean = [&](double gate) {
    double sum = 0;
    size_t count = 0;
    for (double b : blocks) {
      // Gating compares decibels but the mean is taken over energy, since decibel values cannot be
      // averaged directly.
      if (ToLufs(b) > gate) {
        sum += b;
        ++count;
      }
    }
    return count == 0 ? 0.0 : sum / count;
  };
  double ungated = gatedMean(kSilenceLoudness);
  if (ungated <= 0) return kSilenceLoudness;
  // With a first mean of -20 LUFS, blocks at or below -30 drop out, so pauses do not pull the
  // result down. The loudest block is never under its own mean, so at least one remains.
  return ToLufs(gatedMean(ToLufs(ungated) - 10.0));
}

// An empty or all-zero sound yields -200, the floor of GainToDb, not minus infinity.
double Loudness::PeakDb(const Sound& sound) {
  float peak = 0;
  for (float s : sound.samples) peak = std::max(peak, std::fabs(s));
  return GainToDb(peak);
}

LevelResult Level(Sound& sound, double targetLufs, double ceilingDb) {
  LevelResult result;
  double loudness = Loudness::Integrated(sound);
  if (loudness <= kSilenceLoudness) return result;
  result.gainDb = targetLufs - loudness;
  // Example: at -30 LUFS with a peak of -8, a target of -18 asks for 12 dB, but a ceiling of -1
  // leaves 7, so the sound ends near -23. Headroom is negative when the peak is already over the
  // ceiling, and the sound is then turned down.
  double headroom = ceilingDb - Loudness::PeakDb(sound);
  if (result.gainDb > headroom) {
    result.gainDb = headroom;
    result.limitedByPeak = true;
  }
  const float gain = static_cast<float>(DbToGain(result.gainDb));
  for (float& s : sound.samples) s *= gain;
  return result;
}

}  // namespace ambrel
