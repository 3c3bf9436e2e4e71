// ambrel-audio: renders one source of the game's sound into its Ogg file, or measures built files.
#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <filesystem>

#include "audio_build.h"
#include "engine/files.h"
#include "loudness.h"

namespace {

using namespace ambrel;

// Prints one row a file and returns the exit status: 1 if any file could not be read, has the
// wrong length or has a bad seam, else 0.
int Measure(const std::vector<std::string>& paths) {
  std::vector<std::string> files;
  for (const std::string& path : paths) {
    if (std::filesystem::is_directory(path)) {
      for (const std::string& name : Files::List(path)) {
        // The extension filters folder contents only; a path named directly is measured whatever
        // it is called.
        if (name.ends_with(".ogg")) files.push_back(path + "/" + name);
      }
    } else {
      files.push_back(path);
    }
  }
  fmt::print("{:<28} {:>8} {:>9} {:>9} {:>10} {:>10} {:>9}  {}\n", "file", "length s", "peak dBFS", "LUFS", "seam dBFS",
             "step dBFS", "silent ms", "loop");
  int status = 0;
  for (const std::string& file : files) {
    AudioMeasure m = MeasureAudioFile(file);
    if (!m.error.empty()) {
      fmt::print("{:<28} {}\n", m.name, m.error);
      // One bad file marks the run as failed, but the rest are still measured.
      status = 1;
      continue;
    }
    std::string loop = "-";
    if (m.loops) {
      // The length is judged first, so a loop that fails both tests shows only the length message,
      // though the seam figures are still in its row.
      loop = !m.lengthMatches ? "length differs from LOOPLENGTH" : m.seam.Clean() ? "seamless" : "CLICK at the seam";
      if (!m.lengthMatches || !m.seam.Clean()) status = 1;
    }
    // For a loop, silence at either end is a gap; an effect is only measured for it.
    fmt::print("{:<28} {:>8.2f} {:>9.1f} {:>9.1f} {:>10.1f} {:>10.1f} {:>4.0f}+{:<4.0f}  {}\n", m.name, m.seconds,
               m.peakDb, m.loudness, GainToDb(m.seam.seamStep), GainToDb(m.seam.typicalStep),
               m.seam.leadingSilence * 1000, m.seam.trailingSilence * 1000, loop);
  }
  return status;
}

}  // namespace

// Exit status: 0 for success, 1 when a build or measurement fails, 2 when source or output is
// missing.
int main(int argc, char** argv) {
  CLI::App app{"Renders the game's music and effects into Ogg Vorbis, or measures them."};
  std::vector<std::string> measure;
  AudioTools tools;
  bool music = false;
  std::string source, output;
  app.add_option("--measure", measure, "Built .ogg files or folders of them: length, peak, loudness, loop seam");
  app.add_option("--soundfont", tools.soundfont, "The General MIDI soundfont");
  app.add_option("--abc2midi", tools.abc2midi, "The abc2midi program");
  app.add_option("--work", tools.workFolder, "Folder for the intermediate files");
  app.add_flag("--music", music, "The source is a tune that loops");
  app.add_option("source", source, "NAME.abc or NAME.yaml");
  app.add_option("output", output, "NAME.ogg");
  // This macro returns from main by itself on a bad option or a request for help.
  CLI11_PARSE(app, argc, argv);

  // Measuring wins: any source and output given with it are ignored.
  if (!measure.empty()) return Measure(measure);
  if (source.empty() || output.empty()) {
    fmt::print(stderr, "ambrel-audio: give a source and an output, or --measure\n");
    return 2;
  }
  // Without --work, the intermediate files go beside the output: out/theme.ogg uses out.
  if (tools.workFolder.empty()) tools.workFolder = std::filesystem::path(output).parent_path().string();
  // Without --music the source is built as an effect, so a tune is trimmed instead of looped.
  auto failed = BuildAudioFile(source, output, music ? AudioKind::Music : AudioKind::Effect, tools);
  if (failed) {
    fmt::print(stderr, "{}\n", *failed);
    return 1;
  }
  return 0;
}
