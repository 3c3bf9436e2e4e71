/*
 * Folds what rings past a loop's end back onto its start, measures how well the last frame meets
 * the first, and trims and fades sounds that simply end.
 */
#include "seamless_loop.h"

#include <algorithm>
#include <cmath>

namespace ambrel {
namespace {

constexpr float kSilence = 0.001f;  // -60 dBFS
constexpr double kEndFadeSeconds = 0.01;

bool Audible(const Sound& sound, size_t frame) {
  return std::fabs(sound.At(frame, 0)) > kSilence || std::fabs(sound.At(frame, 1)) > kSilence;
}

}  // namespace

void FoldIntoLoop(Sound& sound, size_t loopFrames) {
  // A length of zero would make the modulo below divide by zero.
  if (loopFrames == 0) return;
  const size_t frames = sound.Frames();
  for (size_t i = loopFrames; i < frames; ++i) {
    // With a loop of 100 frames, frame 250 lands on 50. A sound shorter than the loop skips this
    // and is padded with silence by Resize.
    size_t target = i % loopFrames;
    sound.At(target, 0) += sound.At(i, 0);
    sound.At(target, 1) += sound.At(i, 1);
  }
  sound.Resize(loopFrames);
}

SeamMeasure MeasureSeam(const Sound& sound) {
  SeamMeasure m;
  const size_t frames = sound.Frames();
  if (frames < 2) return m;
  for (int c = 0; c < 2; ++c) m.seamStep = std::max(m.seamStep, std::fabs(sound.At(0, c) - sound.At(frames - 1, c)));
  std::vector<float> steps;
  steps.reserve(frames);
  for (size_t i = 1; i < frames; ++i) {
    steps.push_back(
        std::max(std::fabs(sound.At(i, 0) - sound.At(i - 1, 0)), std::fabs(sound.At(i, 1) - sound.At(i - 1, 1))));
  }
  // 44100 frames give 44099 steps and index 44054, so the 44 largest steps, such as sharp attacks,
  // do not set the measure.
  auto nth = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 999 / 1000);
  std::nth_element(steps.begin(), nth, steps.end());
  m.typicalStep = *nth;
  size_t lead = 0;
  while (lead < frames && !Audible(sound, lead)) ++lead;
  // Stopping at the leading silence keeps a wholly silent sound from being counted twice.
  size_t trail = 0;
  while (trail < frames - lead && !Audible(sound, frames - 1 - trail)) ++trail;
  m.leadingSilence = static_cast<double>(lead) / sound.rate;
  m.trailingSilence = static_cast<double>(trail) / sound.rate;
  return m;
}

void TrimTail(Sound& sound) {
  size_t end = sound.Frames();
  while (end > 0 && !Audible(sound, end - 1)) --end;
  sound.Resize(end);
  const size_t fade = std::min(end, static_cast<size_t>(kEndFadeSeconds * sound.rate));
  for (size_t i = 0; i < fade; ++i) {
    // Counted from the end, so the very last frame is multiplied by zero.
    float gain = static_cast<float>(i) / static_cast<float>(fade);
    sound.At(end - 1 - i, 0) *= gain;
    sound.At(end - 1 - i, 1) *= gain;
  }
}

}  // namespace ambrel
