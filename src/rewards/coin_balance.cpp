/*
 * Writes the profile's coins less the pending ones into its text whenever that number changes.
 */
#include "rewards/coin_balance.h"

#include <string>

#include "engine/component_types.h"
#include "engine/object.h"
#include "engine/text_renderer.h"
#include "rewards/coin_counter.h"
#include "state/player.h"

namespace ambrel {

AMBREL_COMPONENT(CoinBalance);

void CoinBalance::Update(float) {
  int coins = Player::State().Global().Coins() - CoinCounter::PendingCoins();
  if (coins == shown) return;
  if (auto* text = object().Get<TextRenderer>()) {
    text->SetText(std::to_string(coins));
    // Noted only after the text was set, so a missing renderer is tried again next frame.
    shown = coins;
  }
}

}  // namespace ambrel
