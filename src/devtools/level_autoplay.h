// The level bot at work on the table on screen: while scripted input is on it plays one move whenever
// the queue of scripted presses has run out, so every move shows as a cursor's tap.
#pragma once

#include <memory>

#include "devtools/level_bot.h"
#include "engine/component.h"

namespace ambrel {

class SolitaireController;

class LevelAutoplay : public Component {
 public:
  // Puts the bot on the table that is loaded, once; false when no table is loaded. With writeLog its
  // analyses go to the game's log as it plays (a developer's "Autoplay on").
  static bool AttachToLoadedTable(bool writeLog = false);

 protected:
  void Update(float dt) override;

 private:
  std::unique_ptr<LevelBot> bot;
  bool writeLog = false;
};

}  // namespace ambrel
