// What tools read of a running table: its state's name and the three piles, bottom first.
#pragma once

#include <string>
#include <vector>

namespace ambrel {

struct ProbedCard {
  int rank = 0, suit = 0;
  float x = 0, y = 0, angle = 0;
  int covered = 0, obstacle = 0, powerup = 0;
};

class TableProbe {
 public:
  virtual ~TableProbe() = default;
  virtual std::string StateName() const = 0;
  virtual std::vector<ProbedCard> ProbeTable() const = 0;
  virtual std::vector<ProbedCard> ProbeDeck() const = 0;
  virtual std::vector<ProbedCard> ProbeWaste() const = 0;
};

// The table of the loaded scenes, or none when no table is loaded.
const TableProbe* FindTableProbe();

}  // namespace ambrel
