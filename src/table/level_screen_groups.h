// The level screen's head-up groups: every root object of its scene whose name starts with "$", under
// the one DashboardController that the table and the level end both give their requests to. The
// table's lessons hide some of them at first; those that a flow hid come back once play is free. On a
// screen taller than 16:9 the top and bottom bars keep to its edges, the deck row with them.
#pragma once

#include <memory>

#include "engine/component.h"
#include "engine/ref.h"

namespace ambrel {

class DashboardController;
class SolitaireController;

class LevelScreenGroups : public Component {
 public:
  static constexpr const char* kUndoGroup = "$down_undo";
  static constexpr const char* kDeckRestoreGroup = "$down_deck_restore";

  LevelScreenGroups();
  ~LevelScreenGroups() override;

  // The scene's groups, made on the asker's object when the scene has none yet.
  static LevelScreenGroups& Of(Component& asker);

  // Null while the scene holds no group yet; the groups are gathered at the first ask that finds one.
  DashboardController* Get();
  // The table whose free play brings the hidden groups back; without one they stay as a flow left them.
  Ref<SolitaireController> table;

 protected:
  void Update(float dt) override;

 private:
  void KeepBarsAtTheEdges();

  std::unique_ptr<DashboardController> groups;
  // What showed beyond the 16:9 band when the bars were last placed.
  float beyondBand = 0;
};

}  // namespace ambrel
