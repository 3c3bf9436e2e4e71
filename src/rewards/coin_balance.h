// The player's coins as a plain number, kept current while it shows: for the screens that cover the head-up
// coin counter, such as the shop. Coins still on their way to a counter are not counted yet.
#pragma once

#include "engine/component.h"

namespace ambrel {

class CoinBalance : public Component {
 protected:
  void Update(float dt) override;

 private:
  int shown = -1;
};

}  // namespace ambrel
