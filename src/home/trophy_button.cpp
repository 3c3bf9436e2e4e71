/*
 * Sets the icon once, at Start, so a trophy that begins or ends later does not change it. For the
 * id "easter" the atlas is "event_easter_gfx_common".
 */
#include "home/trophy_button.h"

#include "app/asset_references.h"
#include "engine/component_types.h"
#include "engine/object.h"
#include "state/game.h"
#include "state/player.h"

namespace ambrel {

AMBREL_COMPONENT(TrophyButton);

void TrophyButton::Start() {
  Object* icon = object().Find("icon");
  bool active = Game::IsTrophyActive();
  if (icon) icon->SetActive(active);
  if (!active || !icon) return;
  if (auto* picture = icon->Get<ABSpriteReference>())
    picture->Set("event_" + Player::State().EventTrophy()->Id() + "_gfx_common", "trophy");
}

}  // namespace ambrel
