/*
 * Opens and closes the pause window over a level and keeps the level's isPaused flag in step with
 * it. ShowPauseMenu checks the table before it calls Open; resuming and the back key both end in
 * Close. The sound switches write to the sound controller first, then to the saved settings, and
 * RefreshUi redraws the icons from the controller.
 */
#include "level_end/pause_menu.h"

#include "app/dashboard_controller.h"
#include "app/sound_controller.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/text_renderer.h"
#include "engine/version.h"
#include "level_end/level_end.h"
#include "state/game.h"
#include "state/game_settings.h"
#include "state/names.h"
#include "state/player.h"
#include "state/strings.h"
#include "table/solitaire_controller.h"

namespace ambrel {

AMBREL_COMPONENT(PauseMenu);
AMBREL_HANDLER(PauseMenu, ShowPauseMenu);
AMBREL_HANDLER(PauseMenu, ResumePlaying);
AMBREL_HANDLER(PauseMenu, ToggleMusic);
AMBREL_HANDLER(PauseMenu, ToggleSfx);
AMBREL_HANDLER(PauseMenu, ExitToMenu);
AMBREL_HANDLER(PauseMenu, OpenShop);

namespace {

std::string Emphasised(const std::string& value) { return "<color=#593127><b>" + value + "</b></color>"; }

// Replaces the first "{0}" only, 3 being the length of that marker; a text without it comes back
// unchanged.
std::string Filled(const std::string& key, const std::string& value) {
  std::string text = Strings::Get(key);
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
  return text;
}

}  // namespace

void PauseMenu::Fields(FieldVisitor& f) {
  WindowBaseOld::Fields(f);
  f("isSolitaireScene", isSolitaireScene);
  f("soundOn", soundOn);
  f("musicOn", musicOn);
  f("quitMenu", quitMenu);
  f("buildVersion", buildVersion);
  f("playerId", playerId);
  f("level", level);
  f("levelEnd", levelEnd);
}

void PauseMenu::Awake() {
  WindowBaseOld::Awake();
  if (TextRenderer* v = buildVersion.Get()) v->SetText(Filled("app_version_info", Emphasised(kVersionText)));
  if (TextRenderer* id = playerId.Get())
    id->SetText(Filled("settings_player_id_info", Emphasised(Player::State().Guid().substr(0, kShownIdLength))));
}

void PauseMenu::ShowPauseMenu() {
  // A level started from the editor has no pause: the button leads straight back, whatever state
  // the table is in.
  if (level && level->backToEditor && levelEnd) {
    levelEnd->ReturnToEditor();
    return;
  }
  if (!level || level->State() != ELevelState::Ready) return;
  // A Ready table can still have cards in flight, so each card is asked as well.
  for (Card* c : level->base.allCards)
    if (c && c->IsTweening()) return;
  if (DashboardController* groups = levelEnd ? levelEnd->Groups() : nullptr) groups->HideAllUIComponents();
  Open();
}

void PauseMenu::Open() {
  // A window that still moves ignores the request: the play time must not stop without a menu.
  if (IsOpen() || !IsWindowReady()) return;
  // Set only after the window has accepted the request, and only in the level scene, where there
  // is play time to stop.
  if (isSolitaireScene && level) level->isPaused = true;
  ShowWindow(EOpenEffect::ScaleUp, kShadeAlpha, kShadeFadeIn);
  RefreshUi();
}

void PauseMenu::Close() {
  if (!IsOpen() || !IsWindowReady()) return;
  CloseWindow();
  if (isSolitaireScene && level) level->isPaused = false;
}

void PauseMenu::ResumePlaying() { Close(); }

void PauseMenu::RefreshUi() {
  SoundController* sound = SoundController::Instance();
  if (Object* m = musicOn.Get()) m->SetActive(sound && sound->MusicActive());
  if (Object* s = soundOn.Get()) s->SetActive(sound && sound->SfxActive());
}

void PauseMenu::ToggleMusic() {
  if (SoundController* sound = SoundController::Instance()) {
    sound->SetMusicActive(!sound->MusicActive());
    // The setting stores the opposite of the switch, read back from the controller after the
    // change: music on saves musicDisabled as false.
    GameSettings::Instance().musicDisabled = !sound->MusicActive();
    GameSettings::Instance().Save();
  }
  RefreshUi();
}

void PauseMenu::ToggleSfx() {
  if (SoundController* sound = SoundController::Instance()) {
    sound->SetSfxActive(!sound->SfxActive());
    GameSettings::Instance().sfxDisabled = !sound->SfxActive();
    GameSettings::Instance().Save();
  }
  RefreshUi();
}

// The menu makes way for the consolation prize; the level stays paused until the house takes over.
void PauseMenu::ExitToMenu() {
  if (!IsOpen() || !levelEnd) return;
  levelEnd->Exit();
  // Closes the window directly, because Close would also clear isPaused.
  CloseWindow();
}

void PauseMenu::OpenShop() { Game::LoadShopScene({}); }

void PauseMenu::Update(float) {
  if (!Engine::Current().input().BackPressed() || !IsOpen()) return;
  Scenes& scenes = Engine::Current().scenes();
  // A help or shop scene lying over the menu has first claim on the back key, so the menu must not
  // close beneath it.
  if (scenes.Find("help") || scenes.Find(SceneName::Shop)) return;
  // Next comes the quit menu: one press hides it, and a further press closes the pause menu.
  if (Object* quit = quitMenu.Get(); quit && quit->ActiveInHierarchy()) {
    if (levelEnd) levelEnd->HideQuitMenu();
    return;
  }
  Close();
}

}  // namespace ambrel
