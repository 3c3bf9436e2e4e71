/*
 * Covers the reading of effect recipes from YAML and their rendering into sound. The first test
 * fills in every field of a voice, the second feeds broken recipes and checks the messages, and
 * the third builds a recipe in code and looks at where its sound falls in time.
 */
#include "effect_recipe.h"

#include <gtest/gtest.h>

#include <cmath>

#include "loudness.h"

namespace ambrel {
namespace {

TEST(EffectRecipe, ReadsEveryField) {
  // The second voice gives only a wave and a pitch, so the other keys of a voice must be optional.
  RecipeResult r = ParseEffectRecipe(R"(
length: 0.5
volume: -3
voices:
  - wave: square
    pitch: [880, 440]
    sweep: 0.1
    delay: 0.05
    hold: 0.2
    attack: 0.01
    decay: 0.1
    sustain: 0.5
    release: 0.1
    gain: 0.8
    filter: { type: lowpass, cutoff: [4000, 800], q: 2 }
  - wave: noise
    pitch: 1000
)",
                                     "tick.yaml");
  ASSERT_EQ("", r.error);
  EXPECT_DOUBLE_EQ(0.5, r.recipe.length);
  EXPECT_DOUBLE_EQ(-3, r.recipe.volume);
  ASSERT_EQ(2u, r.recipe.voices.size());
  const EffectVoice& v = r.recipe.voices[0];
  EXPECT_EQ(Wave::Square, v.wave);
  EXPECT_DOUBLE_EQ(880, v.pitch.start);
  // A pair gives the start and end of a glide, here 880 falling to 440.
  EXPECT_DOUBLE_EQ(440, v.pitch.end);
  EXPECT_DOUBLE_EQ(0.1, v.sweep);
  EXPECT_DOUBLE_EQ(0.05, v.delay);
  EXPECT_DOUBLE_EQ(0.2, v.hold);
  EXPECT_DOUBLE_EQ(0.01, v.attack);
  EXPECT_DOUBLE_EQ(0.1, v.decay);
  EXPECT_DOUBLE_EQ(0.5, v.sustain);
  EXPECT_DOUBLE_EQ(0.1, v.release);
  EXPECT_DOUBLE_EQ(0.8, v.gain);
  EXPECT_EQ(FilterType::LowPass, v.filter);
  EXPECT_DOUBLE_EQ(4000, v.cutoff.start);
  EXPECT_DOUBLE_EQ(800, v.cutoff.end);
  EXPECT_DOUBLE_EQ(2, v.resonance);
  EXPECT_EQ(Wave::Noise, r.recipe.voices[1].wave);
  // A single number fills both ends, so the end reads 1000 although only one value was given.
  EXPECT_DOUBLE_EQ(1000, r.recipe.voices[1].pitch.end);
}

TEST(EffectRecipe, NamesTheFileAndWhatIsWrong) {
  // The message is a fragment that must occur somewhere in the error, so a row may leave out the
  // file name at its front.
  struct Case {
    const char* text;
    const char* message;
  };
  // The rows cover missing and unknown keys, an empty list, values of the wrong type, shape or
  // range, and text that is not valid YAML. Voices are counted from 1 in the messages. For the
  // YAML fault only the file name and line are expected, not the parser's own wording.
  const Case cases[] = {
      {"voices: [{wave: sine, pitch: 440}]", "tick.yaml: 'length' is missing"},
      {"length: 0.2", "tick.yaml: 'voices' needs at least one voice"},
      {"length: 0.2\nvoices: []", "'voices' needs at least one voice"},
      {"length: 0.2\nloud: 3\nvoices: [{wave: sine, pitch: 440}]", "tick.yaml: unknown key 'loud'"},
      {"length: 0.2\nvoices: [{wave: sine}]", "tick.yaml: voice 1: 'pitch' is missing"},
      {"length: 0.2\nvoices: [{wave: organ, pitch: 440}]", "voice 1.wave: 'organ' is not one of noise, saw"},
      {"length: 0.2\nvoices: [{wave: sine, pitch: 440, pan: 1}]", "voice 1: unknown key 'pan'"},
      {"length: -1\nvoices: [{wave: sine, pitch: 440}]", "length: -1 lies outside"},
      {"length: short\nvoices: [{wave: sine, pitch: 440}]", "length: expected a number"},
      {"length: 0.2\nvoices: [{wave: sine, pitch: [440, 1, 2]}]", "voice 1.pitch: give one number or [start, end]"},
      {"length: 0.2\nvoices: [{wave: sine, pitch: 440, gain: 2}]", "voice 1.gain: 2 lies outside 0 to 1"},
      {"length: 0.2\nvoices: [{wave: sine, pitch: 440, filter: {type: lowpass}}]", "needs type and cutoff"},
      {"length: 0.2\nvoices: [{wave: sine, pitch: 440, filter: {type: comb, cutoff: 9}}]", "'comb' is not one of"},
      {"length: [0.2", "tick.yaml:1:"},
  };
  for (const Case& c : cases) {
    RecipeResult r = ParseEffectRecipe(c.text, "tick.yaml");
    // A recipe that is wrongly accepted fails here as well, since its empty error contains no
    // fragment.
    EXPECT_NE(std::string::npos, r.error.find(c.message)) << c.text << "\n gave: " << r.error;
  }
}

TEST(EffectRecipe, RendersEachVoiceInItsPlaceWithoutAClick) {
  EffectRecipe recipe;
  recipe.length = 0.3;
  EffectVoice early;
  early.pitch = {440, 440};
  early.hold = 0.05;
  early.release = 0.02;
  // An exact copy moved 0.2 s later, so the two voices differ only in their place.
  EffectVoice late = early;
  late.delay = 0.2;
  recipe.voices = {early, late};
  // At 44000 frames a second the times used here fall on whole frames: 0.3 s is 13200 and 0.05 s
  // is 2200.
  Sound sound = RenderEffect(recipe, 1000 * 44);
  ASSERT_EQ(sound.Frames(), static_cast<size_t>(0.3 * 44000));
  // The highest left-channel level between two times in seconds, with the end left out.
  auto level = [&](double from, double to) {
    float peak = 0;
    for (size_t i = static_cast<size_t>(from * 44000); i < static_cast<size_t>(to * 44000); ++i) {
      peak = std::max(peak, std::fabs(sound.At(i, 0)));
    }
    return peak;
  };
  EXPECT_GT(level(0.0, 0.05), 0.5f);
  // Hold and release come to 0.07 s, so the window opens a little after the first voice. The
  // comparison is exact: the gap must hold true zeros, not a faint remainder.
  EXPECT_EQ(0.0f, level(0.08, 0.2));  // the first voice has ended, the second not begun
  EXPECT_GT(level(0.2, 0.25), 0.5f);
  // The attack opens from silence: the first frames climb gently.
  EXPECT_LT(std::fabs(sound.At(1, 0)), 0.05f);
  // A voice has no position between left and right, so both channels carry the same samples.
  EXPECT_EQ(sound.At(100, 0), sound.At(100, 1));
}

}  // namespace
}  // namespace ambrel
