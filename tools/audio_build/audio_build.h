// The steps that turn one source of the game's sound into its shipped file, and the measurement
// that checks the result: length, peak, loudness and the loop's seam.
#pragma once

#include <optional>
#include <string>

#include "seamless_loop.h"
#include "sound.h"

namespace ambrel {

struct AudioTools {
  std::string abc2midi = "abc2midi";
  std::string soundfont;
  std::string workFolder;  // for the intermediate MIDI files
};

enum class AudioKind { Music, Effect };

struct BuiltAudio {
  Sound sound;
  std::optional<size_t> loopLength;
  std::string summary;  // one line for the build log
  std::string error;    // "FILE: what is wrong"
};

// Renders NAME.abc (music loops; an effect ends) or NAME.yaml (an effect recipe) and levels it.
BuiltAudio RenderAudio(const std::string& sourcePath, AudioKind kind, const AudioTools& tools);

// RenderAudio, then the Ogg file written in one step. Returns the error, or nothing.
std::optional<std::string> BuildAudioFile(const std::string& sourcePath, const std::string& outputPath, AudioKind kind,
                                          const AudioTools& tools);

struct AudioMeasure {
  std::string name;
  double seconds = 0;
  double peakDb = 0;
  double loudness = 0;
  bool loops = false;
  bool lengthMatches = true;  // a loop decodes to exactly its stated length
  SeamMeasure seam;
  std::string error;
};

AudioMeasure MeasureAudioFile(const std::string& path);

}  // namespace ambrel
