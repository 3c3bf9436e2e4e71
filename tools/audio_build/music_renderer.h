// Plays tunes written in ABC through the General MIDI soundfont: the tune becomes a MIDI file
// through abc2midi, and the MIDI file becomes sound through the synthesiser, sample-exact.
#pragma once

#include <string>

#include "midi_file.h"
#include "sound.h"

namespace ambrel {

struct MidiFileResult {
  std::string midiPath;
  std::string warnings;  // what abc2midi said that is not an error
  std::string error;
};

// Writes the first tune of the ABC file as workFolder/NAME.mid.
MidiFileResult AbcToMidi(const std::string& abc2midi, const std::string& abcPath, const std::string& workFolder);

class MusicRenderer {
 public:
  explicit MusicRenderer(std::string soundfontPath) : soundfont(std::move(soundfontPath)) {}

  struct Result {
    Sound sound;
    std::string error;
  };
  // Renders every event and then `tailSeconds` more, so that releases and the room ring out.
  Result Render(const MidiPiece& piece, double tailSeconds) const;

 private:
  std::string soundfont;
};

}  // namespace ambrel
