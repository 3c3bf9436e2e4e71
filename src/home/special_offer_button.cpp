/*
 * Shows the button while the global state names an active main offer and hides it otherwise.
 * Initialize finds the countdown and the title among the children. When the countdown ends, the
 * offers are updated first, then HideButton shrinks the button and Refresh reads the state again.
 */
#include "home/special_offer_button.h"

#include "app/counters.h"
#include "app/localized_label.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "services/special_offers.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {

AMBREL_COMPONENT(SpecialOfferButton);

void SpecialOfferButton::Initialize() {
  timeCounter = object().GetInChildren<TimeCounter>(true);
  if (timeCounter) {
    // Cleared first, so that calling Initialize again leaves a single handler.
    timeCounter->OnTimerFinished.Clear();
    timeCounter->OnTimerFinished.Subscribe(*this, [this] {
      SpecialOffers::CheckAndUpdateActiveOffers();
      HideButton();
    });
  }
  title = object().GetInChildren<LocalizedLabel>(true);
  Refresh();
}

void SpecialOfferButton::Refresh() {
  const GlobalState& global = Player::State().Global();
  const std::string& offer = global.ActiveMainOfferName();
  if (offer.empty()) return object().SetActive(false);
  object().SetActive(true);
  // HideButton ends at zero scale, so the next offer would be invisible without this reset.
  object().transform().SetLocalScale(glm::vec3(1));
  if (timeCounter) timeCounter->StartCountdown(global.ActiveMainOfferDeadline());
  if (!title) return;
  // Matched by substring in this order: a name holding both parts gets the starter pack title.
  if (offer.find("starter_pack") != std::string::npos)
    title->SetKey("shop_product_title_special_starter_pack");
  else if (offer.find("coin_jar") != std::string::npos)
    title->SetKey("shop_header_coin_jar");
  else
    title->SetKey("shop_product_title_special_bundle");
}

void SpecialOfferButton::HideButton() {
  Engine::Current().tweens().Scale(object(), glm::vec3(0), kHideTime).Ease(Ease::InBack).OnComplete([this] {
    Refresh();
  });
}

}  // namespace ambrel
