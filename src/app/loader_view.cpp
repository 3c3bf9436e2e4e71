// What the start-up screen shows of its progress and of the player; apart from its flow, whose rules
// headers name a picture record of their own.
#include "app/loader.h"
#include "app/localized_label.h"
#include "app/shell_environment.h"
#include "app/tween_ex.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/sprite_renderer.h"
#include "engine/text_renderer.h"
#include "state/player.h"
#include "state/player_state.h"

#include <fmt/format.h>

namespace ambrel {
namespace {

constexpr float kFadeInInfo = 0.25f;

}  // namespace

void Loader::Fields(FieldVisitor& f) {
  f("playerAndVerInfo", playerAndVerInfo);
  f("buildVersion", buildVersion);
  f("playerId", playerId);
  f("progressBar", progressBar);
  f("progressFill", progressFill);
  f("progressPercent", progressPercent);
  f("infoText", infoText);
  f("errorText", errorText);
  f("connectGroup", connectGroup);
  f("retryGroup", retryGroup);
  f("retryGroupCancelButton", retryGroupCancelButton);
  f("fbSyncGroup", fbSyncGroup);
  f("fbNameText", fbNameText);
  f("playButton", playButton);
  f("facebookButton", facebookButton);
  f("appleSignInButton", appleSignInButton);
  f("TOSAndPPWindow", TOSAndPPWindow);
}

std::string Loader::Highlighted(const std::string& text) { return std::string(kHighlight) + text + "</color>"; }

void Loader::Start() {
  if (SpriteRenderer* fill = progressFill.Get()) fullFillWidth = fill->size.x;
  StartRoutine(Run());
}

void Loader::SetProgress(float value) {
  progress = value;
  if (SpriteRenderer* fill = progressFill.Get()) {
    // Never narrower than the fill's own rounded ends.
    float ends = fill->size.y;
    fill->size.x = ends + (fullFillWidth - ends) * value;
    // Grows from the bar's left end.
    glm::vec3 at = fill->transform().LocalPosition();
    fill->transform().SetLocalPosition({(fill->size.x - fullFillWidth) / 2, at.y, at.z});
  }
  if (TextRenderer* percent = progressPercent.Get())
    percent->SetText(fmt::format("{}%", static_cast<int>(value * 100 + 0.5f)));
}

void Loader::ShowPlayerAndVersion() {
  std::string shortId = Player::State().Guid().substr(0, kShortIdLength);
  if (LocalizedLabel* label = playerId.Get())
    label->SetKeyWithArgument("settings_player_id_info", Highlighted(shortId));
  std::string version = ShellEnvironment::Find() ? ShellEnvironment::Find()->version : "";
  if (LocalizedLabel* label = buildVersion.Get()) label->SetKeyWithArgument("app_version_info", Highlighted(version));
  Object* group = playerAndVerInfo.Get();
  if (!group) return;
  group->SetActive(true);
  TweenEx::AlphaTree(*group, 0, 1, kFadeInInfo);
}

}  // namespace ambrel
