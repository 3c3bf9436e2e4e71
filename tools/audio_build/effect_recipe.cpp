/*
 * Reads an effect recipe from YAML and synthesises it. Parsing checks every key and range up
 * front, because the synthesis divides by pitches, attack and filter Q without testing them again.
 * Each voice then runs as its own oscillator, optional filter and envelope, and is added to the
 * shared output. Within the parser errors are exceptions, turned into the result's error text at
 * its outer edge.
 */
#include "effect_recipe.h"

#include <fmt/format.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <set>
#include <stdexcept>

namespace ambrel {
namespace {

constexpr double kMinAttack = 0.002;  // anything sharper clicks
constexpr double kFloorDb = -60.0;    // where an exponential fade counts as silent

// Carries a message that already names the file and place, unlike YAML's own exceptions, so the
// two are caught separately.
struct RecipeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

const std::map<std::string, Wave> kWaves = {{"sine", Wave::Sine},
                                            {"triangle", Wave::Triangle},
                                            {"square", Wave::Square},
                                            {"saw", Wave::Saw},
                                            {"noise", Wave::Noise}};
// There is no entry for None: a voice goes unfiltered by leaving the filter key out.
const std::map<std::string, FilterType> kFilters = {
    {"lowpass", FilterType::LowPass}, {"highpass", FilterType::HighPass}, {"bandpass", FilterType::BandPass}};

// Looks a word up in one of the tables above. On a miss the message lists the accepted words in
// the map's alphabetical order.
template <class T>
T Name(const std::map<std::string, T>& names, const YAML::Node& node, const std::string& where) {
  std::string text = node.as<std::string>();
  auto found = names.find(text);
  if (found == names.end()) {
    std::string known;
    for (const auto& [name, value] : names) known += (known.empty() ? "" : ", ") + name;
    throw RecipeError(fmt::format("{}: '{}' is not one of {}", where, text, known));
  }
  return found->second;
}

double Number(const YAML::Node& node, const std::string& where, double low, double high) {
  double value;
  try {
    value = node.as<double>();
  } catch (const YAML::Exception&) {
    throw RecipeError(fmt::format("{}: expected a number", where));
  }
  // Both bounds are allowed. The test is written as a negation so that NaN, which fails every
  // comparison, is rejected too.
  if (!(value >= low && value <= high))
    throw RecipeError(fmt::format("{}: {} lies outside {} to {}", where, value, low, high));
  return value;
}

// Callers must pass a low bound above zero, because Along divides by the start and raises the
// ratio to a power.
Sweep ReadSweep(const YAML::Node& node, const std::string& where, double low, double high) {
  if (node.IsSequence()) {
    if (node.size() != 2) throw RecipeError(fmt::format("{}: give one number or [start, end]", where));
    return {Number(node[0], where, low, high), Number(node[1], where, low, high)};
  }
  double value = Number(node, where, low, high);
  return {value, value};
}

// Rejects unknown keys, so a misspelt one is reported instead of quietly leaving a default in
// place.
void CheckKeys(const YAML::Node& node, const std::set<std::string>& known, const std::string& where) {
  if (!node.IsMap()) throw RecipeError(fmt::format("{}: expected keys and values", where));
  for (const auto& entry : node) {
    std::string key = entry.first.as<std::string>();
    if (!known.contains(key)) throw RecipeError(fmt::format("{}: unknown key '{}'", where, key));
  }
}

EffectVoice ReadVoice(const YAML::Node& node, const std::string& where) {
  CheckKeys(node,
            {"wave", "pitch", "sweep", "delay", "hold", "attack", "decay", "sustain", "release", "gain", "filter"},
            where);
  EffectVoice v;
  if (!node["wave"]) throw RecipeError(fmt::format("{}: 'wave' is missing", where));
  v.wave = Name(kWaves, node["wave"], where + ".wave");
  if (node["pitch"]) {
    v.pitch = ReadSweep(node["pitch"], where + ".pitch", 20, 20000);
  } else if (v.wave != Wave::Noise) {
    throw RecipeError(fmt::format("{}: 'pitch' is missing", where));
  }
  // A missing key leaves the default untouched. The -1 defaults of sweep and hold lie outside the
  // range accepted here, so a file gets them only by omission.
  auto optional = [&](const char* key, double& field, double low, double high) {
    if (node[key]) field = Number(node[key], where + "." + key, low, high);
  };
  optional("sweep", v.sweep, 0, 60);
  optional("delay", v.delay, 0, 60);
  optional("hold", v.hold, 0, 60);
  optional("attack", v.attack, 0, 60);
  optional("decay", v.decay, 0, 60);
  optional("sustain", v.sustain, 0, 1);
  optional("release", v.release, 0, 60);
  optional("gain", v.gain, 0, 1);
  // Raised after reading, so even an attack of 0 in the file becomes 2 ms; this also keeps the
  // division by attack in Envelope away from zero.
  v.attack = std::max(v.attack, kMinAttack);
  if (const YAML::Node filter = node["filter"]) {
    CheckKeys(filter, {"type", "cutoff", "q"}, where + ".filter");
    if (!filter["type"] || !filter["cutoff"]) throw RecipeError(fmt::format("{}.filter: needs type and cutoff", where));
    v.filter = Name(kFilters, filter["type"], where + ".filter.type");
    v.cutoff = ReadSweep(filter["cutoff"], where + ".filter.cutoff", 20, 20000);
    if (filter["q"]) v.resonance = Number(filter["q"], where + ".filter.q", 0.1, 20);
  }
  return v;
}

// An exponential path from start to end as t goes from 0 to 1.
double Along(const Sweep& s, double t) { return s.start * std::pow(s.end / s.start, std::clamp(t, 0.0, 1.0)); }

// Moves evenly in decibels and returns a gain: from 0 to -60 dB, t = 0.5 gives -30 dB, about
// 0.032.
double DbCurve(double fromDb, double toDb, double t) { return std::pow(10.0, (fromDb + (toDb - fromDb) * t) / 20.0); }

// Level of the envelope at time t of a voice that holds for `hold` seconds.
double Envelope(const EffectVoice& v, double hold, double t) {
  // The level before any release: a linear rise over the attack, a decay even in decibels, then
  // the sustain level. With sustain 0.5 the decay's midpoint is about -3 dB, or 0.71.
  auto sustained = [&](double at) {
    if (at < v.attack) return at / v.attack;
    // Zero has no logarithm, so a decay to nothing aims at the floor and drops to 0 once the decay
    // is over.
    const double sustainDb = v.sustain > 0 ? 20.0 * std::log10(v.sustain) : kFloorDb;
    // Without a decay, a sustain of 0 holds at full level.
    if (v.decay <= 0) return v.sustain > 0 ? v.sustain : 1.0;
    double d = (at - v.attack) / v.decay;
    if (d >= 1) return v.sustain;
    return DbCurve(0, sustainDb, d);
  };
  if (t < hold) return sustained(t);
  // The release starts from whatever level was reached at hold, even in mid-attack: attack 0.01
  // with hold 0.005 fades from 0.5. A release of 0 ends the voice at once.
  double r = v.release > 0 ? (t - hold) / v.release : 1;
  if (r >= 1) return 0;
  // Falls to silence by the end of the release: the last tenth closes the small rest linearly.
  return sustained(hold) * DbCurve(0, kFloorDb, r) * std::min(1.0, (1.0 - r) * 10.0);
}

// Rounds off the jump of a square or saw to reduce aliasing. It is nonzero only within one
// sample's step of the wrap, running up to +1 just before it and from -1 just after. A square at
// phase 0 thus gives 1 - 1 = 0, the middle of its jump.
double PolyBlep(double phase, double step) {
  if (phase < step) {
    double t = phase / step;
    return t + t - t * t - 1.0;
  }
  if (phase > 1.0 - step) {
    double t = (phase - 1.0) / step;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// A second-order filter whose defaults pass the signal through. Set replaces the coefficients but
// keeps z1 and z2, so the cutoff can move while a voice sounds without restarting the filter.
struct Filter {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
  void Set(FilterType type, double cutoff, double q, int rate) {
    // The cap keeps the cutoff under half the sample rate: at 44100 Hz, 20000 becomes 19845.
    double w = 2.0 * std::numbers::pi * std::min(cutoff, rate * 0.45) / rate;
    double alpha = std::sin(w) / (2.0 * q), c = std::cos(w), a0 = 1.0 + alpha;
    switch (type) {
      case FilterType::LowPass: b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2; break;
      case FilterType::HighPass: b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2; break;
      case FilterType::BandPass: b0 = alpha, b1 = 0, b2 = -alpha; break;
      // Becomes 1 after the division by a0 below; with a1 and a2 cleared, output equals input.
      case FilterType::None: b0 = a0, b1 = 0, b2 = 0; break;
    }
    b0 /= a0, b1 /= a0, b2 /= a0;
    a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    if (type == FilterType::None) a1 = a2 = 0;
  }
  double Step(double x) {
    double y = b0 * x + z1;
    // Needs the previous z2, so it must come before the line that replaces it.
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

}  // namespace

// After an error the recipe may be partly filled, so the error has to be checked first.
RecipeResult ParseEffectRecipe(const std::string& text, const std::string& fileName) {
  RecipeResult result;
  try {
    YAML::Node root = YAML::Load(text);
    CheckKeys(root, {"length", "volume", "voices"}, fileName);
    if (!root["length"]) throw RecipeError(fmt::format("{}: 'length' is missing", fileName));
    result.recipe.length = Number(root["length"], fileName + ": length", 0.01, 30);
    if (root["volume"]) result.recipe.volume = Number(root["volume"], fileName + ": volume", -40, 6);
    const YAML::Node voices = root["voices"];
    if (!voices || !voices.IsSequence() || voices.size() == 0) {
      throw RecipeError(fmt::format("{}: 'voices' needs at least one voice", fileName));
    }
    for (size_t i = 0; i < voices.size(); ++i) {
      // Voices count from 1 in messages, as in "hit.yaml: voice 2.pitch: expected a number".
      result.recipe.voices.push_back(ReadVoice(voices[i], fmt::format("{}: voice {}", fileName, i + 1)));
    }
  } catch (const RecipeError& e) {
    result.error = e.what();
  } catch (const YAML::Exception& e) {
    // YAML counts lines from 0, hence the + 1.
    result.error = fmt::format("{}:{}: {}", fileName, e.mark.line + 1, e.msg);
  }
  return result;
}

Sound RenderEffect(const EffectRecipe& recipe, int rate) {
  Sound sound;
  sound.rate = rate;
  const size_t frames = static_cast<size_t>(std::ceil(recipe.length * rate));
  sound.Resize(frames);
  // The state runs on from voice to voice, so reordering voices or changing an earlier noise voice
  // alters the later noise. It must never be 0, from which the shifts below could not leave.
  uint32_t noise = 0x9e3779b9u;  // a fixed seed: the same recipe always gives the same file
  for (const EffectVoice& v : recipe.voices) {
    // Without a given hold, the release is timed to end with the effect: length 1, delay 0.2 and
    // release 0.3 leave 0.5. A given 0 is kept as 0.
    const double hold = v.hold >= 0 ? v.hold : std::max(0.0, recipe.length - v.delay - v.release);
    const double length = hold + v.release;
    // A sweep of 0 also means the whole voice, which keeps it from being used as a divisor.
    const double sweep = v.sweep > 0 ? v.sweep : length;
    double phase = 0;
    Filter filter;
    for (size_t i = static_cast<size_t>(v.delay * rate); i < frames; ++i) {
      const double t = static_cast<double>(i) / rate - v.delay;
      if (t >= length) break;
      const double along = t / sweep;
      // The share of a cycle covered by one frame: 441 Hz at 44100 gives 0.01.
      const double step = Along(v.pitch, along) / rate;
      double x = 0;
      switch (v.wave) {
        case Wave::Sine: x = std::sin(2.0 * std::numbers::pi * phase); break;
        case Wave::Triangle: x = 1.0 - 4.0 * std::fabs(phase - 0.5); break;
        case Wave::Square:
          x = (phase < 0.5 ? 1.0 : -1.0) + PolyBlep(phase, step) - PolyBlep(std::fmod(phase + 0.5, 1.0), step);
          break;
        case Wave::Saw: x = 2.0 * phase - 1.0 - PolyBlep(phase, step); break;
        case Wave::Noise:
          noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
          // Maps the 32-bit range onto -1 up to 1; 2147483648 lands on 0.
          x = static_cast<double>(noise) / 2147483648.0 - 1.0;
          break;
      }
      // Phase is accumulated rather than computed from t, so a changing pitch bends the wave
      // without a jump. PolyBlep relies on the wrap into 0 to 1.
      phase = std::fmod(phase + step, 1.0);
      if (v.filter != FilterType::None) {
        // The cutoff moves in steps of 32 frames, while the filter itself runs on every frame.
        if (i % 32 == 0) filter.Set(v.filter, Along(v.cutoff, along), v.resonance, rate);
        x = filter.Step(x);
      }
      const float y = static_cast<float>(x * v.gain * Envelope(v, hold, t));
      // Voices add up without a limit here, so the sum can pass full scale until the sound is
      // levelled.
      sound.At(i, 0) += y;
      sound.At(i, 1) += y;
    }
  }
  return sound;
}

}  // namespace ambrel
