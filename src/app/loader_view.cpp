// What the start-up screen shows of its progress and of the player. It is kept apart from the flow
// because the drawing's headers and the rules' headers each declare a SpriteRef of their own.
#include "app/counters.h"
#include "app/loader.h"
#include "app/localized_label.h"
#include "app/shell_environment.h"
#include "app/tween_ex.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {
namespace {

constexpr float kFadeInInfo = 0.25f;

}  // namespace

void Loader::Fields(FieldVisitor& f) {
  f("playerAndVerInfo", playerAndVerInfo);
  f("buildVersion", buildVersion);
  f("playerId", playerId);
  f("progressBar", progressBar);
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

// The closing tag must match the one kHighlight opens, or the colour would run on into the rest of
// the label's text.
std::string Loader::Highlighted(const std::string& text) { return std::string(kHighlight) + text + "</color>"; }

// Start-up is a routine because it waits over many frames for the player, the services and the
// pauses.
void Loader::Start() { StartRoutine(Run()); }

void Loader::PrepareProgress() {
  ProgressBar* bar = progressBar.Get();
  if (!bar) return;
  bar->object().SetActive(true);
  // The range is set before the first value, so that SetProgress takes fractions: 0.15 is 15
  // percent of the bar.
  bar->SetMinMaxValues(0, 1);
  bar->ShowPercents(true);
  SetProgress(0);
}

void Loader::SetProgress(float value) {
  // Kept even when the screen has no bar, so Progress() still tells how far the loading is.
  progress = value;
  if (ProgressBar* bar = progressBar.Get()) bar->UpdateBar(value);
}

void Loader::HideProgress() {
  if (ProgressBar* bar = progressBar.Get()) bar->object().SetActive(false);
}

void Loader::ShowPlayerAndVersion() {
  // A shorter id is shown whole, and an empty one is fine too, since position 0 is valid in an
  // empty string.
  std::string shortId = Player::State().Guid().substr(0, kShortIdLength);
  if (LocalizedLabel* label = playerId.Get())
    label->SetKeyWithArgument("settings_player_id_info", Highlighted(shortId));
  // Without a shell environment the version is shown as empty text.
  std::string version = ShellEnvironment::Find() ? ShellEnvironment::Find()->version : "";
  if (LocalizedLabel* label = buildVersion.Get()) label->SetKeyWithArgument("app_version_info", Highlighted(version));
  Object* group = playerAndVerInfo.Get();
  if (!group) return;
  group->SetActive(true);
  // Both labels are filled before the group appears, so the fade from 0 to 1 shows finished text.
  TweenEx::AlphaTree(*group, 0, 1, kFadeInInfo);
}

}  // namespace ambrel
