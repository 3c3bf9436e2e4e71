// The house's trophy button at the bottom of the screen: it shows the player's active seasonal trophy
// and is hidden while none is active.
#pragma once

#include "engine/component.h"

namespace ambrel {

class TrophyButton : public Component {
 protected:
  void Start() override;
};

}  // namespace ambrel
