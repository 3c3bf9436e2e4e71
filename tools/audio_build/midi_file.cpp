/*
 * Reads a MIDI file into one time-ordered list of channel events stamped in seconds, plus the bar
 * and loop lengths. Tracks are first collected in ticks, because a tempo change in one track
 * governs the others; only when all are read and sorted are ticks turned into seconds. Reading
 * past the end of the data throws, and the outer function turns that into the result's error.
 */
#include "midi_file.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ambrel {
namespace {

constexpr uint32_t kDefaultTempo = 500000;  // microseconds a quarter note: 120 beats a minute

struct TickEvent {
  uint64_t tick;
  // Position in reading order. std::sort may swap equal elements, so this breaks ties between
  // events on one tick.
  size_t order;
  MidiEvent event;
};

struct TempoChange {
  uint64_t tick;
  size_t order;
  uint32_t microsPerQuarter;
};

// A cursor over the window from begin to end. It holds a reference, so the bytes must outlive it,
// and the position never passes the end.
class Reader {
 public:
  Reader(const std::vector<uint8_t>& bytes, size_t begin, size_t end) : bytes(bytes), at(begin), end(end) {}
  bool AtEnd() const { return at >= end; }
  uint8_t Byte() {
    if (at >= end) throw std::runtime_error("the file ends inside an event");
    return bytes[at++];
  }
  // The most significant byte comes first: 0x01 0xE0 reads as 480.
  uint32_t Fixed(int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | Byte();
    return value;
  }
  // Seven bits a byte, the top bit meaning that more follow: 0x81 0x48 gives 128 + 72 = 200.
  uint32_t Variable() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b = Byte();
      value = (value << 7) | (b & 0x7f);
      if (!(b & 0x80)) return value;
    }
    throw std::runtime_error("a length is longer than four bytes");
  }
  void Skip(uint32_t count) {
    // Compares with what is left rather than adding first, so a huge count cannot wrap around.
    if (count > end - at) throw std::runtime_error("the file ends inside an event");
    at += count;
  }
  size_t Position() const { return at; }

 private:
  const std::vector<uint8_t>& bytes;
  size_t at;
  size_t end;
};

// The low four bits are the channel and are masked off. Program change and channel pressure carry
// one data byte, the other channel messages two.
int DataBytes(uint8_t status) {
  switch (status & 0xf0) {
    case 0xc0:
    case 0xd0: return 1;
    default: return 2;
  }
}

}  // namespace

MidiResult ReadMidi(const std::vector<uint8_t>& bytes) {
  MidiResult result;
  try {
    Reader file(bytes, 0, bytes.size());
    if (file.Fixed(4) != 0x4d546864) throw std::runtime_error("not a MIDI file");
    uint32_t headerLength = file.Fixed(4);
    if (headerLength < 6) throw std::runtime_error("the header is too short");
    file.Fixed(2);  // format: the tracks are merged whatever it says
    uint32_t trackCount = file.Fixed(2);
    uint32_t division = file.Fixed(2);
    // The top bit marks time code instead of ticks a quarter note; zero would later be a divisor.
    if (division & 0x8000 || division == 0) throw std::runtime_error("time code divisions are not supported");
    // The six bytes read so far are the known fields; a longer header is stepped over.
    file.Skip(headerLength - 6);

    std::vector<TickEvent> events;
    std::vector<TempoChange> tempos;
    uint32_t meterTop = 4, meterBottom = 4;
    bool meterSeen = false;
    uint64_t lastTick = 0;
    for (uint32_t track = 0; track < trackCount; ++track) {
      uint32_t id = file.Fixed(4);
      uint32_t length = file.Fixed(4);
      if (id != 0x4d54726b) throw std::runtime_error(fmt::format("track {} has no track header", track + 1));
      size_t begin = file.Position();
      // Also proves that the whole track lies inside the file, so the window made from it next is
      // valid.
      file.Skip(length);
      Reader in(bytes, begin, begin + length);
      // Each track counts from zero, so tracks play side by side, not one after another.
      uint64_t tick = 0;
      uint8_t running = 0;
      while (!in.AtEnd()) {
        tick += in.Variable();
        uint8_t status = in.Byte();
        if (status == 0xff) {
          uint8_t type = in.Byte();
          uint32_t size = in.Variable();
          if (type == 0x51 && size == 3) {
            tempos.push_back({tick, tempos.size(), in.Fixed(3)});
          } else if (type == 0x58 && size >= 2 && !meterSeen) {
            meterTop = in.Byte();
            // The file stores the lower number as a power of two: 3 means 8. The cap limits it to
            // 64. Only the first metre read is kept, and it applies to the whole piece.
            meterBottom = 1u << std::min<uint8_t>(in.Byte(), 6);
            meterSeen = true;
            in.Skip(size - 2);
          } else {
            in.Skip(size);
          }
          continue;
        }
        if (status == 0xf0 || status == 0xf7) {
          in.Skip(in.Variable());
          continue;
        }
        MidiEvent event;
        if (status & 0x80) {
          running = status;
          event.status = status;
          event.data1 = in.Byte();
        } else {
          // A byte below 0x80 here is already the first data byte, and the last channel status
          // applies again.
          if (!running) throw std::runtime_error("data before any status");
          event.status = running;
          event.data1 = status;
        }
        if (DataBytes(event.status) == 2) event.data2 = in.Byte();
        // Only channel events move this, so a late end-of-track mark does not lengthen the piece.
        lastTick = std::max(lastTick, tick);
        events.push_back({tick, events.size(), event});
      }
    }
    if (meterTop == 0) throw std::runtime_error("the metre has no beats");

    // Equal times keep the order of the file.
    std::sort(events.begin(), events.end(), [](const TickEvent& a, const TickEvent& b) {
      return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::sort(tempos.begin(), tempos.end(), [](const TempoChange& a, const TempoChange& b) {
      return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    // Adds up the stretches between tempo changes, which must be sorted. With 480 ticks a quarter
    // note and a change to 1000000 at tick 480, tick 960 lies at 0.5 + 1.0 = 1.5 s.
    auto secondsAt = [&](uint64_t tick) {
      double seconds = 0;
      uint64_t from = 0;
      uint32_t tempo = kDefaultTempo;
      for (const TempoChange& change : tempos) {
        if (change.tick >= tick) break;
        seconds += static_cast<double>(change.tick - from) * tempo / 1e6 / division;
        from = change.tick;
        tempo = change.microsPerQuarter;
      }
      return seconds + static_cast<double>(tick - from) * tempo / 1e6 / division;
    };

    MidiPiece& piece = result.piece;
    for (const TickEvent& e : events) {
      piece.events.push_back(e.event);
      piece.events.back().seconds = secondsAt(e.tick);
    }
    // Multiplied before dividing to stay in whole ticks: at 480, both 3/4 and 6/8 give 1440.
    const uint64_t barTicks = static_cast<uint64_t>(division) * 4 * meterTop / meterBottom;
    // Rounds up to full bars: with 1440 ticks a bar, a last event at 2880 gives 2 bars, at 2881
    // gives 3.
    piece.bars = static_cast<int>((lastTick + barTicks - 1) / barTicks);
    // The length of the first bar; later bars differ if the tempo changes.
    piece.barSeconds = secondsAt(barTicks);
    piece.endSeconds = secondsAt(lastTick);
    // Ends on a bar line, so it can lie after endSeconds and keeps the rest that fills the last
    // bar.
    piece.loopSeconds = secondsAt(static_cast<uint64_t>(piece.bars) * barTicks);
  } catch (const std::exception& e) {
    result.error = e.what();
  }
  return result;
}

}  // namespace ambrel
