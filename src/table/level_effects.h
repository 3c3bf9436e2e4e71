// Where the effects that act on the table (boosters, trophies, pets, tokens) plug into the level: the
// steps of the level start, the strikes of a full meter and the moments of play that they follow. The
// table runs these in order and knows nothing of what they do.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/routine.h"

namespace ambrel {

class Card;

struct LevelEffects {
  // One step of the level start, run after the first draw and before the level's lessons. The next step
  // starts in the frame in which this one ends, so a step that gives the state back hands it straight to
  // the next. `due` (when set) is asked first: a step that has nothing to do is passed over without a frame.
  struct Step {
    std::string name;
    std::function<bool()> due;
    std::function<Routine()> run;
  };
  std::vector<Step> levelStart;

  // A full meter whose reward is armed, before its bonus card flies in; each is started, not awaited.
  std::vector<std::function<void()>> meterStrikes;
  // A full meter whose reward an undo took back, as it is armed again.
  std::vector<std::function<void()>> meterRearmed;
  // A card drawn from the deck, once it is the waste top and before the level is judged.
  std::vector<std::function<void(Card&)>> cardDrawn;
  // A table card matched onto the waste pile, as it leaves the table.
  std::vector<std::function<void(Card&)>> cardMatched;
  // A table card that an effect knocks off the table into the deck, as it leaves the table pile.
  std::vector<std::function<void(Card&)>> cardKnockedOff;
  // An undo that took back the reward of the match that filled the meter.
  std::vector<std::function<void()>> undoDisarmed;

  // Leaves every list empty: the effects of the level that is going.
  void Clear() { *this = LevelEffects(); }
};

}  // namespace ambrel
