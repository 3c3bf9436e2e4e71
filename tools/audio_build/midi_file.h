// A standard MIDI file read into one time-ordered list of channel messages, with the tempo map
// applied, and the length of the piece rounded up to whole bars so that a loop keeps the metre.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ambrel {

struct MidiEvent {
  double seconds = 0;
  uint8_t status = 0;  // message kind in the high four bits, channel in the low four
  uint8_t data1 = 0;
  uint8_t data2 = 0;
};

struct MidiPiece {
  std::vector<MidiEvent> events;  // sorted by time; equal times keep the order of the file
  double barSeconds = 0;          // length of one bar of the first metre
  double endSeconds = 0;          // the last event
  double loopSeconds = 0;         // endSeconds rounded up to a whole number of bars
  int bars = 0;
};

struct MidiResult {
  MidiPiece piece;
  std::string error;  // empty when the file was read
};

MidiResult ReadMidi(const std::vector<uint8_t>& bytes);

}  // namespace ambrel
