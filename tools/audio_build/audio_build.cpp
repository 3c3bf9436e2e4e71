/*
 * Turns one source into a levelled Ogg file and measures files already built. A tune goes from ABC
 * text through a MIDI file on disk to rendered samples, while a recipe is parsed and synthesised
 * directly; both then pass through the same levelling before encoding. Failures travel as text in
 * the error field of the result, so a caller must look there before using the sound. The loop
 * length, set only for music, is handed to the encoder and later compared with the decoded frame
 * count.
 */
#include "audio_build.h"

#include <fmt/format.h>
#include <cmath>
#include <filesystem>

#include "effect_recipe.h"
#include "engine/files.h"
#include "loudness.h"
#include "midi_file.h"
#include "music_renderer.h"
#include "ogg_file.h"

namespace ambrel {
namespace {

constexpr double kMusicTailSeconds = 8.0;  // longer than any release and the room's decay
constexpr double kEffectTailSeconds = 3.0;

BuiltAudio RenderAbc(const std::string& path, AudioKind kind, const AudioTools& tools) {
  BuiltAudio built;
  Files::MakeFolders(tools.workFolder);
  MidiFileResult midi = AbcToMidi(tools.abc2midi, path, tools.workFolder);
  if (!midi.error.empty()) {
    built.error = fmt::format("{}: {}", path, midi.error);
    return built;
  }
  if (!midi.warnings.empty()) fmt::print(stderr, "{}: {}", path, midi.warnings);
  auto bytes = Files::ReadBytes(midi.midiPath);
  if (!bytes.ok()) {
    built.error = fmt::format("{}: {}", midi.midiPath, bytes.error.message);
    return built;
  }
  MidiResult read = ReadMidi(*bytes.value);
  if (!read.error.empty()) {
    built.error = fmt::format("{}: {}", midi.midiPath, read.error);
    return built;
  }
  if (read.piece.events.empty()) {
    built.error = fmt::format("{}: the tune has no notes", path);
    return built;
  }
  MusicRenderer renderer(tools.soundfont);
  // The tail is rendered past the end of the piece, so notes still ringing there are captured.
  auto rendered = renderer.Render(read.piece, kind == AudioKind::Music ? kMusicTailSeconds : kEffectTailSeconds);
  if (!rendered.error.empty()) {
    built.error = fmt::format("{}: {}", path, rendered.error);
    return built;
  }
  built.sound = std::move(rendered.sound);
  if (kind == AudioKind::Music) {
    // The loop is counted in whole frames, rounded to the nearest, and comes from the bar-aligned
    // length, not from where the last note ends.
    const size_t loop = static_cast<size_t>(std::llround(read.piece.loopSeconds * kSampleRate));
    FoldIntoLoop(built.sound, loop);
    built.loopLength = loop;
    built.summary = fmt::format("{} bars", read.piece.bars);
  } else {
    TrimTail(built.sound);
  }
  return built;
}

// Writes volume only once the recipe has parsed, so after a failure the caller's value stands.
BuiltAudio RenderRecipe(const std::string& path, double& volume) {
  BuiltAudio built;
  auto text = Files::ReadText(path);
  if (!text.ok()) {
    built.error = fmt::format("{}: {}", path, text.error.message);
    return built;
  }
  RecipeResult recipe = ParseEffectRecipe(*text.value, path);
  if (!recipe.error.empty()) {
    built.error = recipe.error;
    return built;
  }
  volume = recipe.recipe.volume;
  built.sound = RenderEffect(recipe.recipe);
  TrimTail(built.sound);
  return built;
}

}  // namespace

BuiltAudio RenderAudio(const std::string& sourcePath, AudioKind kind, const AudioTools& tools) {
  const std::string extension = std::filesystem::path(sourcePath).extension().string();
  // Stays 0 for a tune, since only a recipe can carry a volume.
  double volume = 0;
  BuiltAudio built;
  // The comparison is case-sensitive, so NAME.ABC ends in the error below, as does a .yaml asked
  // for as music.
  if (extension == ".abc") {
    built = RenderAbc(sourcePath, kind, tools);
  } else if (extension == ".yaml" && kind == AudioKind::Effect) {
    built = RenderRecipe(sourcePath, volume);
  } else {
    built.error = fmt::format("{}: music is written in .abc, effects in .abc or .yaml", sourcePath);
  }
  if (!built.error.empty()) return built;
  if (built.sound.Frames() == 0) {
    built.error = fmt::format("{}: the sound is silent", sourcePath);
    return built;
  }
  // A recipe's volume shifts the target: -6 on an effect aims at -20 - 6 = -26 LUFS.
  const double target = (kind == AudioKind::Music ? kMusicLoudness : kEffectLoudness) + volume;
  // Scales the samples in place, so the summary below reports the figures after levelling.
  LevelResult level = Level(built.sound, target);
  // The new text is complete before it is assigned, which lets the old summary, the bar count of a
  // tune, be appended to it.
  built.summary = fmt::format("{:.2f} s, {:.1f} LUFS, peak {:.1f} dBFS{}{}", built.sound.Seconds(),
                              Loudness::Integrated(built.sound), Loudness::PeakDb(built.sound),
                              level.limitedByPeak ? " (held under the peak ceiling)" : "",
                              built.summary.empty() ? "" : ", " + built.summary);
  return built;
}

std::optional<std::string> BuildAudioFile(const std::string& sourcePath, const std::string& outputPath, AudioKind kind,
                                          const AudioTools& tools) {
  BuiltAudio built = RenderAudio(sourcePath, kind, tools);
  if (!built.error.empty()) return built.error;
  Files::MakeFolders(std::filesystem::path(outputPath).parent_path().string());
  if (auto failed = Files::WriteAtomic(outputPath, EncodeOgg(built.sound, built.loopLength))) {
    return fmt::format("{}: {}", outputPath, failed->message);
  }
  fmt::print("{}: {}\n", std::filesystem::path(outputPath).stem().string(), built.summary);
  return std::nullopt;
}

AudioMeasure MeasureAudioFile(const std::string& path) {
  AudioMeasure m;
  // Set before anything can fail, so a row about an unreadable file still has its name.
  m.name = std::filesystem::path(path).stem().string();
  auto bytes = Files::ReadBytes(path);
  if (!bytes.ok()) {
    m.error = bytes.error.message;
    return m;
  }
  OggResult decoded = DecodeOgg(*bytes.value);
  if (!decoded.error.empty()) {
    m.error = decoded.error;
    return m;
  }
  const Sound& sound = decoded.content.sound;
  m.seconds = sound.Seconds();
  m.peakDb = Loudness::PeakDb(sound);
  m.loudness = Loudness::Integrated(sound);
  m.loops = decoded.content.loopLength.has_value();
  // Compared only when a loop length is stored; otherwise the field keeps its default of true.
  if (m.loops) m.lengthMatches = *decoded.content.loopLength == sound.Frames();
  m.seam = MeasureSeam(sound);
  return m;
}

}  // namespace ambrel
