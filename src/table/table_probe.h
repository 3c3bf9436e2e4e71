// What tools read of a running table: its state's name, the three piles bottom first, the streak meter
// and the modifiers that the level's summary has gathered so far.
#pragma once

#include <string>
#include <vector>

namespace ambrel {

struct ProbedCard {
  int rank = 0, suit = 0;
  float x = 0, y = 0, angle = 0;
  int covered = 0, obstacle = 0, powerup = 0;
  int token = 0;        // 1 while it carries an event token
  int coins = 0;        // scattered on it
  bool target = false;  // an effect on the table has marked it
  bool hint = false;    // its hint glows
};

struct ProbedMeter {
  int length = 0, filled = 0, jokers = 0;
};

class TableProbe {
 public:
  virtual ~TableProbe() = default;
  virtual std::string StateName() const = 0;
  virtual std::vector<ProbedCard> ProbeTable() const = 0;
  virtual std::vector<ProbedCard> ProbeDeck() const = 0;
  virtual std::vector<ProbedCard> ProbeWaste() const = 0;
  virtual ProbedMeter ProbeMeter() const = 0;
  // The level summary's modifiers as its record gives them.
  virtual std::string ProbeModifiers() const = 0;
};

// The table of the loaded scenes, or none when no table is loaded.
const TableProbe* FindTableProbe();

}  // namespace ambrel
